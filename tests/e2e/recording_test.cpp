// Key scripts with the recording words, damaged recordings, --timedemo, --verify and the
// screenshot key, on the real binary, headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/bitmap.h"
#include "platform/resources.h"
#include "tests/e2e/run_game.h"
#include "tests/support/processes.h"

namespace {

const std::string Head = "vokra-recording 1\n";

// Start a game on the default map, then steer right for good.
const std::string StartAndSteer = "5 down A\n7 up A\n20 down Return\n22 up Return\n30 down Right\n";

// Frames in which no tick ran get no entry, so a caller finds a gap as a missing key and not as a
// zero count. An empty map means the trace held no readable tick lines.
std::map<long, int> TicksPerFrame(const std::string& trace)
{
    std::map<long, int> perFrame;
    for (const auto& line : Lines(trace)) {
        long frame = 0, n = 0;
        // The literal "tick" makes sscanf stop at once on other trace lines, such as the "state"
        // ones. The second number is read only to make sure the line is complete; its value isn't
        // used.
        if (std::sscanf(line.c_str(), "tick %ld %ld", &frame, &n) == 2)
            ++perFrame[frame];
    }
    return perFrame;
}

// Two runs with the same seed are compared, one that loses focus and one that never does. They can
// be compared only if both end up with the same number of played frames.
TEST(FocusInAKeyScript, PlayStandsStillWhileOutAndResumesWithoutABurst)
{
    TempDir dir;
    WriteText(dir.File("away.keys"), StartAndSteer + "100 focus out\n160 focus in\n");
    WriteText(dir.File("stay.keys"), StartAndSteer);
    const std::vector<std::string> common = {"--headless",         "--seed",     "5", "--data",
                                             dir.File("none.dat"), "--frame-ms", "20"};
    // The key script, the frame count and the output names are the only things that vary between
    // the runs; seed, level and frame time come from `common`. The traces need separate names
    // because both are read after the second run.
    auto run = [&](const char* keys, const char* frames, const char* trace, const char* shot) {
        std::vector<std::string> args = common;
        args.insert(args.end(), {"--keys", dir.File(keys), "--frames", frames, "--trace",
                                 dir.File(trace), "--screenshot", dir.File(shot)});
        return RunGame(dir, args);
    };
    // The paused run loses frames 100..160: the one that resumes restarts the tick clock.
    ASSERT_EQ(run("away.keys", "400", "away.txt", "away.bmp").status, 0);
    // Frames 100 to 160 are 61 frames, and 400 - 61 = 339. If the focus frames or the 400 change,
    // this number has to follow, or the tick lists differ in length.
    ASSERT_EQ(run("stay.keys", "339", "stay.txt", "stay.bmp").status, 0);
    const std::string away = ReadText(dir.File("away.txt"));

    const std::map<long, int> perFrame = TicksPerFrame(away);
    // Without ticks the loop below would check nothing, and two empty traces would compare equal.
    ASSERT_FALSE(perFrame.empty());
    for (const auto& [frame, ticks] : perFrame) {
        EXPECT_FALSE(frame >= 100 && frame <= 160) << "a tick in frame " << frame << " while away";
        // A burst of catch-up ticks on return would show here as a count of 2 or more. A frame
        // that wrongly ran no tick isn't in the map, so that is left to the comparison with the
        // uninterrupted run.
        EXPECT_EQ(ticks, 1) << "frame " << frame << ": 20 ms frames run one tick each";
    }
    // TickStates drops the frame numbers, which have to differ after the pause: frame 161 of the
    // paused run matches frame 100 of the other.
    EXPECT_EQ(TickStates(away), TickStates(ReadText(dir.File("stay.txt"))))
        << "the rules did something else after the pause than without it";
}

TEST(FocusInAKeyScript, TheViewIsRedrawnWholeOnReturn)
{
    TempDir dir;
    WriteText(dir.File("away.keys"), StartAndSteer + "100 focus out\n160 focus in\n");
    // The frame of the return: the pictures were just loaded anew, the backdrop among
    // them, which is also the map view's scroll cache.
    ASSERT_EQ(RunGame(dir, {"--headless", "--seed", "5", "--data", dir.File("none.dat"),
                            "--frame-ms", "20", "--keys", dir.File("away.keys"), "--frames", "161",
                            "--screenshot", dir.File("back.bmp")})
                  .status,
              0);
    const std::vector<uint8_t> bytes = ReadBytes(dir.File("back.bmp"));
    const auto shot = DecodeBmp(bytes.data(), bytes.size());
    const Resource res = FindResource(ResBackdrop);
    const auto backdrop = DecodePicture(res.data, res.size);
    // Both pictures are dereferenced in the loop, so a failed decode has to end the test here.
    ASSERT_TRUE(shot && backdrop);
    // Had only the uncovered strips been drawn, the view would show the backdrop.
    int same = 0;
    // Only the 600 x 600 map view is compared; the sidebar to its right starts at x = 600 and
    // stays out of the count.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x)
            same += shot->PixelAt(x, y) == backdrop->PixelAt(x, y);
    // Some pixels may match the backdrop by chance, so up to one in twenty is tolerated: fewer
    // than 18000 of the 360000.
    EXPECT_LT(same, 600 * 600 / 20) << "the backdrop shows through the map view";
}

// Damage in the middle of a recording ends the game with status 2, while a missing or surplus end
// only brings a message and the rest still plays with status 0.
TEST(Recordings, DamageIsRefusedWithItsLineOrLeftOutAtTheEnd)
{
    TempDir dir;
    const std::string sound = Head + "# version 0.9\n0 clock 1000000\n1 down A\n3 up A\n";
    struct Case
    {
        const char* name;
        std::string text;
        int status;
        // Matched as a part of stderr, so only the telling words stand here and the file name is
        // checked separately.
        std::string message;
    } cases[] = {
        {"out of order", sound + "2 down B\n9 quit\n", 2, "line 6: frame 2 comes after frame 3"},
        {"unknown word", sound + "4 jump\n9 quit\n", 2, "line 6: expected \"down\""},
        {"clock back", sound + "4 clock 5\n9 quit\n", 2, "line 6: the clock goes backwards"},
        {"far beyond", sound + "9999999 down B\n10000000 quit\n", 2, "line 6: frame 9999999"},
        {"cut inside a line", sound + "4 do", 0, "line 6: cut off"},
        {"cut before the quit", sound, 0, "without a quit line (cut off?); the 4 frames"},
        {"beyond the quit", sound + "9 quit\n12 down B\n", 0, "line 7: frame 12 lies beyond"},
    };
    // No --frames is passed, so an accepted recording has to end the game by itself, even when its
    // quit line is missing. Otherwise RunGame would wait without end.
    for (const auto& c : cases) {
        WriteText(dir.File("rec.vrec"), c.text);
        const GameRun run = RunGame(
            dir, {"--headless", "--data", dir.File("none.dat"), "--keys", dir.File("rec.vrec")});
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find("rec.vrec"), std::string::npos) << c.name;
        // The version line is asked for only where the recording is accepted; a refused one need
        // not report it.
        if (c.status == 0) {
            EXPECT_NE(run.err.find("recorded with vokra 0.9"), std::string::npos) << run.err;
        }
    }
}

