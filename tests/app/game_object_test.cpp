// One Game holds all a run keeps: a game made afresh in the same process plays a script
// exactly as the first one did, whatever the first left behind (its clock, its random
// generator, its frame count, a menu left open, its sounds).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/shell.h"
#include "app/trace.h"
#include "platform/video.h"
#include "recording/keys_script.h"
#include "support/temp_dir.h"

namespace {

// Into play, steering round the map, and at the end the menu opened and left open.
constexpr const char* Script = "2 down Space\n3 up Space\n5 down Return\n6 up Return\n"
                               "40 down Right\n240 up Right\n240 down Down\n440 up Down\n"
                               "440 down Left\n640 up Left\n640 down Up\n840 up Up\n"
                               "890 down F10\n891 up F10\n";

// The trace of the script played by a game of its own, on a level in `folder`.
std::string TraceOfAFreshGame(const TempDir& folder)
{
    const auto owned = std::make_unique<Game>();
    Game& game = *owned;
    game.clock.UseVirtual(1000000);
    game.settings.seed = 3;
    game.settings.dataFile = folder.File("SFeld.dat");
    Trace trace;
    EXPECT_TRUE(trace.Open(folder.File("run.trace")));
    game.settings.trace = &trace;
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(ParseKeyScript(Script, events, error)) << error;
    ScriptInput input(std::move(events));
    const std::unique_ptr<Video> video = CreateHeadlessVideo();
    ShellOptions options;
    options.maxFrames = 900;
    EXPECT_TRUE(StartGame(game, Devices{video.get(), &input}, options));
    while (RunFrame(game))
        game.clock.AdvanceVirtual(16);
    EXPECT_TRUE(game.menuOpen) << "the first game ends with its menu open";
    EndGame(game);
    EXPECT_TRUE(trace.Finish(error)) << error;
    std::ifstream in(folder.File("run.trace"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(GameObject, AFreshGameInTheSameProcessPlaysAsTheFirst)
{
    TempDir first, second;
    const std::string before = TraceOfAFreshGame(first);
    const std::string after = TraceOfAFreshGame(second);
    ASSERT_NE(before.find("tick "), std::string::npos) << "the game was played";
    EXPECT_EQ(after, before);
}
