// Sessions played in a real window with xdotool (on the X display in $DISPLAY; CI runs
// them under Xvfb with scripts/window-tests): a recorded session replays headless to
// the trace and data file the window's run left, every frame shows its whole drawing,
// a recording that cannot be written stops with one message while play goes on, and a
// run of the world board is watched in the game's own window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/board_process.h"
#include "tests/e2e/run_game.h"
#include "tests/support/text_count.h"

namespace {

const std::string Source = VOKRA_SOURCE_DIR;

bool HaveWindowTools()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && display[0] != '\0' &&
           std::system("command -v xdotool >/dev/null && command -v xwininfo >/dev/null") == 0;
}

#define SKIP_WITHOUT_A_DISPLAY()                                                                   \
    if (!HaveWindowTools())                                                                        \
    GTEST_SKIP() << "no X display in DISPLAY, or no xdotool/xwininfo: scripts/window-tests runs "  \
                    "this under Xvfb"

// Plays `plan` in a window of the game, recording it; `prefix` runs before the session.
int PlaySession(const TempDir& dir, const std::string& plan, const std::string& prefix = "")
{
    WriteText(dir.File("session.plan"), plan);
    std::filesystem::copy_file(Source + "/tests/e2e/recordings/level.dat", dir.File("SFeld.dat"));
    std::filesystem::copy_file(dir.File("SFeld.dat"), dir.File("replay.dat"));
    const std::string command = prefix + Quoted(Source + "/tests/e2e/window_session.sh") + " " +
                                Quoted(VOKRA_BINARY) + " " + Quoted(dir.File("session.plan")) +
                                " " + Quoted(dir.Path());
    return std::system(command.c_str());
}

TEST(WindowSession, ARecordedSessionReplaysHeadlessToTheSameTraceAndDataFile)
{
    SKIP_WITHOUT_A_DISPLAY();
    TempDir dir;
    // A name with Shift and Backspace, play with a focus loss and the menu, then Escape.
    ASSERT_EQ(PlaySession(dir, "key t\nwait 0.2\nchord shift i\nkey x\nkey BackSpace\n"
                               "key Return\nwait 0.2\nkey Right 1.5\nkey Down 1\naway 0.6\n"
                               "key Left 1\nkey F10\nwait 0.3\nkey Escape\nkey Up 1.5\n"),
              0);
    ASSERT_EQ(ReadText(dir.File("status")), "0\n") << ReadText(dir.File("stderr.txt"));
    const GameRun replay =
        RunGame(dir, {"--headless", "--keys", dir.File("session.vrec"), "--data",
                      dir.File("replay.dat"), "--trace", dir.File("replay.trace")});
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.err, "");
    const std::string live = ReadText(dir.File("live.trace"));
    EXPECT_NE(live.find("state "), std::string::npos) << "the window's run never started a game";
    EXPECT_GT(TickLines(live).size(), 50u);
    EXPECT_TRUE(live == ReadText(dir.File("replay.trace"))) << "the traces differ";
    EXPECT_TRUE(ReadBytes(dir.File("SFeld.dat")) == ReadBytes(dir.File("replay.dat")));

    // Shown in a window at its pace, it plays the same game again.
    std::filesystem::copy_file(Source + "/tests/e2e/recordings/level.dat", dir.File("shown.dat"));
    const GameRun shown =
        RunGame(dir, {"--windowed", "--mute", "--replay", dir.File("session.vrec"), "--data",
                      dir.File("shown.dat"), "--trace", dir.File("shown.trace")});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_TRUE(live == ReadText(dir.File("shown.trace"))) << "the replay in a window differs";
}

// With VOKRA_DAMAGE_CHECK=1 every frame is drawn a second time from nothing; in a real
// window that is not recorded the clock moves on between the two drawings, and still each frame's
// window picture is its whole drawing: through the start cue (again after a focus loss), in the
// window and full screen at a size the sharp scaler fits.
TEST(WindowSession, EveryFrameShowsItsWholeDrawingInAWindowAndFullScreen)
{
    SKIP_WITHOUT_A_DISPLAY();
    TempDir dir;
    ASSERT_EQ(PlaySession(dir,
                          "key d\nwait 0.2\nkey Return\nkey Right 1\nkey Down 0.6\naway 0.4\n"
                          "key Left 1\nchord alt Return\nwait 0.3\naway 0.4\nkey Up 1\n"
                          "key Right 1\nkey Down 1\n",
                          "VOKRA_DAMAGE_CHECK=1 SESSION_UNRECORDED=1 "),
              0);
    const std::string err = ReadText(dir.File("stderr.txt"));
    ASSERT_EQ(ReadText(dir.File("status")), "0\n") << err;
    EXPECT_EQ(err.find("damage check"), std::string::npos) << err;
    EXPECT_NE(ReadText(dir.File("live.trace")).find("state "), std::string::npos)
        << "the window's run never started a game";
}