// A level that doesn't match the recording is reported but doesn't stop the replay, so the test
// checks both the message and that play went on to the quit.
TEST(Recordings, ARecordingRunsToItsQuitAndSaysWhenTheLevelDiffers)
{
    TempDir dir;
    WriteText(dir.File("SFeld.dat"), "not the level it was recorded on");
    WriteText(dir.File("rec.vrec"), Head + "# data crc32 00000000\n0 clock 5000\n0 time 86400\n" +
                                        StartAndSteer + "250 quit\n");
    const GameRun run = RunGame(dir, {"--headless", "--data", dir.File("SFeld.dat"), "--keys",
                                      dir.File("rec.vrec"), "--trace", dir.File("trace.txt")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("recorded on a data file with CRC-32 00000000"), std::string::npos)
        << run.err;
    const auto perFrame = TicksPerFrame(ReadText(dir.File("trace.txt")));
    ASSERT_FALSE(perFrame.empty());
    // The map is ordered by frame, so its last key is the latest frame with a tick. The quit in
    // frame 250 comes before that frame's tick, which leaves 249.
    EXPECT_EQ(perFrame.rbegin()->first, 249) << "the last frame before the quit";
}

TEST(Recordings, TheCalendarLineSeedsTheGameCycle)
{
    TempDir dir;
    // Without --seed the game seeds from the calendar: the recorded one replays alike.
    auto play = [&](const std::string& time, const char* trace) {
        // The same recording file is overwritten on each call; only the traces are kept apart, and
        // the time line is the sole difference between the runs.
        WriteText(dir.File("rec.vrec"),
                  Head + "0 time " + time + "\n" + StartAndSteer + "120 quit\n");
        EXPECT_EQ(RunGame(dir, {"--headless", "--data", dir.File("none.dat"), "--keys",
                                dir.File("rec.vrec"), "--trace", dir.File(trace)})
                      .status,
                  0);
        return ReadText(dir.File(trace));
    };
    const std::string first = play("1797000000", "a.txt");
    EXPECT_EQ(play("1797000000", "b.txt"), first);
    // One second more is enough to change the game. This also rules out that the equality above
    // held merely because the traces were empty.
    EXPECT_NE(play("1797000001", "c.txt"), first);
}

TEST(Recordings, TheSeedLineSeedsEveryCycleUnlessSeedSaysOtherwise)
{
    TempDir dir;
    // A session recorded with --seed 77: its calendar line would seed otherwise.
    const std::string body = "0 time 1797000000\n" + StartAndSteer + "120 quit\n";
    WriteText(dir.File("seeded.vrec"), Head + "# seed 77\n" + body);
    // 4294967296 is 2 to the power of 32, one more than the largest 32-bit unsigned number, so it
    // has to be refused and not wrapped round to 0.
    WriteText(dir.File("bad.vrec"), Head + "# seed 4294967296\n" + body);
    // `more` adds options to an otherwise fixed command line, so the three runs differ only in
    // their --seed.
    auto play = [&](const char* recording, std::vector<std::string> more, const char* trace) {
        std::vector<std::string> args = {
            "--headless",        "--data",  dir.File("none.dat"), "--keys",
            dir.File(recording), "--trace", dir.File(trace)};
        args.insert(args.end(), more.begin(), more.end());
        const GameRun run = RunGame(dir, args);
        EXPECT_EQ(run.status, 0) << run.err;
        return ReadText(dir.File(trace));
    };
    const std::string recorded = play("seeded.vrec", {}, "a.txt");
    // Were the seed line ignored, the first run would take its seed from the calendar line and
    // differ from this one. The run with 78 then shows that the command line wins over the
    // recording.
    EXPECT_EQ(play("seeded.vrec", {"--seed", "77"}, "b.txt"), recorded);
    EXPECT_NE(play("seeded.vrec", {"--seed", "78"}, "c.txt"), recorded);
    EXPECT_NE(TickLines(recorded).size(), 0u);
    const GameRun bad = RunGame(
        dir, {"--headless", "--data", dir.File("none.dat"), "--keys", dir.File("bad.vrec")});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("seed line"), std::string::npos) << bad.err;
}

