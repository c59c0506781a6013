// The frame function and the window procedure, driven by key scripts on the virtual
// clock, frame by frame as a loop owner (native, headless or browser) calls them.
#include <gtest/gtest.h>

#include "app/game.h"
#include "app/menu.h"
#include "app/shell.h"
#include "platform/keys.h"
#include "platform/pad.h"
#include "platform/clock.h"
#include "recording/keys_script.h"
#include "platform/video.h"
#include "support/temp_dir.h"

namespace {

class FrameFunction : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game.clock.UseVirtual(1000000);
        game.settings.seed = 5;
        game.settings.dataFile = dir.File("SFeld.dat");
        video = CreateHeadlessVideo();
    }

    // Runs the script until the game ends (at most `limit` frames); the menu's state
    // after every frame.
    std::vector<bool> Play(const std::string& text, int64_t limit = 1000)
    {
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_TRUE(ParseKeyScript(text, events, error)) << error;
        ScriptInput input(std::move(events));
        ShellOptions options;
        options.maxFrames = limit;
        std::vector<bool> menu;
        EXPECT_TRUE(StartGame(game, Devices{video.get(), &input}, options));
        bool more = true;
        while (more) {
            more = RunFrame(game);
            menu.push_back(game.menuOpen);
            game.clock.AdvanceVirtual(16);
        }
        EXPECT_EQ(EndGame(game), 0);
        return menu;
    }

    TempDir dir;
    std::unique_ptr<Video> video;
    Game game; // fresh for every case
};

TEST_F(FrameFunction, RunsUntilTheFrameLimit)
{
    EXPECT_EQ(Play("", 25).size(), 25u);
    EXPECT_EQ(game.frameNumber, 25);
}

TEST_F(FrameFunction, EscapeEndsAfterItsFrame)
{
    const std::vector<bool> menu = Play("7 down Escape\n");
    EXPECT_EQ(menu.size(), 8u) << "frames 0 to 7, the last one drawn";
}

TEST_F(FrameFunction, BackOpensTheMenuBClosesItAResumesDownAQuits)
{
    const std::vector<bool> menu =
        Play("10 down Pad Back\n12 up Pad Back\n20 down Pad B\n21 up Pad B\n"
             "30 down Pad Back\n31 up Pad Back\n40 down Pad A\n41 up Pad A\n"
             "50 down Pad Back\n51 up Pad Back\n55 down Pad Down\n56 up Pad Down\n"
             "57 down Pad Down\n58 up Pad Down\n60 down Pad A\n");
    ASSERT_EQ(menu.size(), 61u) << "A on Quit ends the game in frame 60";
    for (int f = 0; f < 61; ++f)
        EXPECT_EQ(menu[f], (f >= 10 && f < 20) || (f >= 30 && f < 40) || f >= 50) << "frame " << f;
}

TEST_F(FrameFunction, BackThenAGoesOnWithTheGame)
{
    // A pad player in the middle of a game presses Back, then A meaning "go on".
    Play("5 down Space\n6 up Space\n10 down Return\n11 up Return\n30 down Right\n"
         "40 down Pad Back\n41 up Pad Back\n50 down Pad A\n51 up Pad A\n",
         120);
    EXPECT_TRUE(game.running);
    EXPECT_FALSE(game.menuOpen);
    EXPECT_EQ(game.cycle.gameState, StatePlaying) << "the game goes on";
}

TEST_F(FrameFunction, TheButtonThatClosesTheMenuIsNoMoveInTheGame)
{
    // In name entry B deletes a letter, but not the B that closed the menu.
    Play("5 down Q\n6 up Q\n10 down W\n11 up W\n20 down Pad Back\n21 up Pad Back\n"
         "30 down Pad B\n31 up Pad B\n",
         60);
    EXPECT_EQ(game.cycle.gameState, StateEnterName);
    EXPECT_EQ(game.playerName, "w");
}

