// A headless run draws only the frames whose picture is read (FrameDrawing::OnlyRead):
// whatever screen it ends on, its screenshot at exit is the one a run that draws every
// frame takes, byte for byte, and so is every picture F12 saves on the way and the frame a
// closed window leaves. The recorded games are cut at frames where they show each screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/shell.h"
#include "platform/clock.h"
#include "platform/video.h"
#include "recording/keys_script.h"
#include "support/temp_dir.h"

namespace {

const std::string Recordings = std::string(VOKRA_SOURCE_DIR) + "/tests/e2e/recordings";

struct Case
{
    const char* name;
    const char* recording;
    int64_t frames;        // where the run is cut
    const char* keys = ""; // key script lines played beside the recording
    Look look = Look::Standard;
    View view = View::Normal;
    int presented = 1; // the frames the lazy run draws: those read
};

// In play: the menu's settings screen, its look row changed and both closed again.
constexpr const char* LookChanged = "300 down F10\n301 up F10\n303 down Down\n304 up Down\n"
                                    "306 down Return\n307 up Return\n309 down Down\n"
                                    "310 up Down\n312 down Down\n313 up Down\n"
                                    "315 down Right\n316 up Right\n318 down Escape\n"
                                    "319 up Escape\n321 down Escape\n322 up Escape\n";

// cycles: name entry from frame 64, play from 95, game over at 1553, the list at 1680.
// menu: the menu opens at frame 205; focus: the focus goes at 359 and comes back at 449.
const Case Cases[] = {
    {"TheHighscoreList", "cycles", 40},
    {"TheNameEntry", "cycles", 80},
    {"PlayUnderTheStartCue", "cycles", 150},
    {"PlayAfterTheCue", "cycles", 1000},
    {"TheGameOverWithItsRankLine", "cycles", 1600},
    {"TheListWithTheGameEntered", "cycles", 1700},
    {"TheHelpPage", "cycles", 40, "20 down F1\n22 up F1\n"},
    {"TheMenuOpenInPlay", "menu", 300},
    {"PausedInTheBackground", "focus", 400},
    {"TheFrameTheFocusCameBack", "focus", 450},
    {"TheCueAfterTheFocusCameBack", "focus", 490},
    {"ADoubledView", "cycles", 1000, "", Look::Standard, View::Double},
    {"ADoubledGameOver", "cycles", 1600, "", Look::Standard, View::Double},
    {"TheColourBlindLook", "cycles", 1000, "", Look::ColourBlind},
    {"TheSettingsScreenOpen", "cycles", 317, LookChanged},
    {"TheLookChangedOnTheSettingsScreen", "cycles", 600, LookChanged},
    // The frame before each F12 press is drawn for its picture, then the exit frame.
    {"ScreenshotsOnTheWay", "cycles", 1700,
     "120 down F12\n121 up F12\n900 down F12\n902 up F12\n1600 down F12\n1601 up F12\n",
     Look::Standard, View::Normal, 4},
    // The run ends before the frame whose window was closed, on the frame before it: the
    // menu item the pointer moved onto meanwhile is never shown chosen.
    {"AClosedWindow", "menu", 300, "250 mouse 400 360\n250 quit\n"},
};

// The headless runner's display, counting the frames it is handed.
class CountingVideo final : public Video
{
public:
    int presented = 0;