// The tick count isn't written down as a number but taken from a traced replay of the same
// recording at the same frame time, so a change of the rules doesn't break the test.
TEST(Timedemo, PrintsFramesTicksAndSpeed)
{
    TempDir dir;
    WriteText(dir.File("rec.vrec"), Head + "0 time 1797000000\n" + StartAndSteer + "300 quit\n");
    const GameRun run = RunGame(dir, {"--timedemo", dir.File("rec.vrec"), "--data",
                                      dir.File("none.dat"), "--frame-ms", "20"});
    EXPECT_EQ(run.status, 0) << run.err;
    const GameRun replay =
        RunGame(dir, {"--headless", "--keys", dir.File("rec.vrec"), "--data", dir.File("none.dat"),
                      "--frame-ms", "20", "--trace", dir.File("trace.txt")});
    ASSERT_EQ(replay.status, 0);
    const size_t ticks = TickLines(ReadText(dir.File("trace.txt"))).size();
    // Guards against a recording that never gets into play, for which both counts could agree on
    // next to nothing.
    ASSERT_GT(ticks, 100u);
    // The quit in frame 300 isn't played itself: frames 0 to 299 make the 300 reported.
    EXPECT_NE(run.out.find("timedemo: 300 frames, " + std::to_string(ticks) + " game ticks in "),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("frames per second"), std::string::npos) << run.out;
}