TEST_F(FrameFunction, F10AndTheKeysOfTheMenu)
{
    const std::vector<bool> menu =
        Play("3 down F10\n4 up F10\n8 down Escape\n9 up Escape\n12 down F10\n13 up F10\n"
             "15 down F10\n16 up F10\n18 down F10\n19 up F10\n20 down Return\n21 up Return\n"
             "24 down F10\n25 up F10\n26 down R\n27 up R\n30 down F10\n31 up F10\n"
             "32 down Up\n33 up Up\n34 down Down\n35 up Down\n36 down Up\n37 up Up\n"
             "38 down Return\n");
    ASSERT_EQ(menu.size(), 39u)
        << "Up (round to Quit), Down (round to Resume), Up: Quit, which Enter chooses";
    for (int f = 0; f < 39; ++f)
        EXPECT_EQ(menu[f], (f >= 3 && f < 8) || (f >= 12 && f < 15) || (f >= 18 && f < 20) ||
                               (f >= 24 && f < 26) || f >= 30)
            << "frame " << f;
}

TEST_F(FrameFunction, QTheShortcutOfQuitEndsTheGame)
{
    EXPECT_EQ(Play("3 down F10\n4 up F10\n6 down Q\n").size(), 7u);
}

TEST_F(FrameFunction, EnterThatResumesTypesNothingAndStartsNothing)
{
    // In name entry Enter would start the game; the Enter that chose Resume does not.
    Play("5 down Q\n6 up Q\n10 down W\n11 up W\n20 down F10\n21 up F10\n"
         "30 down Return\n45 up Return\n",
         60);
    EXPECT_EQ(game.cycle.gameState, StateEnterName);
    EXPECT_EQ(game.playerName, "w");
}

// Hands out the frames given, then empty ones.
class GivenFrames final : public InputSource
{
public:
    std::vector<InputFrame> frames;
    void Read(InputFrame& frame) override
    {
        frame = next < frames.size() ? frames[next] : InputFrame{};
        ++next;
    }

private:
    size_t next = 0;
};

InputFrame With(std::vector<Event> events)
{
    InputFrame frame;
    frame.events = std::move(events);
    return frame;
}

TEST_F(FrameFunction, TheMouseHighlightsAndChoosesTheMenuItem)
{
    GivenFrames input;
    const Event onItem{EventType::MouseMove, 0, 0, 400, 365}; // Quit
    const Event onTitle{EventType::MouseMove, 0, 0, 400, 245};
    input.frames = {
        With({Event{EventType::Activate}}),
        With({Event{EventType::KeyDown, key::F10}}),
        With({onItem}),
        With({onTitle}),
        With({Event{EventType::MouseButtonDown, 0, 0, 400, 245}}), // the title: nothing
        With({Event{EventType::MouseButtonDown, 0, 0, 100, 100}}), // outside: closes
        With({onItem}), // the menu is closed: nothing to highlight
        With({Event{EventType::MouseButtonDown, 0, 0, 400, 365}}), // closed: nothing
        With({Event{EventType::KeyDown, key::F10}}),
        With({Event{EventType::MouseButtonDown, 0, 0, 400, 365}}), // Quit: quits
    };
    ShellOptions options;
    options.maxFrames = 100;
    ASSERT_TRUE(StartGame(game, Devices{video.get(), &input}, options));
    std::vector<bool> open, lit;
    bool more = true;
    while (more) {
        more = RunFrame(game);
        open.push_back(game.menuOpen);
        lit.push_back(game.menuPointed >= 0 && MenuItems[game.menuPointed].item == MenuItem::Quit);
    }
    EndGame(game);
    EXPECT_EQ(open,
              (std::vector<bool>{false, true, true, true, true, false, false, false, true, true}));
    EXPECT_EQ(
        lit, (std::vector<bool>{false, false, true, false, false, false, false, false, true, true}))
        << "the pointer still on the item when the menu opens again";
}

TEST(Menu, ClicksAndTheItemsPlaces)
{
    // The panel: 300..500 across, 206..394 down; Resume's bar 309..491 x 257..297,
    // Settings' 301..341, Quit's 345..385.
    const struct
    {
        int32_t x, y;
        int32_t item;
        MenuAction::Kind click;
    } cases[] = {
        {400, 280, 0, MenuAction::Choose}, {309, 257, 0, MenuAction::Choose},
        {490, 296, 0, MenuAction::Choose}, {400, 320, 1, MenuAction::Choose},
        {400, 365, 2, MenuAction::Choose}, {400, 384, 2, MenuAction::Choose},
        {308, 280, -1, MenuAction::None},  {491, 280, -1, MenuAction::None},
        {400, 299, -1, MenuAction::None},  {400, 240, -1, MenuAction::None},
        {299, 280, -1, MenuAction::Close}, {400, 394, -1, MenuAction::Close},
        {-1, -1, -1, MenuAction::Close},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MenuItemAt(c.x, c.y), c.item) << c.x << ", " << c.y;
        const MenuAction a = MenuClick(c.x, c.y);
        EXPECT_EQ(a.kind, c.click) << c.x << ", " << c.y;
        if (c.item >= 0) {
            EXPECT_EQ(a.index, c.item);
        }
    }
}

