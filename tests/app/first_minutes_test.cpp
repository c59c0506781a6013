// What a newcomer sees in the first games: the shipped table takes a first game, the
// game-over screen says where it went and the list shows it highlighted; the help page;
// the line on the list when the level could not be read; "Paused" on a focus loss.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game.h"
#include "app/shell.h"
#include "app/text.h"
#include "platform/bitmap.h"
#include "platform/clock.h"
#include "recording/keys_script.h"
#include "platform/resources.h"
#include "platform/video.h"
#include "support/temp_dir.h"

namespace {

// The copy in the source tree. A case that needs the level copies it into its own folder, so the
// game is pointed at the copy and not at this file.
const std::string ShippedLevel = std::string(VOKRA_SOURCE_DIR) + "/res/SFeld.dat";

// Each case gets a fresh fixture, so no game state carries over. The game outlives Play, which
// lets a case read its world, score and list after the run has ended.
class FirstMinutes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The language is set outside the Game object, so a fresh game does not reset it. One case
        // switches to German, hence the same call in TearDown.
        ChooseLanguage("en");
        game.clock.UseVirtual(1000000);
        // Nothing exists at this path until a case copies or writes a file there; the
        // missing-level case relies on that.
        game.settings.dataFile = dir.File("SFeld.dat");
        video = CreateHeadlessVideo();
    }
    void TearDown() override { ChooseLanguage("en"); }

    // Runs the script frame by frame; `each` sees every frame after it ran.
    template <typename Each>
    void Play(const std::string& text, int64_t frames, Each each, uint32_t seed = 4)
    {
        // The seed has to be set before StartGame. The recorded turns of FirstGame end at the
        // noted frame and score only with the same ghosts, so changing the default of 4 means
        // recording them anew.
        game.settings.seed = seed;
        std::vector<ScriptEvent> events;
        std::string error;
        // A failed ASSERT leaves only Play, and the calling case goes on. Callers therefore start
        // their results at values that fail their own checks, such as -1.
        ASSERT_TRUE(ParseKeyScript(text, events, error)) << error;
        ScriptInput input(std::move(events));
        ShellOptions options;
        options.maxFrames = frames;
        ASSERT_TRUE(StartGame(game, Devices{video.get(), &input}, options));
        bool more = true;
        while (more) {
            // The result is kept until `each` has run, so the callback also sees the frame on
            // which RunFrame returns false.
            more = RunFrame(game);
            each();
            // The clock moves on after the callback, so whatever the callback draws or reads has
            // the time of the frame just run.
            game.clock.AdvanceVirtual(16);
        }
        EndGame(game);
    }

    // How many pixels of `r` differ from the backdrop picture.
    int DifferFromBackdrop(const Rect& r) const
    {
        // Decoded afresh from the resource: the game's own backdrop surface doubles as the map
        // view's scroll cache and may have been drawn over.
        const Resource res = FindResource(ResBackdrop);
        const auto backdrop = DecodePicture(res.data, res.size);
        int differing = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                differing += game.screen.backBuffer->PixelAt(x, y) != backdrop->PixelAt(x, y);
        return differing;
    }

    // Members are destroyed in reverse order: the game goes first, while the video it was given
    // and the folder of its data file still exist.
    TempDir dir;
    std::unique_ptr<Video> video;
    Game game; // fresh for every case
};

// A newcomer's first game on the shipped level: Space, a short name, Enter, four turns;
// the ghosts catch the eater at frame 1009 with 21 points.
const char* const FirstGame = "5 down Space\n6 up Space\n10 down N\n10 up N\n11 down E\n11 up E\n"
                              "12 down W\n12 up W\n30 down Return\n31 up Return\n40 down Right\n"
                              "60 up Right\n200 down Down\n220 up Down\n400 down Left\n"
                              "420 up Left\n600 down Up\n620 up Up\n800 down Right\n820 up Right\n"
                              "1040 down Space\n1042 up Space\n";

