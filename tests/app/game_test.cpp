// The game states and the tick loop, driven frame by frame on the virtual clock.
#include <gtest/gtest.h>

#include "app/game.h"
#include "app/shell.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/video.h"
#include "support/temp_dir.h"

namespace {

constexpr uint8_t KeyA = key::A;

class GameStates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game.clock.UseVirtual(1000000);
        video = CreateHeadlessVideo();
        game.settings.seed = 99;
        game.settings.dataFile = dir.File("SFeld.dat");
        game.devices = Devices{video.get(), nullptr};
        InitGame(game, game.devices);
        game.cycle.gameState = StateHighscores;
        ActivateApp(game, true);
    }

    // One frame as the window shell runs it, with the keys held now, then the clock
    // moves on.
    void Frame(uint32_t ms = 16)
    {
        game.keyboard.Feed(input);
        UpdateFrame(game);
        RenderFrame(game);
        game.clock.AdvanceVirtual(ms);
    }
    void Press(uint8_t k) { input.keysDown[k] = KeyDownBit; }
    void Release(uint8_t k) { input.keysDown[k] = 0; }

    TempDir dir;
    std::unique_ptr<Video> video;
    InputFrame input;
    Game game; // fresh for every case
};

} // namespace

TEST_F(GameStates, OnlyAPrintableKeyStartsAGame)
{
    const uint8_t ignored[] = {key::Left, key::Enter, key::Backspace, key::Escape};
    for (uint8_t k : ignored) {
        Press(k);
        Frame();
        Release(k);
        Frame();
        EXPECT_EQ(game.cycle.gameState, StateHighscores) << int(k);
    }
    const uint8_t starters[] = {KeyA, key::Digit1, key::Space};
    for (uint8_t k : starters) {
        game.cycle.gameState = StateHighscores;
        Frame(2000);
        const int32_t offset = game.cycle.world.scrollOffset;
        Press(k);
        Frame();
        Release(k);
        EXPECT_EQ(game.cycle.gameState, StateEnterName) << int(k);
        EXPECT_EQ(game.cycle.world.scrollOffset, 0) << "a fresh world, and no scroll in that frame";
        (void)offset;
    }
}

TEST_F(GameStates, TheListScrollsWhileWaiting)
{
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(game.cycle.world.scrollOffset, 3);
}

TEST_F(GameStates, EnterStartsPlayAndRestartsTheTickClock)
{
    Press(KeyA);
    Frame();
    Release(KeyA);
    ASSERT_EQ(game.cycle.gameState, StateEnterName);
    Frame(5000);
    Press(key::Enter);
    const uint32_t now = game.clock.Ms();
    Frame();
    Release(key::Enter);
    EXPECT_EQ(game.cycle.gameState, StatePlaying);
    EXPECT_EQ(game.tickBase, now);
}

TEST_F(GameStates, TicksRunEveryTwentyMillisecondsAndNotWhileInactive)
{
    game.cycle.gameState = StatePlaying;
    ResetTimers(game);
    const int64_t start = game.tickNumber;
    Frame(16); // t=0: none due
    Frame(16); // t=16
    EXPECT_EQ(game.tickNumber - start, 0);
    Frame(100); // t=32: one due
    EXPECT_EQ(game.tickNumber - start, 1);
    Frame(16); // t=132: five more due
    EXPECT_EQ(game.tickNumber - start, 6);

    ActivateApp(game, false);
    Frame(5000);
    Frame(5000);
    EXPECT_EQ(game.tickNumber - start, 6) << "nothing runs while inactive";
    ActivateApp(game, true);
    Frame(16); // the clock restarted here
    Frame(16);
    EXPECT_EQ(game.tickNumber - start, 6) << "no burst after activation";
    Frame(16);
    EXPECT_EQ(game.tickNumber - start, 7);
}

TEST_F(GameStates, TicksKeepRunningAcrossTheClockWrap)
{
    game.clock.UseVirtual(0xFFFFFFF0u);
    game.cycle.gameState = StatePlaying;
    ResetTimers(game);
    const int64_t start = game.tickNumber;
    Frame(40); // now = ...FFF0
    Frame(16); // now = 0x18 after the wrap: 40 ms since the base, two ticks
    EXPECT_EQ(game.tickNumber - start, 2);
}

TEST_F(GameStates, SpaceLeavesGameOverAndStartsANewCycle)
{
    BeginNameEntry(game);
    ASSERT_NE(game.cycle.ghostPack, nullptr);
    game.playerName = "ada";
    game.cycle.gameState = StateGameOver;
    game.cycle.player.score = 5;
    game.cycle.player.frame = 3;
    game.cycle.player.lastStepTime = 1234;
    Frame();
    EXPECT_EQ(game.cycle.gameState, StateGameOver);
    Press(key::Space);
    Frame();
    Release(key::Space);
    EXPECT_EQ(game.cycle.gameState, StateHighscores);
    EXPECT_EQ(game.cycle.player.score, 0);
    EXPECT_NE(game.tileSheet.surface, nullptr);
    EXPECT_EQ(game.cycle.ghostPack, nullptr) << "the last game's ghosts went with its cycle";
    EXPECT_EQ(game.cycle.player.frame, 3) << "the eater's mouth goes on where it was";
    EXPECT_EQ(game.cycle.player.lastStepTime, 1234);
    EXPECT_EQ(game.playerName, "ada") << "the next name entry starts from the last name";
}

