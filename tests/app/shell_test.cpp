// The frame function and the window procedure, driven by key scripts on the virtual
// clock, frame by frame as a loop owner (native, headless or browser) calls them.
#include <gtest/gtest.h>

#include "app/game.h"
#include "app/menu.h"
#include "app/shell.h"
#include "platform/clock.h"
#include "platform/keys_script.h"
#include "platform/video.h"
#include "support/temp_dir.h"

namespace {

class FrameFunction : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseVirtualClock(1000000);
        settings = GameSettings{};
        settings.seed = 5;
        settings.dataFile = dir.File("SFeld.dat");
        frameNumber = 0;
        menuOpen = false;
        playerName.clear();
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
        EXPECT_TRUE(StartGame(Devices{video.get(), &input}, options));
        bool more = true;
        while (more) {
            more = RunFrame();
            menu.push_back(menuOpen);
            AdvanceVirtualClock(16);
        }
        EXPECT_EQ(EndGame(), 0);
        return menu;
    }

    TempDir dir;
    std::unique_ptr<Video> video;
};

TEST_F(FrameFunction, RunsUntilTheFrameLimit)
{
    EXPECT_EQ(Play("", 25).size(), 25u);
    EXPECT_EQ(frameNumber, 25);
}

TEST_F(FrameFunction, EscapeEndsAfterItsFrame)
{
    const std::vector<bool> menu = Play("7 down Escape\n");
    EXPECT_EQ(menu.size(), 8u) << "frames 0 to 7, the last one drawn";
}

TEST_F(FrameFunction, BackOpensTheMenuBClosesItAChoosesItsItem)
{
    const std::vector<bool> menu = Play("10 down Pad Back\n12 up Pad Back\n20 down Pad B\n"
                                        "21 up Pad B\n30 down Pad Back\n40 down Pad A\n");
    ASSERT_EQ(menu.size(), 41u) << "A on the menu's item ends the game in frame 40";
    for (int f = 0; f < 41; ++f)
        EXPECT_EQ(menu[f], (f >= 10 && f < 20) || f >= 30) << "frame " << f;
}

TEST_F(FrameFunction, TheButtonThatClosesTheMenuIsNoMoveInTheGame)
{
    // In name entry B deletes a letter, but not the B that closed the menu.
    Play("5 down Q\n6 up Q\n10 down W\n11 up W\n20 down Pad Back\n21 up Pad Back\n"
         "30 down Pad B\n31 up Pad B\n",
         60);
    EXPECT_EQ(gameState, StateEnterName);
    EXPECT_EQ(playerName, "w");
}

TEST_F(FrameFunction, F10AndTheKeysOfTheMenu)
{
    const std::vector<bool> menu =
        Play("3 down F10\n4 up F10\n8 down Escape\n9 up Escape\n12 down F10\n13 up F10\n"
             "15 down F10\n16 up F10\n18 down F10\n20 down B\n");
    ASSERT_EQ(menu.size(), 21u) << "B, the item's shortcut, ends the game";
    for (int f = 0; f < 21; ++f)
        EXPECT_EQ(menu[f], (f >= 3 && f < 8) || (f >= 12 && f < 15) || f >= 18) << "frame " << f;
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
    const Event onItem{EventType::MouseMove, 0, 0, 400, 320};
    const Event onTitle{EventType::MouseMove, 0, 0, 400, 265};
    input.frames = {
        With({Event{EventType::Activate}}),
        With({Event{EventType::KeyDown, key::F10}}),
        With({onItem}),
        With({onTitle}),
        With({Event{EventType::MouseButtonDown, 0, 0, 400, 265}}), // the title: nothing
        With({Event{EventType::MouseButtonDown, 0, 0, 100, 100}}), // outside: closes
        With({onItem}), // the menu is closed: nothing to highlight
        With({Event{EventType::MouseButtonDown, 0, 0, 400, 320}}), // closed: nothing
        With({Event{EventType::KeyDown, key::F10}}),
        With({Event{EventType::MouseButtonDown, 0, 0, 400, 320}}), // the item: quits
    };
    ShellOptions options;
    options.maxFrames = 100;
    ASSERT_TRUE(StartGame(Devices{video.get(), &input}, options));
    std::vector<bool> open, lit;
    bool more = true;
    while (more) {
        more = RunFrame();
        open.push_back(menuOpen);
        lit.push_back(pointerOnMenuItem);
    }
    EndGame();
    EXPECT_EQ(open,
              (std::vector<bool>{false, true, true, true, true, false, false, false, true, true}));
    EXPECT_EQ(
        lit, (std::vector<bool>{false, false, true, false, false, false, false, false, true, true}))
        << "the pointer still on the item when the menu opens again";
}

TEST(Menu, ClicksAndTheItemsPlace)
{
    const struct
    {
        int32_t x, y;
        bool onItem;
        MenuAction click;
    } cases[] = {
        {400, 320, true, MenuAction::Quit},   {309, 301, true, MenuAction::Quit},
        {490, 340, true, MenuAction::Quit},   {308, 320, false, MenuAction::None},
        {491, 320, false, MenuAction::None},  {400, 341, false, MenuAction::None},
        {400, 260, false, MenuAction::None},  {299, 300, false, MenuAction::Close},
        {400, 350, false, MenuAction::Close}, {-1, -1, false, MenuAction::Close},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OnMenuItem(c.x, c.y), c.onItem) << c.x << ", " << c.y;
        EXPECT_EQ(MenuClick(c.x, c.y), c.click) << c.x << ", " << c.y;
    }
}

} // namespace