TEST(WindowSession, ARecordingThatCannotBeWrittenStopsOnceAndPlayGoesOn)
{
    SKIP_WITHOUT_A_DISPLAY();
    TempDir dir;
    // Files may grow to 1 KB only: the recording's first write out, at the game
    // over, fails as on a full disk. Play goes on to the list and a new name entry.
    std::string plan = "key o\nwait 0.2\nkey Return\nwait 0.2\n";
    for (int lap = 0; lap < 6; ++lap)
        plan += "key Right 1\nkey Down 1\nkey Left 1\nkey Up 1\n";
    plan += "wait 2\nkey space\nwait 1.2\nkey p\nwait 0.5\n";
    ASSERT_EQ(PlaySession(dir, plan, "trap '' XFSZ; ulimit -f 2; "), 0);
    const std::string err = ReadText(dir.File("stderr.txt"));
    EXPECT_EQ(Occurrences(err, "recording stopped"), 1u) << err;
    // The session's trace hits the same limit: the game plays to its end, then says that
    // the trace is not whole and ends with status 2 instead of 0.
    EXPECT_EQ(ReadText(dir.File("status")), "2\n") << err;
    EXPECT_EQ(Occurrences(err, "cannot write the trace"), 1u) << err;
}

// Enter on the World list of a real board watches the run in the game's one window:
// Escape ends the watching early, the list comes back, and a second Escape ends the
// game. The window is the one it opened with (the plan's keys go to it all along), and
// the viewer's table is as it was.
TEST(WindowSession, EnterOnTheWorldListWatchesTheRunInTheSameWindow)
{
    SKIP_WITHOUT_A_DISPLAY();
    TempDir boardDir, player, dir;
    const std::string level = Source + "/res/SFeld.dat";
    BoardProcess board(VOKRA_BOARD_BINARY, boardDir.Path(), level, FreeLoopbackPort());
    ASSERT_TRUE(board.Start()) << ReadText(boardDir.File("board.log"));
    std::string keys = ReadText(Source + "/docs/example.keys");
    for (int f = 0; f < 2400; f += 62)
        keys += std::to_string(f) + " time " + std::to_string(1798156800 + f * 16 / 1000) + "\n";
    WriteText(player.File("paced.keys"), keys);
    std::filesystem::copy_file(level, player.File("SFeld.dat"));
    const GameRun shared =
        RunGame(player,
                {"--headless", "--seed", "7", "--keys", player.File("paced.keys"), "--data",
                 player.File("SFeld.dat"), "--board", board.Url(), "--share"},
                "XDG_CONFIG_HOME=" + Quoted(player.File("config")) +
                    " XDG_DATA_HOME=" + Quoted(player.File("data")));
    ASSERT_EQ(shared.status, 0) << shared.err;

    WriteText(dir.File("session.plan"),
              "wait 0.5\nkey Tab\nwait 1\nkey Down\nkey Return\nwait 3\nkey Escape\n"
              "wait 1\nkey Tab\nwait 0.5\n");
    std::filesystem::copy_file(level, dir.File("SFeld.dat"));
    const std::string command =
        "SESSION_UNRECORDED=1 XDG_CONFIG_HOME=" + Quoted(dir.File("config")) +
        " XDG_DATA_HOME=" + Quoted(dir.File("data")) + " " +
        Quoted(Source + "/tests/e2e/window_session.sh") + " " + Quoted(VOKRA_BINARY) + " " +
        Quoted(dir.File("session.plan")) + " " + Quoted(dir.Path()) + " --board " + board.Url();
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string err = ReadText(dir.File("stderr.txt"));
    EXPECT_EQ(ReadText(dir.File("status")), "0\n") << err;
    // The watched game began (its own frames count from 0) and was left before its end.
    const std::string trace = ReadText(dir.File("live.trace"));
    EXPECT_EQ(trace.rfind("state 0 2\n", 0), 0u) << trace.substr(0, 200);
    EXPECT_EQ(Occurrences(trace, "state"), 1u) << "no game over: Escape ended the watching";
    EXPECT_EQ(ReadText(dir.File("SFeld.dat")), ReadText(level));
}

} // namespace