TEST_F(FirstMinutes, AFirstGameOfAboutTwentyPointsEntersTheShippedTableAndIsShown)
{
    ASSERT_TRUE(std::filesystem::exists(ShippedLevel));
    std::filesystem::copy_file(ShippedLevel, dir.File("SFeld.dat"));
    std::string rankLine;
    int32_t scored = -1, expectedPlace = -1;
    int band = 0, bar = 0;
    Play(FirstGame, 1060, [&] {
        if (game.frameNumber == 1059) {
            // Scrolled to its row, the list draws it on the highlight bar.
            game.cycle.world.scrollOffset = 600 + 25 * game.enteredPlace - 400; // the row at y 400
            // The frame was already drawn with the old offset, so it is drawn again without an
            // update that could scroll on. Place 60, for example, gives 600 + 1500 - 400 = 1700,
            // which puts its row at y 400; the samples at y 410 lie inside that 25-pixel row.
            RenderFrame(game);
            for (int x = 100; x < 700; ++x)
                bar += game.screen.backBuffer->PixelAt(x, 410) == Rgb565(120, 28, 18);
        }
        // Only the first game-over frame is taken. The values must be read before the Space at
        // frame 1040, which begins a new cycle with the score back at 0.
        if (game.cycle.gameState == StateGameOver && rankLine.empty()) {
            scored = game.cycle.player.Score();
            expectedPlace = game.cycle.world.PlaceFor(scored);
            rankLine = RankLine(game);
            // The line stands on its dark band above the banner.
            for (int x = 0; x < 600; ++x)
                band += game.screen.backBuffer->PixelAt(x, 115) == Rgb565(24, 4, 4);
        }
    });
    ASSERT_GE(scored, 15);
    ASSERT_LE(scored, 30);
    // This has to be an ASSERT, because the place indexes the highscores below and HighscoreCount
    // would be one past the end.
    ASSERT_LT(expectedPlace, HighscoreCount) << "a first game enters the shipped table";
    // Places count from 0 and ranks from 1: place 59 reads "rank 60 of 100". The escaped bytes are
    // a dash in UTF-8.
    EXPECT_EQ(rankLine, std::to_string(scored) + " points \xE2\x80\x94 rank " +
                            std::to_string(expectedPlace + 1) + " of 100");
    EXPECT_GT(band, 300);
    EXPECT_EQ(game.cycle.gameState, StateHighscores);
    EXPECT_EQ(game.enteredPlace, expectedPlace);
    EXPECT_EQ(game.cycle.world.highscores[expectedPlace].score, scored);
    EXPECT_EQ(game.cycle.world.highscores[expectedPlace].Name(), "new");
    EXPECT_GT(bar, 100);
}

TEST_F(FirstMinutes, AScoreBelowTheTableSaysWhereTheTableStarts)
{
    std::filesystem::copy_file(ShippedLevel, dir.File("SFeld.dat"));
    // Three frames without keys are enough to load the table; the score is then set by hand
    // instead of being played for.
    Play("", 3, [] {});
    game.cycle.player.score = 3;
    // A score equal to the last one does not enter, so the table starts one point above it: with 9
    // points in place 99 the line would say 10.
    EXPECT_EQ(RankLine(game), "3 points \xE2\x80\x94 the table starts at " +
                                  std::to_string(game.cycle.world.highscores[99].score + 1));
    ChooseLanguage("de_DE.UTF-8");
    EXPECT_EQ(RankLine(game), "3 Punkte \xE2\x80\x94 die Liste beginnt bei " +
                                  std::to_string(game.cycle.world.highscores[99].score + 1));
    game.cycle.player.score = 0;
}

TEST_F(FirstMinutes, TheListSaysWhenTheLevelCouldNotBeRead)
{
    const Rect line{0, 551, 800, 567};
    const struct
    {
        const char* what;
        const char* bytes; // the data file; null: none
        bool said;
    } cases[] = {
        {"missing", nullptr, true},
        {"damaged", "not a level", true},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(dir.File("SFeld.dat"));
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before Play opens it.
        if (c.bytes != nullptr)
            std::ofstream(dir.File("SFeld.dat")) << c.bytes;
        int differing = 0;
        // Each frame overwrites the count, so the last frame's count is the one checked.
        Play("", 3, [&] { differing = DifferFromBackdrop(line); });
        EXPECT_EQ(game.cycle.world.openMap, c.said) << c.what;
        EXPECT_GT(differing, 300) << c.what;
    }
    std::filesystem::remove(dir.File("SFeld.dat"));
    // copy_file throws when the target exists, so the damaged file had to be removed first.
    std::filesystem::copy_file(ShippedLevel, dir.File("SFeld.dat"));
    int differing = -1;
    Play("", 3, [&] { differing = DifferFromBackdrop(line); });
    EXPECT_FALSE(game.cycle.world.openMap);
    EXPECT_EQ(differing, 0) << "a level that was read says nothing";
}

TEST_F(FirstMinutes, F1AndPadYShowTheHelpPageAndAnyKeyGoesBack)
{
    std::filesystem::copy_file(ShippedLevel, dir.File("SFeld.dat"));
    std::vector<bool> help;
    std::vector<GameState> state;
    Play("5 down F1\n6 up F1\n20 down A\n21 up A\n30 down Pad Y\n31 up Pad Y\n40 down Pad B\n"
         "41 up Pad B\n50 down A\n51 up A\n",
         60, [&] {
             help.push_back(game.helpOpen);
             state.push_back(game.cycle.gameState);
         });
    for (int f = 0; f < 60; ++f) {
        // The page opens in the very frame of its key press and closes in that of the next one: F1
        // at 5 and A at 20 show it in frames 5 to 19.
        EXPECT_EQ(help[f], (f >= 5 && f < 20) || (f >= 30 && f < 40)) << f;
        // The key that closed the page starts nothing; a letter on the list starts a game.
        EXPECT_EQ(state[f], f >= 50 ? StateEnterName : StateHighscores) << f;
    }
}

