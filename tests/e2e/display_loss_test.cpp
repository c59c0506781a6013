// The game in a real window on an X server of the test's own: it ends soon after that
// server goes away, and soon after SIGTERM, SIGINT or SIGHUP in every state, with an
// exit status that says why and the table as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "tests/e2e/run_game.h"
#include "platform/stop_signals.h"
#include "tests/support/processes.h"

namespace {

const std::string ShippedLevel = std::string(VOKRA_SOURCE_DIR) + "/res/SFeld.dat";

// Ending within this long is what the player is promised.
constexpr int EndsWithinMs = 2000;

// The trace names the frame a state began in; true once it has begun. The list the game
// starts in has no line: -1 waits for nothing.
bool WaitForState(const std::string& trace, int state, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (state < 0 || FirstFrameOfState(ReadText(trace), state) >= 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

enum class Ending
{
    Term,
    Int,
    Hup,
    TermThenServerGone,
    ServerGone,
};

TEST(DisplayLoss, TheGameEndsSoonAfterItsDisplayOrASignalWhateverItDoes)
{
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no Xvfb";
    // The states, played from a key script in the window (--replay), and how it ends.
    const std::string toName = "5 down A\n7 up A\n";
    const std::string toPlay = toName + "20 down Return\n22 up Return\n30 down Right\n";
    const std::string toMenu = toPlay + "40 down F10\n42 up F10\n";
    const struct
    {
        const char* what;
        std::string keys;
        int state;   // the state to wait for (-1: none, the list at the start)
        int afterMs; // then this long (the window opens, the menu opens meanwhile)
        Ending ending;
        int status;
    } cases[] = {
        {"the list, SIGTERM", "", -1, 1500, Ending::Term, 128 + SIGTERM},
        {"the name entry, SIGINT", toName, 1, 0, Ending::Int, 128 + SIGINT},
        {"play, SIGHUP", toPlay, 2, 200, Ending::Hup, 128 + SIGHUP},
        {"the menu, SIGTERM", toMenu, 2, 600, Ending::Term, 128 + SIGTERM},
        {"the list, the server ends", "", -1, 1500, Ending::ServerGone, ExitDisplayLost},
        {"play, the server ends", toPlay, 2, 200, Ending::ServerGone, ExitDisplayLost},
        {"the menu, the server ends", toMenu, 2, 600, Ending::ServerGone, ExitDisplayLost},
        {"play, SIGTERM and the server ends", toPlay, 2, 200, Ending::TermThenServerGone, -1},
    };
    using Case = std::remove_reference_t<decltype(cases[0])>;
    const auto play = [](const Case& c) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        PrivateXServer x(dir.File("xvfb.log"));
        ASSERT_FALSE(x.Display().empty()) << ReadText(dir.File("xvfb.log"));
        std::filesystem::copy_file(ShippedLevel, dir.File("SFeld.dat"));
        // A last line far ahead keeps the replay going until the test ends it.
        WriteText(dir.File("play.keys"), c.keys + "5000 up Left\n");
        const pid_t game =
            StartProcess({GameBinary(), "--windowed", "--mute", "--data", dir.File("SFeld.dat"),
                          "--replay", dir.File("play.keys"), "--trace", dir.File("trace.txt")},
                         {"DISPLAY=" + x.Display(), "SDL_AUDIODRIVER=dummy", LeakSuppressions()},
                         dir.File("game.log"));
        ASSERT_GT(game, 0);
        if (!WaitForState(dir.File("trace.txt"), c.state, 20000)) {
            KillProcess(game);
            FAIL() << "the game never got there: " << ReadText(dir.File("game.log"));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(c.afterMs));
        switch (c.ending) {
        case Ending::Term:
        case Ending::TermThenServerGone:
            SendSignal(game, SIGTERM);
            break;
        case Ending::Int:
            SendSignal(game, SIGINT);
            break;
        case Ending::Hup:
            SendSignal(game, SIGHUP);
            break;
        case Ending::ServerGone:
            break;
        }
        if (c.ending == Ending::ServerGone || c.ending == Ending::TermThenServerGone)
            x.Kill();
        const int status = WaitForExit(game, EndsWithinMs);
        if (status < 0)
            KillProcess(game);
        EXPECT_GE(status, 0) << "still running " << EndsWithinMs << " ms later; it said:\n"
                             << ReadText(dir.File("game.log"));
        if (c.status >= 0) {
            EXPECT_EQ(status, c.status) << ReadText(dir.File("game.log"));
        } else {
            EXPECT_TRUE(status == 128 + SIGTERM || status == ExitDisplayLost) << status;
        }
        EXPECT_EQ(ReadBytes(dir.File("SFeld.dat")), ReadBytes(ShippedLevel));
    };
    // Each case has a server and a game of its own and mostly waits: four go at once.
    constexpr size_t AtOnce = 4;
    for (size_t first = 0; first < std::size(cases); first += AtOnce) {
        std::vector<std::thread> wave;
        for (size_t i = first; i < std::min(first + AtOnce, std::size(cases)); ++i)
            wave.emplace_back(play, std::cref(cases[i]));
        for (std::thread& t : wave)
            t.join();
    }
}

// The game run in a window on an X server of its own, on a copy of the shipped level in
// `dir`, with `args` after the window's own; whether it ended by itself within a minute
// with status 0, and what it said if not.
::testing::AssertionResult EndsCleanlyInAWindow(const TempDir& dir,
                                                const std::vector<std::string>& args)
{
    PrivateXServer x(dir.File("xvfb.log"));
    if (x.Display().empty())
        return ::testing::AssertionFailure() << "no X server: " << ReadText(dir.File("xvfb.log"));
    std::filesystem::copy_file(ShippedLevel, dir.File("SFeld.dat"));
    std::vector<std::string> argv{GameBinary(), "--windowed", "--mute", "--data",
                                  dir.File("SFeld.dat")};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t game =
        StartProcess(argv, {"DISPLAY=" + x.Display(), "SDL_AUDIODRIVER=dummy", LeakSuppressions()},
                     dir.File("game.log"));
    if (game <= 0)
        return ::testing::AssertionFailure() << "the game did not start";
    const int status = WaitForExit(game, 60000);
    if (status < 0)
        KillProcess(game);
    if (status != 0)
        return ::testing::AssertionFailure()
               << (status < 0 ? "it did not end" : "status " + std::to_string(status)) << ": "
               << ReadText(dir.File("game.log"));
    return ::testing::AssertionSuccess();
}

TEST(WindowedRun, AShortGameInAWindowEndsCleanlyUnderTheSanitizersToo)
{
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no Xvfb";
    TempDir dir;
    EXPECT_TRUE(EndsCleanlyInAWindow(dir, {"--frames", "30"}));
}

TEST(WindowedRun, AReplayOfAnEmptyFileOrAPlainKeyScriptEndsByItself)
{
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no Xvfb";
    // Each waits a second after its last line: both at once, each with its own server.
    std::vector<std::thread> runs;
    for (const std::string keys : {"", "5 down A\n7 up A\n"}) {
        runs.emplace_back([keys] {
            SCOPED_TRACE(keys.empty() ? "empty" : "plain script");
            TempDir dir;
            WriteText(dir.File("play.keys"), keys);
            EXPECT_TRUE(EndsCleanlyInAWindow(dir, {"--replay", dir.File("play.keys")}));
        });
    }
    for (std::thread& t : runs)
        t.join();
}

} // namespace