TEST(ScreenshotKey, F12SavesThePresentedFrameAsAPngAndSaysWhere)
{
    TempDir dir;
    // The calendar line names the file; TZ fixes the local time it is written in.
    WriteText(dir.File("shot.keys"), "0 time 1797000000\n50 down F12\n52 up F12\n"
                                     "60 down F12\n62 up F12\n");
    struct Case
    {
        // Goes unquoted in front of the shell command, so the paths in it are quoted where the
        // cases are built. The second case sets a relative pictures folder, which has to be passed
        // over in favour of the data folder.
        std::string env;
        std::string where;
    } cases[] = {
        {"XDG_PICTURES_DIR=" + Quoted(dir.File("pictures")), dir.File("pictures")},
        {"XDG_PICTURES_DIR=relative/ignored XDG_DATA_HOME=" + Quoted(dir.File("data")),
         dir.File("data") + "/vokra"},
    };
    for (const auto& c : cases) {
        const std::string env = "TZ=UTC " + c.env;
        const GameRun run =
            RunGame(dir,
                    {"--headless", "--frames", "70", "--data", dir.File("none.dat"), "--keys",
                     dir.File("shot.keys"), "--screenshot", dir.File("last.bmp")},
                    env);
        ASSERT_EQ(run.status, 0) << run.err;
        // 1797000000 seconds after the epoch is 11 December 2026, 14:40:00 UTC. The second press
        // is expected within the same second, so its file needs the "-2" to keep from replacing
        // the first.
        const std::string first = c.where + "/vokra-20261211-144000.png";
        const std::string second = c.where + "/vokra-20261211-144000-2.png";
        EXPECT_NE(run.err.find("screenshot saved as " + first), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("screenshot saved as " + second), std::string::npos) << run.err;
        const std::vector<uint8_t> png = ReadBytes(first);
        // 800 x 600 pixels at three bytes each are 1440000 bytes, so this expects a file that
        // isn't made smaller by compression. It also makes sure that the bytes read next exist.
        ASSERT_GT(png.size(), 800u * 600u * 3u);
        // A PNG file starts with the byte 0x89, followed by these three letters.
        EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
        EXPECT_TRUE(std::filesystem::exists(second));
    }
}

TEST(CommandLine, RecordingOptionsThatCannotGoTogetherAreRefused)
{
    TempDir dir;
    // A valid recording, so that a refusal comes from the combination of options and not from a
    // damaged file.
    WriteText(dir.File("rec.vrec"), Head + "0 quit\n");
    const std::string rec = dir.File("rec.vrec");
    struct Case
    {
        std::vector<std::string> args;
        // Either the words of the message or the name of the option or file it has to mention.
        std::string expected;
    } cases[] = {
        {{"--timedemo", rec, "--verify", rec}, "exclude each other"},
        {{"--headless", "--keys", rec, "--timedemo", rec}, "exclude each other"},
        {{"--headless", "--record", dir.File("new.vrec")}, "--record"},
        {{"--record", dir.File("new.vrec"), "--replay", rec}, "--record"},
        {{"--headless", "--replay", rec}, "--replay"},
        {{"--verify", rec, "--record-games", dir.Path()}, "--record-games"},
        {{"--headless", "--record-games", dir.Path()}, "--record-games"},
        {{"--verify", dir.File("missing.vrec")}, "missing.vrec"},
        {{"--timedemo"}, "--timedemo"},
    };
    for (const auto& c : cases) {
        const GameRun run = RunGame(dir, c.args);
        EXPECT_EQ(run.status, 2) << c.args[0];
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << "stderr was: " << run.err;
    }
}

} // namespace

namespace {

// Each case places the same bytes in a different part of a line, since each part is reported by a
// message of its own.
TEST(Recordings, AMessageShowsAtMostEightyCharactersOfTheLineWithControlBytesEscaped)
{
    TempDir dir;
    const std::string huge(size_t(10) << 20, 'x');
    // The start holds terminal sequences that set the window title and clear the screen. The null
    // byte is appended as a character because a string literal would end at it.
    const std::string hostile = std::string("\x1b]0;owned\x07\x1b[2J") + '\0' + huge;
    const std::string cases[] = {
        "5 down " + hostile + "\n",          // a key
        "5 " + hostile + "\n",               // a word
        hostile + "\n",                      // a frame number
        "vokra-recording 9" + hostile + "\n" // the header
    };
    for (const std::string& keys : cases) {
        WriteText(dir.File("bad.keys"), keys);
        const GameRun run = RunGame(dir, {"--headless", "--frames", "5", "--data",
                                          dir.File("none.dat"), "--keys", dir.File("bad.keys")});
        EXPECT_EQ(run.status, 2) << run.err.substr(0, 300);
        // The offending line is over 10 MB long, so staying below 400 bytes shows that the message
        // cuts it. The failure texts are shortened too, or a failure would print the whole line.
        EXPECT_LT(run.err.size(), 400u) << run.err.substr(0, 300);
        for (const char c : run.err)
            EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f))
                << "byte " << int(static_cast<unsigned char>(c)) << " reached the terminal";
        // Shows that the control bytes are written out as visible text; dropping them silently
        // would pass the check above.
        EXPECT_NE(run.err.find("\\x1b"), std::string::npos) << run.err.substr(0, 300);
    }
}