    bool Open(int32_t, int32_t) override { return true; }
    void Close() override {}
    bool Present(const Surface&, const std::vector<Rect>&) override
    {
        ++presented;
        return true;
    }
    bool ReadsChanges() const override { return false; }
    bool TakesLayers() const override { return true; }
    bool PresentLayered(const Surface&, const std::vector<Rect>&, const FrameLayer&,
                        const FrameScroll*, bool& result) override
    {
        ++presented;
        result = true;
        return true;
    }
};

struct Pictures
{
    std::vector<uint8_t> exit;                  // the screenshot at exit
    std::vector<std::vector<uint8_t>> f12Shots; // in the order taken
    int presented = 0;
};

std::vector<ScriptEvent> EventsOf(const Case& c)
{
    std::ifstream in(Recordings + "/" + c.recording + ".vrec");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    KeyScript script;
    std::string error;
    EXPECT_TRUE(ParseKeyScript(text, script, error)) << error;
    std::vector<ScriptEvent> extra;
    EXPECT_TRUE(ParseKeyScript(c.keys, extra, error)) << error;
    std::vector<ScriptEvent> events = std::move(script.events);
    events.insert(events.end(), extra.begin(), extra.end());
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return events;
}

// The case played as the headless runner plays a recording, in a game of its own, with
// a screenshot at exit or none.
Pictures Play(const Case& c, FrameDrawing drawing, bool screenshot = true)
{
    TempDir dir;
    std::filesystem::copy_file(Recordings + "/level.dat", dir.File("SFeld.dat"));
    std::filesystem::create_directory(dir.File("pictures"));
    setenv("XDG_PICTURES_DIR", dir.File("pictures").c_str(), 1);
    CountingVideo video;
    const auto owned = std::make_unique<Game>();
    Game& game = *owned;
    game.clock.UseVirtual(1000000);
    game.settings.dataFile = dir.File("SFeld.dat");
    game.settings.player.current.look = c.look;
    game.settings.player.current.view = c.view;
    const std::vector<ScriptEvent> events = EventsOf(c);
    ScriptClock clock(events);
    ScriptInput input(events);
    ShellOptions options;
    options.maxFrames = c.frames;
    if (screenshot)
        options.screenshot = dir.File("exit.bmp");
    options.drawing = drawing;
    clock.Apply(0, game.clock);
    EXPECT_TRUE(StartGame(game, Devices{&video, &input}, options));
    while (RunFrame(game)) {
        game.clock.AdvanceVirtual(16);
        clock.Apply(game.frameNumber, game.clock);
    }
    EXPECT_EQ(EndGame(game), 0);
    unsetenv("XDG_PICTURES_DIR");

    Pictures pictures;
    pictures.exit = ReadBytes(dir.File("exit.bmp"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("pictures")))
        names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        pictures.f12Shots.push_back(ReadBytes(name));
    pictures.presented = video.presented;
    return pictures;
}

class FramesRead : public ::testing::TestWithParam<Case>
{
};

TEST_P(FramesRead, ShowWhatDrawingEveryFrameShows)
{
    const Case& c = GetParam();
    const Pictures every = Play(c, FrameDrawing::Every);
    const Pictures read = Play(c, FrameDrawing::OnlyRead);
    ASSERT_FALSE(every.exit.empty());
    EXPECT_TRUE(read.exit == every.exit) << "the screenshot at exit differs";
    size_t presses = 0;
    for (std::string keys = c.keys; keys.find("down F12") != std::string::npos;
         keys = keys.substr(keys.find("down F12") + 1))
        ++presses;
    EXPECT_EQ(every.f12Shots.size(), presses);
    EXPECT_EQ(read.f12Shots.size(), presses);
    for (size_t i = 0; i < std::min(read.f12Shots.size(), every.f12Shots.size()); ++i)
        EXPECT_TRUE(read.f12Shots[i] == every.f12Shots[i])
            << "F12's picture " << i + 1 << " differs";
    EXPECT_EQ(read.presented, c.presented) << "of " << every.presented << " frames";
}

// A recording played to its end without a screenshot: its quit line lies past the last
// frame, so nothing reads a frame, and none is drawn.
TEST(FramesRead, NoneWhereNothingReadsThem)
{
    const Case whole{"TheWholeRecording", "cycles", 3595};
    EXPECT_EQ(Play(whole, FrameDrawing::OnlyRead, false).presented, 0);
    EXPECT_GT(Play(whole, FrameDrawing::Every, false).presented, 3000);
}

INSTANTIATE_TEST_SUITE_P(EndingOn, FramesRead, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