TEST(Menu, ResumeIsFirstAndTheKeysMoveRound)
{
    ASSERT_EQ(MenuItemCount, 3);
    EXPECT_EQ(MenuItems[0].item, MenuItem::Resume);
    EXPECT_EQ(MenuItems[1].item, MenuItem::Settings);
    EXPECT_EQ(MenuItems[2].item, MenuItem::Quit);
    const struct
    {
        uint8_t key;
        int32_t choice;
        MenuAction::Kind kind;
        int32_t index;
    } keys[] = {
        {key::Enter, 0, MenuAction::Choose, 0}, {key::PadEnter, 2, MenuAction::Choose, 2},
        {key::Down, 0, MenuAction::Move, 1},    {key::Down, 2, MenuAction::Move, 0},
        {key::Up, 0, MenuAction::Move, 2},      {key::Pad8, 1, MenuAction::Move, 0},
        {key::R, 2, MenuAction::Choose, 0},     {key::Q, 0, MenuAction::Choose, 2},
        {key::S, 0, MenuAction::Choose, 1},     {key::Escape, 1, MenuAction::Close, 0},
        {key::F10, 0, MenuAction::Close, 0},    {key::B, 0, MenuAction::None, 0},
    };
    for (const auto& k : keys) {
        const MenuAction a = MenuKey(k.key, k.choice);
        EXPECT_EQ(a.kind, k.kind) << int(k.key);
        if (a.kind != MenuAction::Close && a.kind != MenuAction::None) {
            EXPECT_EQ(a.index, k.index) << int(k.key);
        }
    }
    EXPECT_EQ(MenuPadButton(PadA, 0).kind, MenuAction::Choose);
    EXPECT_EQ(MenuPadButton(PadA, 0).index, 0) << "A right after Back resumes";
    EXPECT_EQ(MenuPadButton(PadBack, 0).kind, MenuAction::Close);
    EXPECT_EQ(MenuPadButton(PadB, 1).kind, MenuAction::Close);
    EXPECT_EQ(MenuPadButton(PadDown, 0).index, 1);
}

} // namespace

// A loop may wait for input only where no frame would show anything new without it: the
// list scrolls and play moves, the picture of a game paused in the background does not,
// and neither does the game-over picture, unless Space is held (its repeat goes on).
TEST_F(FrameFunction, OnlyAStillPictureLetsTheLoopWaitForInput)
{
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseKeyScript("5 down Q\n6 up Q\n10 down Return\n11 up Return\n"
                               "20 down Right\n60 focus out\n90 focus in\n",
                               events, error))
        << error;
    ScriptInput input(std::move(events));
    ShellOptions options;
    options.maxFrames = 140;
    ASSERT_TRUE(StartGame(game, Devices{video.get(), &input}, options));
    std::vector<bool> still;
    while (RunFrame(game)) {
        still.push_back(FrameStandsStill(game));
        // The game-over picture, reached as a ghost reaches the eater.
        if (game.frameNumber == 110)
            game.cycle.gameState = StateGameOver;
        game.clock.AdvanceVirtual(16);
    }
    ASSERT_EQ(still.size(), 139u);
    for (int f = 0; f < 60; ++f)
        EXPECT_FALSE(still[f]) << "frame " << f << ": the list or the play moves";
    for (int f = 63; f < 90; ++f)
        EXPECT_TRUE(still[f]) << "frame " << f << ": paused in the background";
    // The game-over picture is drawn (and its rank line over the view) in its first
    // frames; from then on it sends nothing.
    for (int f = 120; f < 139; ++f)
        EXPECT_TRUE(still[f]) << "frame " << f << ": the game-over picture";

    game.keyboard.currentCode = CharSpace;
    EXPECT_FALSE(FrameStandsStill(game)) << "a held Space leaves the game-over picture by itself";
    game.keyboard.currentCode = 0;
    EXPECT_EQ(EndGame(game), 0);
}