// The peak memory of a headless replay of `recording`, in kilobytes.
long PeakKilobytes(const TempDir& dir, const std::string& recording)
{
    // Started directly and not through RunGame, because the peak memory is read when waiting for
    // this very process.
    const pid_t game = StartProcess({GameBinary(), "--headless", "--frames", "50", "--data",
                                     dir.File("none.dat"), "--keys", recording},
                                    {LeakSuppressions()}, dir.File("peak.log"));
    long kilobytes = -1;
    EXPECT_EQ(WaitWithPeakMemory(game, kilobytes), 0) << ReadText(dir.File("peak.log"));
    return kilobytes;
}

// Two replays with identical events but very different file sizes are compared, so what the game
// needs anyway cancels out in the difference.
TEST(Recordings, AReplaysMemoryFollowsItsEventsNotTheSizeOfTheFile)
{
    TempDir dir;
    const std::string events = "0 clock 1000\n0 time 1797000000\n" + StartAndSteer + "40 quit\n";
    WriteText(dir.File("small.vrec"), Head + events);
    // Just under the largest recording read: comment lines, then the same events.
    std::string comments;
    comments.reserve(size_t(64) << 20);
    // Each comment is 7 bytes and the loop stops 8 short of the room left, so the finished file
    // stays at least 2 bytes below 64 MiB.
    while (comments.size() + 8 < (size_t(64) << 20) - events.size() - Head.size())
        comments += "# note\n";
    WriteText(dir.File("big.vrec"), Head + comments + events);
    const long small = PeakKilobytes(dir, dir.File("small.vrec"));
    const long big = PeakKilobytes(dir, dir.File("big.vrec"));
    ASSERT_GT(small, 0);
    // 16 MB is a quarter of the file: room for measurement noise and read buffers, but not for
    // holding the whole text.
    EXPECT_LT(big - small, 16 * 1024)
        << "the 64 MB file took " << (big - small) / 1024 << " MB more than its events alone";
}

TEST(Recordings, ASignalDuringATimedemoOrVerificationRemovesItsCopyOfTheTable)
{
    for (const char* option : {"--timedemo", "--verify"}) {
        SCOPED_TRACE(option);
        // A fresh folder for each option, so the second round can't mistake a leftover of the
        // first for its own copy.
        TempDir dir;
        // The game's TMPDIR points here and nothing else is put in it, so a file in this folder
        // means that the copy exists, and an empty folder that it is gone.
        std::filesystem::create_directory(dir.File("tmp"));
        WriteText(dir.File("SFeld.dat"),
                  ReadText(std::string(VOKRA_SOURCE_DIR) + "/res/SFeld.dat"));
        // Written without a quit line, since the game has to be still playing when the signal
        // arrives.
        WriteText(dir.File("rec.vrec"), Head + "0 time 1797000000\n" + StartAndSteer);
        // Far more frames than it plays before the signal.
        const pid_t game =
            StartProcess({GameBinary(), option, dir.File("rec.vrec"), "--frames", "1000000000",
                          "--data", dir.File("SFeld.dat")},
                         {"TMPDIR=" + dir.File("tmp"), LeakSuppressions()}, dir.File("game.log"));
        ASSERT_GT(game, 0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Waits for the copy to appear, since a signal sent earlier would find nothing to remove.
        // The deadline keeps a game that makes no copy from blocking the test for good.
        while (std::filesystem::is_empty(dir.File("tmp")) &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(std::filesystem::is_empty(dir.File("tmp"))) << "no copy was made";
        // Gives the game time to get from making the copy into play, so the signal arrives during
        // the run itself.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        SendSignal(game, SIGTERM);
        // A negative result means the game didn't end within ten seconds; it is then killed so
        // that it doesn't outlive the test, and the status check below fails.
        const int status = WaitForExit(game, 10000);
        if (status < 0)
            KillProcess(game);
        // 128 plus the signal number, 143 for SIGTERM, is the status a shell reports for a process
        // ended by that signal.
        EXPECT_EQ(status, 128 + SIGTERM) << ReadText(dir.File("game.log"));
        EXPECT_TRUE(std::filesystem::is_empty(dir.File("tmp"))) << "the copy was left behind";
    }
}

} // namespace