TEST_F(GameStates, ActivationReloadsThePicturesAndInvalidatesTheCache)
{
    // The map view used the backdrop as its scroll cache (it keeps an origin for it) and
    // drew over it: activation must bring the backdrop and the sheet back as loaded.
    ASSERT_NE(game.backdropImage.surface, nullptr);
    ASSERT_NE(game.tileSheet.surface, nullptr);
    uint16_t& backdropPixel = game.backdropImage.surface->surface->Pixels()[0];
    uint16_t& sheetPixel = game.tileSheet.surface->surface->Pixels()[0];
    const uint16_t backdropLoaded = backdropPixel;
    const uint16_t sheetLoaded = sheetPixel;
    backdropPixel = static_cast<uint16_t>(~backdropLoaded);
    sheetPixel = static_cast<uint16_t>(~sheetLoaded);
    ASSERT_TRUE(game.mapView.Render(game.cycle.world, game.screen, game.tileSheet,
                                    game.backdropImage, game.tileAnimator));
    ASSERT_TRUE(game.mapView.Cached());
    game.cycle.player.score = 7;
    ActivateApp(game, true);
    EXPECT_FALSE(game.mapView.Cached());
    ASSERT_NE(game.backdropImage.surface, nullptr);
    ASSERT_NE(game.tileSheet.surface, nullptr);
    EXPECT_EQ(game.backdropImage.surface->surface->Pixels()[0], backdropLoaded);
    EXPECT_EQ(game.tileSheet.surface->surface->Pixels()[0], sheetLoaded);
    EXPECT_EQ(game.cycle.player.score, 7);
    EXPECT_EQ(game.glyphs.glyphs['A'].surface, game.tileSheet.surface);
}

TEST_F(GameStates, APelletEatenInATickIsInTheMapViewsCacheForTheNextFrame)
{
    // The open map is all pellets; the eater starts on a tile corner and eats at the
    // first tick. The view stands still, so only the patch can bring the eaten tile into
    // the cache: without it the cache would keep showing the pellet.
    ASSERT_TRUE(game.cycle.world.openMap);
    game.cycle.gameState = StatePlaying;
    ResetTimers(game);
    Frame(0);      // draws the whole view
    Frame(TickMs); // the first scan of the changed pictures draws them all once more
    ASSERT_TRUE(game.mapView.Cached());
    Frame(0); // one tick, in a still view: the pellet is eaten
    ASSERT_EQ(game.cycle.player.Score(), 1);

    constexpr Rect view{0, 0, MapViewSize, MapViewSize};
    ScreenDevice cached, reference;
    cached.backBuffer = std::make_unique<Surface>(800, 600);
    reference.backBuffer = std::make_unique<Surface>(800, 600);
    game.mapView.Restore(cached, game.backdropImage, view);
    DrawWholeMapView(game.cycle.world, reference, game.tileSheet, game.tileAnimator);
    int32_t differ = 0;
    for (int32_t y = 0; y < MapViewSize; ++y)
        for (int32_t x = 0; x < MapViewSize; ++x)
            differ += cached.backBuffer->PixelAt(x, y) != reference.backBuffer->PixelAt(x, y);
    EXPECT_EQ(differ, 0);
}

TEST_F(GameStates, ANewWorldIsDrawnWholeNotFromTheCache)
{
    ASSERT_TRUE(game.mapView.Render(game.cycle.world, game.screen, game.tileSheet,
                                    game.backdropImage, game.tileAnimator));
    ASSERT_TRUE(game.mapView.Cached());
    BeginNameEntry(game); // the level is read anew: the cache shows the old one
    EXPECT_FALSE(game.mapView.Cached());
}

TEST_F(GameStates, EveryTickOfALongStallRunsOnTheWidestMap)
{
    // Eighteen minutes without a frame (a stopped process, a debugger): the next frame
    // runs every tick that fell due, and the view origin grows by the world's width for
    // each step left before the frame reduces it.
    game.cycle.world.Reset(MaxMapSide, 3);
    game.cycle.world.viewX = 0;
    game.cycle.world.viewY = 0;
    game.cycle.ghostPack.reset();
    game.cycle.gameState = StatePlaying;
    ResetTimers(game);
    Press(key::Left);
    Frame(0);
    const int64_t start = game.tickNumber;
    const int32_t startX = game.cycle.world.PlayerX();
    constexpr uint32_t stallMs = 18 * 60 * 1000;
    Frame(stallMs);
    Frame(0);
    Release(key::Left);
    const int64_t ticks = stallMs / TickMs;
    EXPECT_EQ(game.tickNumber - start, ticks);
    const int64_t pw = game.cycle.world.PixelWidth();
    EXPECT_EQ(game.cycle.world.PlayerX(), ((startX - ticks) % pw + pw) % pw);
    EXPECT_EQ(game.cycle.gameState, StatePlaying);
}