TEST_F(FirstMinutes, TheHelpPageShowsTheGamesOwnFigures)
{
    std::filesystem::copy_file(ShippedLevel, dir.File("SFeld.dat"));
    int same = 0, figure = 0;
    Play("5 down F1\n", 8, [&] {
        if (game.frameNumber != 7)
            return;
        ASSERT_TRUE(game.helpOpen);
        // The eater three times its size at (150, 292), from the sheet's cell 0.
        const Surface& sheet = *game.tileSheet.surface->surface;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const uint16_t v = sheet.PixelAt(x, y);
                if (v == sheet.ColorKey())
                    continue;
                ++figure;
                // Compares the middle pixel of each 3 by 3 block: sheet pixel (2, 1) is looked up
                // at (157, 296).
                same += game.screen.backBuffer->PixelAt(150 + 3 * x + 1, 292 + 3 * y + 1) == v;
            }
    });
    // Without this an empty cell would pass, with 0 pixels equal to 0.
    EXPECT_GT(figure, 40);
    EXPECT_EQ(same, figure);
    game.helpOpen = false;
}

TEST_F(FirstMinutes, AFocusLossDuringPlaySaysPausedOnTheSidebar)
{
    std::filesystem::copy_file(ShippedLevel, dir.File("SFeld.dat"));
    const Rect notice{600, 182, 800, 206};
    std::vector<uint16_t> before, paused, after;
    const auto snapshot = [&](std::vector<uint16_t>& into) {
        into.clear();
        for (int y = notice.top; y < notice.bottom; ++y)
            for (int x = notice.left; x < notice.right; ++x)
                into.push_back(game.screen.backBuffer->PixelAt(x, y));
    };
    // The snapshots fall one frame before the focus goes, ten frames into the pause and fifteen
    // after the return. Comparing them whole requires that nothing but the notice changes in this
    // strip during play.
    Play("5 down Space\n6 up Space\n10 down Return\n11 up Return\n30 focus out\n50 focus in\n", 70,
         [&] {
             if (game.frameNumber == 29)
                 snapshot(before);
             if (game.frameNumber == 40)
                 snapshot(paused);
             if (game.frameNumber == 65)
                 snapshot(after);
         });
    EXPECT_NE(before, paused) << "Paused is written";
    EXPECT_EQ(before, after) << "and gone when the game goes on";
}

TEST_F(FirstMinutes, TheScreenshotNoticeShowsOnTheNameEntryToo)
{
    constexpr Rect NoticeBox{0, 247, 800, 267};
    // Counts callbacks from 1, unlike the game's own frameNumber.
    int64_t frame = 0;
    int shownAt[3] = {-1, -1, -1}; // before the shot, just after, after the two seconds
    Play("5 down Space\n6 up Space\n", 200, [&] {
        ++frame;
        if (game.cycle.gameState != StateEnterName)
            return;
        if (frame == 20)
            shownAt[0] = DifferFromBackdrop(NoticeBox);
        // Stands in for a real screenshot. The flags are set after this frame was drawn, so the
        // notice can first appear in the next one. Frame 23 is 32 ms later, and frame 180 is 159 *
        // 16 = 2544 ms later, past the two seconds.
        if (frame == 21) {
            game.screenshotSaved = true;
            game.screenshotSavedAt = game.clock.Ms();
        }
        if (frame == 23)
            shownAt[1] = DifferFromBackdrop(NoticeBox);
        if (frame == 180)
            shownAt[2] = DifferFromBackdrop(NoticeBox);
    });
    game.screenshotSaved = false;
    EXPECT_EQ(shownAt[0], 0);
    EXPECT_GT(shownAt[1], 0);
    EXPECT_EQ(shownAt[2], 0);
}

TEST_F(FirstMinutes, TheScreenshotNoticeShowsForTwoSeconds)
{
    game.screenshotSaved = true;
    game.screenshotSavedAt = game.clock.Ms();
    EXPECT_EQ(ScreenshotNotice(game), "Screenshot saved");
    // The limit is exclusive: the notice still stands at 1999 ms and is gone at exactly 2000.
    game.clock.AdvanceVirtual(1999);
    EXPECT_EQ(ScreenshotNotice(game), "Screenshot saved");
    game.clock.AdvanceVirtual(1);
    EXPECT_EQ(ScreenshotNotice(game), "");
    game.screenshotSaved = false;
}

} // namespace
