// The real game binary, headless: its command line, its screenshots, its traces and
// the data file it leaves behind after whole game cycles.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/bitmap.h"
#include "platform/resources.h"
#include "support/text_count.h"
#include "tests/e2e/run_game.h"
#include "world/data_file.h"

namespace {

// Runs the built game as a child process in a temporary directory and judges it by its exit
// status, stderr, trace, screenshot and the bytes of its data file. Most of the longer tests share
// the GameCycle fixture: it writes a table of low scores, plays a probe run to learn the frame of
// the game over, and writes cycle.keys, which presses a key 30 frames after it. The tests then
// play that script with the probe's seed, 4242, and count their frames from gameOver. Seed, script
// and level therefore belong together: changing one of them in a single run moves the game over
// away from the frame the test expects.
const std::string ShippedLevel = std::string(VOKRA_SOURCE_DIR) + "/res/SFeld.dat";

// Until a level is shipped the game plays its default map.
void CopyShippedLevel(const TempDir& dir)
{
    // Without the shipped level nothing is copied, and --data then names a path that does not
    // exist. The tests that call this must hold on either map.
    if (std::filesystem::exists(ShippedLevel))
        std::filesystem::copy_file(ShippedLevel, dir.File("SFeld.dat"));
}

TEST(CommandLine, HelpListsEveryOption)
{
    TempDir dir;
    const GameRun run = RunGame(dir, {"--help"});
    EXPECT_EQ(run.status, 0);
    // The check goes one way: an option new to the game is covered only once it is added to this
    // list.
    for (const char* option :
         {"--windowed", "--renderer", "--scale", "--data", "--seed", "--mute", "--headless",
          "--frame-ms", "--frames", "--keys", "--trace", "--screenshot", "--record", "--replay",
          "--timedemo", "--verify", "--help", "--version"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

TEST(CommandLine, VersionPrintsTheVersion)
{
    TempDir dir;
    const GameRun run = RunGame(dir, {"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(VOKRA_VERSION), std::string::npos);
}

TEST(CommandLine, BadArgumentsAndScriptsAreRefusedWithAReason)
{
    TempDir dir;
    WriteText(dir.File("bad.keys"), "# steer\n0 down Left\n12 sideways Left\n");
    WriteText(dir.File("nokey.keys"), "3 down NoSuchKey\n");
    WriteText(dir.File("nobutton.keys"), "3 down Pad A\n4 down Pad Select\n");
    WriteText(dir.File("farstick.keys"), "3 stick 0 0\n\n5 stick 40000 0\n");
    // A command line that must end with status 2 and a text its message must hold. The first case
    // with bad.keys has no --headless and expects that option to be named; the second has it and
    // expects the broken line.
    struct Case
    {
        std::vector<std::string> args;
        std::string expected; // part of the message on stderr
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--frames"}, "--frames"},
        {{"--headless", "--frames", "ten"}, "--frames"},
        {{"--headless", "--seed", "-3"}, "--seed"},
        {{"--renderer", "crayon"}, "crayon"},
        {{"--scale", "zoom"}, "zoom"},
        {{"--keys", dir.File("bad.keys")}, "--headless"},
        {{"--headless", "--keys", dir.File("bad.keys")}, "line 3"},
        {{"--headless", "--keys", dir.File("nokey.keys")}, "NoSuchKey"},
        {{"--headless", "--keys", dir.File("nobutton.keys")}, "line 2: unknown key \"Pad Select\""},
        {{"--headless", "--keys", dir.File("farstick.keys")}, "line 3: expected a stick position"},
        {{"--headless", "--keys", dir.File("missing.keys")}, "missing.keys"},
    };
    for (const auto& c : cases) {
        const GameRun run = RunGame(dir, c.args);
        EXPECT_EQ(run.status, 2) << c.args[0];
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << "stderr was: " << run.err;
    }
}

// Covers input options (--keys) and output options (--trace, --screenshot) alike: a folder, a pipe
// or a device is refused for both, with a message that differs by direction.
TEST(CommandLine, FileOptionsTakeOnlyPlainFilesOfASaneSize)
{
    TempDir dir;
    const std::string fifo = dir.File("fifo");
    const std::string folder = dir.File("folder");
    const std::string huge = dir.File("huge.keys");
    ASSERT_TRUE(MakeFifo(fifo));
    std::filesystem::create_directory(folder);
    WriteText(huge, "0 down Left\n");
    // 64 << 20 is 67108864 bytes, 64 MiB; one byte more makes the file too big by the smallest
    // possible amount. It starts with a valid line, so the message has to be about the size.
    std::filesystem::resize_file(huge, (std::uintmax_t(64) << 20) + 1); // sparse: no disk used
    const struct
    {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {{"--headless", "--keys", folder}, "a directory"},
        {{"--headless", "--keys", fifo}, "a pipe"},
        {{"--headless", "--keys", "/dev/zero"}, "a device"},
        {{"--headless", "--keys", huge}, "allowed"},
        {{"--headless", "--trace", folder}, "not a plain file"},
        {{"--headless", "--trace", fifo}, "not a plain file"},
        {{"--headless", "--screenshot", fifo}, "not a plain file"},
        {{"--headless", "--screenshot", "/dev/full"}, "not a plain file"},
    };
    for (const auto& c : cases) {
        // A reader that blocks on the pipe or reads the device without end is cut off.
        const GameRun run = RunGame(dir, c.args, "timeout 60");
        // timeout ends with 124 when it has to cut a run off, so status 2 also shows that the game
        // refused the file by itself and did not hang on it.
        EXPECT_EQ(run.status, 2) << c.args[1] << " " << c.args[2];
        EXPECT_NE(run.err.find(c.expected), std::string::npos)
            << c.args[2] << ": stderr was: " << run.err;
    }
    // The pipe was given to --keys, --trace and --screenshot. A game that wrote its output by
    // renaming a new file over the path would have left a plain file here.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(CommandLine, WithoutADisplayTheGameSaysSoAndNothingElse)
{
    TempDir dir;
    // Each of these variables could lead SDL to a display or name a driver for it. With
    // SDL_VIDEODRIVER=dummy left over from the surrounding shell, for one, a window would open and
    // the test would see no refusal.
    const GameRun run =
        RunGame(dir, {"--mute", "--frames", "1", "--data", dir.File("SFeld.dat")},
                "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER");
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> lines = Lines(run.err);
    // The loop below passes when there are no lines at all, so silence has to fail here first.
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind("vokra: ", 0), 0u) << "a line not from the game: " << line;
    // Besides giving the reason, the message has to point to the way of running that needs no
    // display.
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
}

// The window, its input and its sound are a module the game loads when a window opens
// (vokra-sdl.so beside it or where it is installed). A copy of the game without it says
// so in one line and stops as without a display, and plays headless as ever: nothing
// else needs the module.
TEST(CommandLine, WithoutTheWindowModuleTheGameSaysSoAndPlaysHeadless)
{
    TempDir dir;
    // Only the executable is copied, so no vokra-sdl.so lies beside it.
    const std::string alone = dir.File("vokra");
    std::filesystem::copy_file(VOKRA_BINARY, alone);
    // The dummy drivers take the display out of the question: with them a window could open on any
    // machine, so the failure can come only from the module that is not there.
    const GameRun windowed =
        RunGame(dir, {"--windowed", "--frames", "1", "--data", dir.File("SFeld.dat")},
                "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", alone);
    EXPECT_EQ(windowed.status, 1);
    const std::vector<std::string> lines = Lines(windowed.err);
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind("vokra: ", 0), 0u) << "a line not from the game: " << line;
    // Counted rather than searched for, as the reason must be given once and not repeated.
    EXPECT_EQ(Occurrences(windowed.err, "vokra: no window: vokra-sdl.so "), 1u) << windowed.err;
    // The same copy, now without a window. The empty stderr expected below also asks that a data
    // path this test never fills causes no message.
    const GameRun headless =
        RunGame(dir, {"--headless", "--frames", "60", "--data", dir.File("SFeld.dat")}, "", alone);
    EXPECT_EQ(headless.status, 0) << headless.err;
    EXPECT_EQ(headless.err, "");
}

// The module beside the game loads with every call it makes into the game resolved (it
// is loaded with all its symbols bound at once), and plays in a window on SDL's dummy
// drivers with sound.
TEST(CommandLine, TheWindowModuleBesideTheGameOpensAWindowWithSound)
{
    TempDir dir;
    const GameRun run =
        RunGame(dir, {"--windowed", "--frames", "30", "--data", dir.File("SFeld.dat")},
                "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(run.status, 0) << run.err;
    // Status 0 alone would not tell a run with sound from one that played on in silence, so stderr
    // is searched for both complaints.
    EXPECT_EQ(Occurrences(run.err, "no window"), 0u) << run.err;
    EXPECT_EQ(Occurrences(run.err, "no sound"), 0u) << run.err;
}

TEST(HeadlessRun, TheFirstScreenIsTheBackdrop)
{
    TempDir dir;
    CopyShippedLevel(dir);
    // No key script is given, so the game stays on the list it starts with for all 120 frames.
    const GameRun run = RunGame(dir, {"--headless", "--frames", "120", "--data",
                                      dir.File("SFeld.dat"), "--screenshot", dir.File("shot.bmp")});
    ASSERT_EQ(run.status, 0) << run.err;

    const std::vector<uint8_t> shotBytes = ReadBytes(dir.File("shot.bmp"));
    std::string error;
    const auto shot = DecodeBmp(shotBytes.data(), shotBytes.size(), &error);
    ASSERT_TRUE(shot) << error;
    // The loops below read pixels up to x 799 by fixed numbers, so a picture of another size has
    // to stop the test here and not merely be noted.
    ASSERT_EQ(shot->Width(), 800);
    ASSERT_EQ(shot->Height(), 600);
    const Resource res = FindResource(ResBackdrop);
    const auto backdrop = DecodePicture(res.data, res.size);
    ASSERT_TRUE(backdrop);
    // Above the list panel nothing is drawn over the backdrop but the prompt line under
    // the title, which says how to start.
    int differing = 0, prompt = 0;
    for (int y = 0; y < 260; ++y)
        for (int x = 0; x < 800; ++x) {
            // A differing pixel adds 1 to one of two counters, chosen by its row: rows 164 to 189
            // belong to the prompt, the rest of the 260 rows must match exactly. Of the prompt's
            // 26 * 800 = 20800 pixels more than 500 must differ, which a few stray pixels cannot
            // reach.
            const bool differs = shot->PixelAt(x, y) != backdrop->PixelAt(x, y);
            (y >= 164 && y < 190 ? prompt : differing) += differs;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(prompt, 500) << "the prompt is written";
}

TEST(HeadlessRun, TheReadmesExampleScriptPlaysOneGameAndQuits)
{
    TempDir dir;
    CopyShippedLevel(dir);
    // No --frames limits this run: the test relies on the script to end it.
    const GameRun run =
        RunGame(dir, {"--headless", "--seed", "7", "--keys", VOKRA_SOURCE_DIR "/docs/example.keys",
                      "--data", dir.File("SFeld.dat"), "--trace", dir.File("run.trace")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<int> states;
    for (const std::string& line : StateLines(ReadText(dir.File("run.trace"))))
        states.push_back(line.back() - '0');
    // Name entry, play, caught, back on the list.
    EXPECT_EQ(states, (std::vector<int>{1, 2, 3, 0}));
}

TEST(HeadlessRun, ALetterThenEnterStartsTheGame)
{
    TempDir dir;
    CopyShippedLevel(dir);
    WriteText(dir.File("start.keys"), "10 down Q\n12 up Q\n40 down Return\n42 up Return\n");
    const GameRun run = RunGame(dir, {"--headless", "--frames", "200", "--seed", "7", "--data",
                                      dir.File("SFeld.dat"), "--keys", dir.File("start.keys"),
                                      "--trace", dir.File("trace.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto states = StateLines(ReadText(dir.File("trace.txt")));
    // Two lines and no more: the list the game starts in is not traced, and a third line would
    // mean that play ended within the 200 frames. Both states begin in the frame the key goes
    // down, 10 and 40, not when it is released at 12 and 42.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0], "state 10 1");
    EXPECT_EQ(states[1], "state 40 2");
}

// A table of low scores over the shipped map, so that a short game enters it.
DataFile LowTableFile()
{
    DataFile file;
    std::string message;
    // ASSERT_EQ returns without a value and so cannot stand in a function that has a result. When
    // this fails the test is marked as failed but goes on with what was decoded. The callers look
    // first whether the shipped level exists.
    EXPECT_EQ(DecodeDataFile(ReadBytes(ShippedLevel), file, message), DataFileStatus::Ok);
    for (int i = 0; i < HighscoreCount; ++i) {
        // The scores fall by two from 200: 200, 198, 196 and so on. EnterScore needs them in
        // falling order, and the gaps give a score in between a clear place: 199 goes to index 1.
        file.highscores[i].score = 200 - 2 * i;
        file.highscores[i].SetName("Platz " + std::to_string(i + 1));
    }
    return file;
}

// Start, type a name, then run in a square until the ghosts catch the player.
std::string GameScript()
{
    // The A only opens the name entry and is not part of the name; Z, E and D are. Without Shift
    // they give "zed", the name the tests look for in the table.
    std::string s = "5 down A\n7 up A\n";
    s += "20 down Z\n22 up Z\n40 down E\n42 up E\n60 down D\n62 up D\n";
    s += "80 down Return\n82 up Return\n";
    const char* turns[] = {"Right", "Down", "Left", "Up", "Right", "Up", "Left", "Down"};
    long frame = 90;
    // A key is held for 70 frames and released in the frame the next one goes down. Twelve laps of
    // eight turns make 96 * 70 = 6720 frames, so the steering ends at frame 6810, inside the 8000
    // frames of the probe run.
    for (int lap = 0; lap < 12; ++lap) {
        for (const char* key : turns) {
            s += std::to_string(frame) + " down " + key + "\n";
            frame += 70;
            s += std::to_string(frame) + " up " + key + "\n";
        }
    }
    return s;
}

// Enters a score as the game does: before the first lower one, the last entry dropping out;
// false when the score is too low for the table.
bool EnterScore(HighscoreTable& table, int score, const char* name)
{
    // Only a strictly lower entry gives way, so a score equal to one in the table goes behind it.
    // The search relies on the table being in falling order.
    const auto place = std::find_if(table.begin(), table.end(),
                                    [&](const HighscoreEntry& e) { return e.score < score; });
    if (place == table.end())
        return false;
    // Moves the entries from `place` on down by one, beginning at the back because source and
    // target overlap. With 199 entering 200, 198, 196, the 198 goes to index 2 and the 196 to
    // index 3, and the last entry is overwritten. When `place` is the last entry nothing is moved.
    std::move_backward(place, table.end() - 1, table.end());
    place->score = score;
    place->SetName(name);
    return true;
}

int LastScore(const std::string& trace)
{
    const std::vector<TickLine> ticks = TickLines(trace);
    // -1 stands for a trace without ticks. The tests that use the score ask for more than 10, so a
    // game that never reached play fails there.
    return ticks.empty() ? -1 : ticks.back().score;
}

// A first run of `script` (kept as `probeKeys`, traced to probe.txt) finds the frame where
// the game ends; cycle.keys is then the same script with `key` pressed 30 frames later to go
// on from the game over screen.
void WriteCycleScript(const TempDir& dir, const char* probeKeys, const std::string& script,
                      const std::string& key, long& gameOver)
{
    // The result comes back through `gameOver` because the ASSERT macros need a void function.
    // They leave only this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop
    // as well.
    WriteText(dir.File(probeKeys), script);
    // The probe plays on the same SFeld.dat as the later runs. Tests compare that file with
    // `original` afterwards, so a probe that saved its own score would upset them; its script
    // holds no key meant to leave the game over screen.
    const GameRun probe = RunGame(dir, {"--headless", "--frames", "8000", "--seed", "4242",
                                        "--data", dir.File("SFeld.dat"), "--keys",
                                        dir.File(probeKeys), "--trace", dir.File("probe.txt")});
    ASSERT_EQ(probe.status, 0) << probe.err;
    gameOver = FirstFrameOfState(ReadText(dir.File("probe.txt")), 3);
    ASSERT_GT(gameOver, 0) << "the ghosts never caught the player";
    // The added lines go to the end of the script, where they may follow steering lines with later
    // frames: those of GameScript run on to frame 6810 whenever the game ends.
    WriteText(dir.File("cycle.keys"), script + std::to_string(gameOver + 30) + " down " + key +
                                          "\n" + std::to_string(gameOver + 32) + " up " + key +
                                          "\n");
}

// Sets up one played-out game for each test. googletest makes a new object for every test, so each
// has a directory, a table and a probe run of its own and may damage them freely.
class GameCycle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test's body from running, so the tests of this fixture
        // need no check of their own for the level.
        if (!std::filesystem::exists(ShippedLevel))
            GTEST_SKIP() << "no shipped level";
        original = LowTableFile();
        // The table has to be in place before the probe, which plays the map stored in it.
        WriteBytes(dir.File("SFeld.dat"), EncodeDataFile(original));
        ASSERT_NO_FATAL_FAILURE(
            WriteCycleScript(dir, "play.keys", GameScript(), "Space", gameOver));
    }

    // Plays cycle.keys to 400 frames past the game over, 370 past the key that leaves it. `env`
    // goes in front of the command and may also hold a wrapper such as strace. Each call writes
    // list.bmp anew, so a test that compares two runs must read the first picture before the
    // second run.
    GameRun PlayCycle(const std::string& trace, const std::string& env = "",
                      const std::string& binary = VOKRA_BINARY)
    {
        return RunGame(dir,
                       {"--headless", "--frames", std::to_string(gameOver + 400), "--seed", "4242",
                        "--data", dir.File("SFeld.dat"), "--keys", dir.File("cycle.keys"),
                        "--trace", dir.File(trace), "--screenshot", dir.File("list.bmp")},
                       env, binary);
    }

    // Files in the directory other than the ones the tests themselves write.
    size_t TemporaryFiles() const
    {
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            const std::string name = entry.path().filename().string();
            // Leftovers are known by name alone: "tmp" anywhere in it or ".vokra-" at its start,
            // each counted once. A test that gives a file of its own such a name spoils the count,
            // and folders below this one are not searched.
            count += name.find("tmp") != std::string::npos || name.rfind(".vokra-", 0) == 0;
        }
        return count;
    }

    TempDir dir;
    // The table as SetUp wrote it. Tests build what they expect from it, so it must stay as it is;
    // a test that enters a score does so in a copy.
    DataFile original;
    // The frame of the probe's game over, valid for any run with the same seed, level and
    // steering. It is -1 until the probe has found it.
    long gameOver = -1;
};

TEST_F(GameCycle, TheScoreEntersTheTableAndTheRestOfTheFileIsUnchanged)
{
    const GameRun run = PlayCycle("trace.txt");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string trace = ReadText(dir.File("trace.txt"));
    const auto states = StateLines(trace);
    // The four states are name entry, play, game over and list. That the third begins in the very
    // frame the probe found shows that the added key changed nothing before it.
    ASSERT_EQ(states.size(), 4u);
    EXPECT_EQ(states[2], "state " + std::to_string(gameOver) + " 3");
    EXPECT_EQ(states[3], "state " + std::to_string(gameOver + 30) + " 0");

    const int score = LastScore(trace);
    ASSERT_GT(score, 10) << "the ghosts only move after the eleventh pellet";
    // The expected file is worked out here, from the original table and EnterScore, and compared
    // byte for byte. A save that touched the map or any other field would show up as well as a
    // wrong place in the table.
    DataFile expected = original;
    EnterScore(expected.highscores, score, "zed"); // typed without Shift
    const std::vector<uint8_t> written = ReadBytes(dir.File("SFeld.dat"));
    const std::vector<uint8_t> wanted = EncodeDataFile(expected);
    // std::mismatch reads as many bytes of the second range as the first one has, so a shorter
    // `wanted` would be read past its end.
    ASSERT_EQ(written.size(), wanted.size());
    const auto differ = std::mismatch(written.begin(), written.end(), wanted.begin());
    EXPECT_TRUE(differ.first == written.end())
        << "first difference at byte " << (differ.first - written.begin()) << " (score " << score
        << ")";
}

std::unique_ptr<Surface> Picture(int id)
{
    const Resource res = FindResource(id);
    return DecodePicture(res.data, res.size);
}

TEST_F(GameCycle, ThePlayerIsShownInTheMiddleOfTheViewBesideTheSidebar)
{
    // Mid-game, before any ghost has come near enough to cover the player.
    const GameRun run = RunGame(dir, {"--headless", "--frames", "200", "--seed", "4242", "--data",
                                      dir.File("SFeld.dat"), "--keys", dir.File("play.keys"),
                                      "--screenshot", dir.File("play.bmp")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> bytes = ReadBytes(dir.File("play.bmp"));
    const auto shot = DecodeBmp(bytes.data(), bytes.size());
    const auto sheet = Picture(ResTileSheet);
    const auto sidebar = Picture(ResSidebar);
    ASSERT_TRUE(shot && sheet && sidebar);

    // One of the 28 player pictures (cells 0..27 along the sheet's top row) stands at
    // (290, 290), drawn with its colour key.
    const uint16_t key = sheet->PixelAt(0, 0);
    // Compares a sheet cell with the screen pixel by pixel; frame 3, for example, covers x 30 to
    // 39 of the sheet. Pixels in the key colour are transparent and skipped, as the map shows
    // through there. The view ends at x 600, where the sidebar begins, so a cell 10 pixels wide at
    // 290 reaches just to its middle, 300.
    auto playerFrameAt = [&](int frame) {
        const int cx = frame * 10, cy = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const uint16_t p = sheet->PixelAt(cx + x, cy + y);
                if (p != key && shot->PixelAt(290 + x, 290 + y) != p)
                    return false;
            }
        return true;
    };
    // Exactly one picture must fit. None means that the player stands elsewhere or is covered, for
    // instance by a ghost; that is why the run stops at frame 200, early in the game.
    int shown = 0;
    for (int frame = 0; frame < 28; ++frame)
        shown += playerFrameAt(frame);
    EXPECT_EQ(shown, 1);

    // The sidebar above the score is the sidebar picture as it stands.
    int differing = 0;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 200; ++x)
            differing += shot->PixelAt(600 + x, y) != sidebar->PixelAt(x, y);
    EXPECT_EQ(differing, 0);

    // The radar shows the ghosts as red dots in its field.
    int dots = 0;
    // Counts pure red pixels in the 200 x 200 field at the bottom right. The trace has 40 ghosts,
    // but 20 dots of 4 pixels are enough, so dots lying on one another do not fail the test.
    for (int y = 400; y < 600; ++y)
        for (int x = 600; x < 800; ++x)
            dots += shot->PixelAt(x, y) == Rgb565(255, 0, 0);
    EXPECT_GE(dots, 4 * 20) << "fewer than twenty 2 x 2 ghost dots";
}

TEST_F(GameCycle, ThePlayerEatsAndTheGhostsWaitForTheEleventhPellet)
{
    // Reads the trace the probe left in SetUp; the test needs no run of its own.
    const std::vector<TickLine> ticks = TickLines(ReadText(dir.File("probe.txt")));
    ASSERT_GT(ticks.size(), 100u);
    // Three spaces for each of the 40 ghosts, 120 in all, in the last tick: no ghost is missing at
    // the end of the game.
    EXPECT_EQ(std::count(ticks.back().ghosts.begin(), ticks.back().ghosts.end(), ' '), 40 * 3);
    bool moved = false;
    // Begins at 1 because each tick is compared with the one before. `moved` stays true once the
    // view has left its first position, even if the player comes back to it.
    for (size_t i = 1; i < ticks.size(); ++i) {
        moved = moved || ticks[i].vx != ticks[0].vx || ticks[i].vy != ticks[0].vy;
        EXPECT_GE(ticks[i].score, ticks[i - 1].score);
        // A tick steps the ghosts only once the score has passed 10.
        if (ticks[i].score <= 10) {
            EXPECT_EQ(ticks[i].ghosts, ticks[0].ghosts) << "tick " << i + 1;
        }
    }
    EXPECT_TRUE(moved);
    const auto firstStep = std::find_if(
        ticks.begin(), ticks.end(), [&](const TickLine& t) { return t.ghosts != ticks[0].ghosts; });
    // firstStep is read in the next line, which must not happen when no ghost ever moved.
    ASSERT_NE(firstStep, ticks.end());
    // With a score of 10 the ghosts still stand, so the first tick that shows them elsewhere must
    // have 11, not a later score.
    EXPECT_EQ(firstStep->score, 11);
}

TEST_F(GameCycle, TheSameSeedAndScriptReplayExactly)
{
    // A run enters its score into the table, so the second would start from another file than the
    // first. The bytes are kept here and put back between the two.
    const std::vector<uint8_t> start = ReadBytes(dir.File("SFeld.dat"));
    ASSERT_EQ(PlayCycle("first.txt").status, 0);
    const std::vector<uint8_t> afterFirst = ReadBytes(dir.File("SFeld.dat"));
    // Read now, because the second run writes its screenshot to the same name.
    const std::vector<uint8_t> firstShot = ReadBytes(dir.File("list.bmp"));
    WriteBytes(dir.File("SFeld.dat"), start);
    ASSERT_EQ(PlayCycle("second.txt").status, 0);
    EXPECT_EQ(ReadText(dir.File("first.txt")), ReadText(dir.File("second.txt")));
    EXPECT_EQ(ReadBytes(dir.File("SFeld.dat")), afterFirst);
    EXPECT_EQ(ReadBytes(dir.File("list.bmp")), firstShot);
}

TEST_F(GameCycle, ACrashWhileSavingLeavesTheOldTable)
{
    const std::vector<uint8_t> before = ReadBytes(dir.File("SFeld.dat"));
    const GameRun run = PlayCycle("trace.txt", FileFaults("VOKRA_CRASH_IN_SAVE=1"));
    // Without this the unchanged table below would prove nothing: a run that never came to save
    // would leave it unchanged too.
    EXPECT_EQ(run.status, 86) << "the save was not interrupted";
    EXPECT_EQ(ReadBytes(dir.File("SFeld.dat")), before);
    EXPECT_EQ(TemporaryFiles(), 1u) << "the crash leaves its half-written temporary file";
    // The next start reads the old table and plays on.
    const GameRun next =
        RunGame(dir, {"--headless", "--frames", "10", "--data", dir.File("SFeld.dat")});
    // Ten frames end before any game is played, so this run only reads the table and the leftover
    // stays for the save after it.
    EXPECT_EQ(next.status, 0);
    EXPECT_EQ(next.err.find("damaged"), std::string::npos) << next.err;
    // The next save clears what the dead one left behind.
    ASSERT_EQ(PlayCycle("again.txt").status, 0);
    // A changed table proves that this run did save, so the clearing checked next belongs to a
    // finished save.
    EXPECT_NE(ReadBytes(dir.File("SFeld.dat")), before);
    EXPECT_EQ(TemporaryFiles(), 0u);
}

TEST_F(GameCycle, TheSaveFlushesTheDirectoryAfterTheRename)
{
    const std::string log = dir.File("calls.txt");
    // A trial run on `true`: strace may be absent or, as in many containers, not allowed to trace.
    if (std::system(("strace -o " + Quoted(log) + " true >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "strace cannot trace here";
    // -y names each descriptor's file, so a flush of the directory shows its path. The
    // leak checker of a sanitizer build cannot work under a tracer.
    const GameRun run = PlayCycle(
        "trace.txt", "ASAN_OPTIONS=detect_leaks=0 strace -f -y -e trace=rename,renameat,renameat2,"
                     "fsync,fdatasync -o " +
                         Quoted(log));
    ASSERT_EQ(run.status, 0) << run.err;
    // strace prints paths with symbolic links resolved. Where the temporary directory is reached
    // through a link, its plain name would never match.
    const std::string directory = std::filesystem::canonical(dir.Path()).string();
    bool renamed = false, flushedAfter = false;
    // A flush counts only after a rename that names SFeld.dat, so the order is checked and not
    // just the calls. "sync(" fits both fsync and fdatasync, and the angle brackets around the
    // path admit the directory itself but not a file in it.
    for (const std::string& line : Lines(ReadText(log))) {
        if (line.find("rename") != std::string::npos && line.find("SFeld.dat") != std::string::npos)
            renamed = true;
        else if (renamed && line.find("sync(") != std::string::npos &&
                 line.find("<" + directory + ">") != std::string::npos)
            flushedAfter = true;
    }
    EXPECT_TRUE(renamed) << "no save was traced";
    EXPECT_TRUE(flushedAfter) << "the directory was not flushed after the rename";
}

TEST_F(GameCycle, AFileThePlayerMayNotReadIsNamedAndKept)
{
    const std::string path = dir.File("SFeld.dat");
    const std::vector<uint8_t> before = ReadBytes(path);
    std::filesystem::permissions(path, std::filesystem::perms::none);
    // The folder and all in it go to the user the game runs as, so nothing but the table's own
    // mode keeps the game from reading it.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ASSERT_TRUE(GiveToNobody(entry.path().string()));
    ASSERT_TRUE(GiveToNobody(dir.Path()));
    // Root may read any file: the game runs as an ordinary user.
    const GameRun run = PlayCycle("trace.txt", AsOrdinaryUser());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("cannot read " + path), std::string::npos) << run.err;
    // The mode is still empty, so the game neither opened the file up nor put a new one in its
    // place.
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms::none);
    EXPECT_EQ(ReadBytes(path), before);
}

// The game copied into an install tree under dir/prefix, with the low table as its
// installed level; returns the path of the copy.
std::string InstallCopy(const TempDir& dir)
{
    const std::string bin = dir.File("prefix/bin");
    // VOKRA_INSTALLED_LEVEL is a path relative to the folder of the executable. That folder is
    // made first, as a path that climbs out of it with ".." can be followed only once it exists.
    const std::string level = bin + "/" + VOKRA_INSTALLED_LEVEL;
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(std::filesystem::path(level).parent_path());
    std::filesystem::copy_file(GameBinary(), bin + "/vokra");
    std::filesystem::copy_file(dir.File("SFeld.dat"), level);
    return bin + "/vokra";
}

// Every file and folder under `root`, with its bytes.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Tree(const std::string& root)
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> tree;
    // Folders are listed with no bytes, so a folder added to the tree shows up as a change even
    // when it is empty. Modes and times are not compared.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        tree.emplace_back(entry.path().string(), entry.is_regular_file()
                                                     ? ReadBytes(entry.path().string())
                                                     : std::vector<uint8_t>{});
    // A directory is walked in no particular order; without sorting, two lists of the same tree
    // could differ.
    std::sort(tree.begin(), tree.end());
    return tree;
}

// How many pixels of the notice's line on the highscore list differ from the backdrop.
int NoticePixels(const std::string& shotPath)
{
    const std::vector<uint8_t> bytes = ReadBytes(shotPath);
    const auto shot = DecodeBmp(bytes.data(), bytes.size());
    const auto backdrop = Picture(ResBackdrop);
    // -1 fails both ways the tests use the count, equal to 0 and above 100, so an unreadable
    // screenshot never passes for a missing or a shown notice.
    if (!shot || !backdrop)
        return -1;
    int differing = 0;
    // Twenty rows, 247 to 266, over the whole width. Without a notice they must be bare backdrop,
    // so anything else drawn into them would be counted as one.
    for (int y = 247; y < 267; ++y)
        for (int x = 0; x < 800; ++x)
            differing += shot->PixelAt(x, y) != backdrop->PixelAt(x, y);
    return differing;
}

TEST_F(GameCycle, AnInstalledGameSavesPerUserAndNeverWritesItsOwnTree)
{
    const std::string game = InstallCopy(dir);
    const std::string prefix = dir.File("prefix");
    // The tree as it is before the game first runs from it; it is compared with the tree after
    // play.
    const auto installed = Tree(prefix);
    const std::string xdg = dir.File("xdg");
    // Only the top folder changes hands: the player can create the data folder in it, while the
    // files under prefix keep their owner.
    ASSERT_TRUE(GiveToNobody(dir.Path()));
    // As an ordinary user, to whom the install tree is read-only.
    const std::string env = "XDG_DATA_HOME=" + Quoted(xdg) + " " + AsOrdinaryUser();
    const GameRun where = RunGame(dir, {"--print-data-path"}, env, game);
    EXPECT_EQ(where.status, 0);
    // The path is printed although the folder does not exist yet, and nothing else may be printed
    // with it.
    EXPECT_EQ(where.out, xdg + "/vokra/SFeld.dat\n");

    // A key script saves into the table it names; this one names the per-user table.
    const GameRun run = RunGame(dir,
                                {"--headless", "--frames", std::to_string(gameOver + 100), "--seed",
                                 "4242", "--keys", dir.File("cycle.keys"), "--screenshot",
                                 dir.File("installed.bmp"), "--data", xdg + "/vokra/SFeld.dat"},
                                env, game);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Tree(prefix), installed) << "the install tree is never written";
    DataFile saved;
    std::string message;
    ASSERT_EQ(DecodeDataFile(ReadBytes(xdg + "/vokra/SFeld.dat"), saved, message),
              DataFileStatus::Ok)
        << message;
    // The table named by --data did not exist before this run, so the same tiles show that it was
    // begun from the installed level and not from the default map.
    EXPECT_EQ(saved.tiles, original.tiles);
    EXPECT_NE(EncodeDataFile(saved), EncodeDataFile(original)) << "the score was entered";
    // The game creates the folder itself, and it must be open to its owner alone.
    EXPECT_EQ(std::filesystem::status(xdg + "/vokra").permissions(),
              std::filesystem::perms::owner_all);
    // The picture is taken 100 frames after the game over, the same moment at which
    // AFailedSaveIsShownOnTheHighscoreListForAFewSeconds does see a notice.
    EXPECT_EQ(NoticePixels(dir.File("installed.bmp")), 0) << "no notice after a good save";
}

TEST_F(GameCycle, AKeyScriptOrReplayPlaysOnACopyUnlessTheTableIsNamed)
{
    // Installed, with a fresh per-user folder; and a portable copy with its table beside it.
    const std::string game = InstallCopy(dir);
    const std::string xdg = dir.File("xdg");
    const std::string env = "XDG_DATA_HOME=" + Quoted(xdg);
    std::filesystem::create_directories(dir.File("portable"));
    std::filesystem::copy_file(GameBinary(), dir.File("portable/vokra"));
    std::filesystem::copy_file(dir.File("SFeld.dat"), dir.File("portable/SFeld.dat"));
    // --verify takes a plain key script too, so the same cycle serves for all three cases under
    // another name.
    std::filesystem::copy_file(dir.File("cycle.keys"), dir.File("verify.vrec"));
    const std::string frames = std::to_string(gameOver + 100);
    // None of these names a table with --data: an installed and a portable game with a key script,
    // and an installed one with --verify.
    const struct
    {
        std::string binary;
        std::vector<std::string> args;
    } cases[] = {
        {game,
         {"--headless", "--frames", frames, "--seed", "4242", "--keys", dir.File("cycle.keys")}},
        {dir.File("portable/vokra"),
         {"--headless", "--frames", frames, "--seed", "4242", "--keys", dir.File("cycle.keys")}},
        {game, {"--frames", frames, "--seed", "4242", "--verify", dir.File("verify.vrec")}},
    };
    const auto installed = Tree(dir.File("prefix"));
    for (const auto& c : cases) {
        const GameRun run = RunGame(dir, c.args, env, c.binary);
        ASSERT_EQ(run.status, 0) << c.binary << " " << c.args.back() << "\n" << run.err;
        // Checked after each case, so that the one that wrote something is named. For the
        // installed game the per-user table must not even be created.
        EXPECT_FALSE(std::filesystem::exists(xdg + "/vokra/SFeld.dat")) << c.binary;
        EXPECT_EQ(ReadBytes(dir.File("portable/SFeld.dat")), EncodeDataFile(original)) << c.binary;
        EXPECT_EQ(Tree(dir.File("prefix")), installed) << c.binary;
    }
    // Named with --data, the table is the one played and saved.
    const GameRun named =
        RunGame(dir,
                {"--headless", "--frames", frames, "--seed", "4242", "--keys",
                 dir.File("cycle.keys"), "--data", dir.File("portable/SFeld.dat")},
                env, dir.File("portable/vokra"));
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_NE(ReadBytes(dir.File("portable/SFeld.dat")), EncodeDataFile(original));
}

TEST_F(GameCycle, AFailedSaveIsShownOnTheHighscoreListForAFewSeconds)
{
    const std::string game = InstallCopy(dir);
    // A file where the per-user folder should be: the save cannot create it.
    WriteText(dir.File("blocker"), "not a folder");
    // Nothing can be created below a plain file, not even by root, so the save fails whoever runs
    // the test. A read-only folder would not stop root.
    const std::string env = "XDG_DATA_HOME=" + Quoted(dir.File("blocker"));
    // Frames after the game over. The list returns at 30, so the pictures are taken 70 and 400
    // frames into it: the first must show the notice, the second must not. Each value is a whole
    // run of its own with its own failed save.
    for (const long after : {100L, 30L + 400L}) {
        const std::string shot = dir.File("after" + std::to_string(after) + ".bmp");
        const GameRun run =
            RunGame(dir,
                    {"--headless", "--frames", std::to_string(gameOver + after), "--seed", "4242",
                     "--keys", dir.File("cycle.keys"), "--screenshot", shot, "--data",
                     dir.File("blocker/vokra/SFeld.dat")},
                    env, game);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("cannot save the highscores"), std::string::npos) << run.err;
        if (after == 100)
            EXPECT_GT(NoticePixels(shot), 100) << "the notice is shown after the game";
        else
            EXPECT_EQ(NoticePixels(shot), 0) << "and gone after a few seconds";
    }
    // The failed save must not clear its way by replacing the file that blocks it.
    EXPECT_EQ(ReadText(dir.File("blocker")), "not a folder");
}

TEST_F(GameCycle, TheSaveKeepsTheFilesModeAndTakesAnyNameThatCanBeRead)
{
    using std::filesystem::perms;
    // Modes 0600 and 0660 would be lost if the save put a new file with default rights in place.
    // The last name is 251 + 4 = 255 bytes, the longest that common Linux file systems take, so a
    // temporary name made by adding to it could not be created.
    const struct
    {
        std::string name;
        perms mode;
    } cases[] = {
        {"private.dat", perms::owner_read | perms::owner_write},
        {"shared.dat",
         perms::owner_read | perms::owner_write | perms::group_read | perms::group_write},
        {std::string(251, 'n') + ".dat", perms::owner_read | perms::owner_write}, // 255 bytes
    };
    for (const auto& c : cases) {
        const std::string path = dir.File(c.name);
        std::filesystem::copy_file(dir.File("SFeld.dat"), path);
        std::filesystem::permissions(path, c.mode);
        const GameRun run =
            RunGame(dir, {"--headless", "--frames", std::to_string(gameOver + 100), "--seed",
                          "4242", "--data", path, "--keys", dir.File("cycle.keys")});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("cannot save"), std::string::npos) << run.err;
        // The mode below would also be right on a file nobody touched, so the save is proved
        // first. The message gives the length of the name, as one of them is 255 letters long.
        EXPECT_NE(ReadBytes(path), EncodeDataFile(original)) << c.name.size() << ": not saved";
        EXPECT_EQ(std::filesystem::status(path).permissions(), c.mode) << c.name.size();
    }
}

TEST_F(GameCycle, AFileThePlayerMayNotWriteIsNeverReplaced)
{
    using std::filesystem::perms;
    // The folder is the player's, so the rename would work; the file itself is not.
    const struct
    {
        // The two ways of not being allowed to write: the player's own file marked read-only, and
        // a file of root's that the player can read only through its group.
        const char* name;
        perms mode;
        bool playersOwn; // else root's, shared with the player's group for reading
    } cases[] = {
        {"own-read-only.dat", perms::owner_read | perms::group_read | perms::others_read, true},
        {"group-read.dat", perms::owner_read | perms::owner_write | perms::group_read, false},
    };
    ASSERT_TRUE(GiveToNobody(dir.Path()));
    for (const auto& c : cases) {
        if (!c.playersOwn && !RunningAsRoot())
            continue; // needs a file of another user
        const std::string path = dir.File(c.name);
        std::filesystem::copy_file(dir.File("SFeld.dat"), path);
        if (c.playersOwn)
            ASSERT_TRUE(GiveToNobody(path));
        else
            ASSERT_TRUE(SetGroup(path, NobodyId));
        std::filesystem::permissions(path, c.mode);
        // Taken before the run, to compare with afterwards: a file replaced by the player's own
        // could come back with another group even where its bytes are the same.
        const unsigned group = GroupOf(path);
        const std::string shot = dir.File(std::string(c.name) + ".bmp");
        const GameRun run =
            RunGame(dir,
                    {"--headless", "--frames", std::to_string(gameOver + 100), "--seed", "4242",
                     "--data", path, "--keys", dir.File("cycle.keys"), "--screenshot", shot},
                    AsOrdinaryUser());
        ASSERT_EQ(run.status, 0) << run.err;
        // The game itself ends well; the refusal shows only in this message and in the notice on
        // the list.
        EXPECT_NE(run.err.find("cannot save the highscores: you may not write"), std::string::npos)
            << c.name << ": " << run.err;
        EXPECT_EQ(ReadBytes(path), EncodeDataFile(original)) << c.name;
        EXPECT_EQ(std::filesystem::status(path).permissions(), c.mode) << c.name;
        EXPECT_EQ(GroupOf(path), group) << c.name;
        EXPECT_GT(NoticePixels(shot), 100) << c.name << ": the player is told on screen";
    }
}

TEST_F(GameCycle, TheShippedGameHasNoCrashHook)
{
    // The variable is set without the preloaded faults of the crash test. The game has to ignore
    // it: it ends with 0, saves the score and leaves no temporary file.
    const GameRun run = PlayCycle("trace.txt", "VOKRA_TEST_CRASH_IN_SAVE=1");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(ReadBytes(dir.File("SFeld.dat")), EncodeDataFile(original)) << "the score is saved";
    EXPECT_EQ(TemporaryFiles(), 0u);
}

TEST_F(GameCycle, ADamagedTableFallsBackToTheLevelItWasMadeFrom)
{
    // The page's table beside its shipped level: --data with --level. (Per user beside an
    // installed level it is the same rule, tests/world/world_test.cpp.)
    const std::string table = dir.File("table.dat");
    WriteText(table, "not a table");
    // --data names the damaged table and --level the map to fall back on. The score must still go
    // into the table, and the level must stay as it was.
    const GameRun run = RunGame(dir, {"--headless", "--frames", std::to_string(gameOver + 100),
                                      "--seed", "4242", "--data", table, "--level",
                                      dir.File("SFeld.dat"), "--keys", dir.File("cycle.keys")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("playing the level " + dir.File("SFeld.dat")), std::string::npos)
        << run.err;
    DataFile saved;
    std::string message;
    ASSERT_EQ(DecodeDataFile(ReadBytes(table), saved, message), DataFileStatus::Ok) << message;
    EXPECT_EQ(saved.tiles, original.tiles) << "the default map was played";
    EXPECT_NE(EncodeDataFile(saved), EncodeDataFile(original)) << "the score was entered";
    // The unreadable table is kept under a name of its own, so the new one does not destroy what
    // was in it.
    EXPECT_EQ(ReadText(table + ".damaged"), "not a table");
    EXPECT_EQ(ReadBytes(dir.File("SFeld.dat")), EncodeDataFile(original))
        << "the level is only read";
}

TEST(ShippedBinaries, HoldNoTestHook)
{
    // The faults the tests need are preloaded (tests/support/file_faults.c); nothing of
    // them is in what is installed.
    for (const std::string& binary : {GameBinary(), std::string(VOKRA_MAP_BINARY)}) {
        const std::vector<uint8_t> bytes = ReadBytes(binary);
        // A file that cannot be read gives no bytes and so would hold no hook either; the size
        // shows that a real program was searched.
        ASSERT_GT(bytes.size(), 10000u) << binary;
        // Built from both ends of the buffer, the string keeps the zero bytes of the program.
        // Built from a plain pointer it would stop at the first one.
        const std::string text(bytes.begin(), bytes.end());
        for (const char* hook : {"FaultForTests", "replaceFault", "VOKRA_TEST_CRASH"})
            EXPECT_EQ(text.find(hook), std::string::npos) << binary << " holds " << hook;
    }
}

TEST_F(GameCycle, TwoGamesSavingIntoOneTableAtOnceKeepEveryScore)
{
    // Two games at a time, each with a name of its own, on one table; every open and
    // rename of the table takes 150 ms longer, so that each pair's saves overlap.
    constexpr int Rounds = 4;
    const std::string script = ReadText(dir.File("cycle.keys"));
    // Returns the cycle with the first two letters of the name replaced and the D kept. The space
    // and the line end around the letter make sure that only a whole key name matches, in the
    // "down" and the "up" line alike. `first` must not be E, or the second replacement would
    // change it again.
    auto named = [&](char first, char second) {
        std::string s = script;
        for (const auto& [from, to] :
             {std::pair<std::string, std::string>{" Z\n", {' ', first, '\n'}},
              {" E\n", {' ', second, '\n'}}})
            for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
                s.replace(at, from.size(), to);
        return s;
    };
    std::vector<std::string> names;
    std::string command;
    // Four rounds with two players each give eight names. The steering and the seed are the same
    // in all, so gameOver holds for each; their scores are equal too, and the low table has to
    // have room for all of them.
    for (int round = 0; round < Rounds; ++round) {
        for (const char player : {'Q', 'W'}) {
            const char second = static_cast<char>('A' + round);
            const std::string keys = dir.File(std::string("run") + player + second + ".keys");
            WriteText(keys, named(player, second));
            // Adding 32 turns an ASCII capital into its small letter, as the name is typed without
            // Shift. Player Q in round 1 presses Q, B, D and must appear as "qbd".
            names.push_back(std::string{char(player + 32), char(second + 32), 'd'});
            // Each game is started in the background with "&", and the "wait" after the inner loop
            // holds the next pair back until both have ended.
            command += FileFaults("VOKRA_SLOW_FILE=SFeld.dat VOKRA_SLOW_MS=150") + " " +
                       Quoted(GameBinary()) + " --headless --frames " +
                       std::to_string(gameOver + 100) + " --seed 4242 --data " +
                       Quoted(dir.File("SFeld.dat")) + " --keys " + Quoted(keys) + " 2>>" +
                       Quoted(dir.File("both.err")) + " & ";
        }
        command += "wait; ";
    }
    // A shell's "wait" without a process number gives 0 however the games ended, so this checks
    // only that the commands ran. The names in the table and the text in both.err tell how the
    // games fared.
    ASSERT_EQ(ExitStatusOf(std::system(command.c_str())), 0);
    DataFile saved;
    std::string message;
    ASSERT_EQ(DecodeDataFile(ReadBytes(dir.File("SFeld.dat")), saved, message), DataFileStatus::Ok);
    for (const std::string& name : names) {
        const bool kept = std::any_of(saved.highscores.begin(), saved.highscores.end(),
                                      [&](const HighscoreEntry& e) { return e.Name() == name; });
        EXPECT_TRUE(kept) << name << " was lost; the games said:\n"
                          << ReadText(dir.File("both.err"));
    }
    EXPECT_EQ(saved.tiles, original.tiles);
}

TEST_F(GameCycle, AReadErrorAtTheGameOverRefusesTheSaveAndSaysSo)
{
    // The table reads at the start and at the name entry, then fails at the game over.
    const std::string shot = dir.File("list.bmp");
    const GameRun run = RunGame(dir,
                                {"--headless", "--frames", std::to_string(gameOver + 100), "--seed",
                                 "4242", "--data", dir.File("SFeld.dat"), "--keys",
                                 dir.File("cycle.keys"), "--screenshot", shot},
                                FileFaults("VOKRA_FAIL_READ=SFeld.dat VOKRA_FAIL_READ_AFTER=2"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("could not be read again at the game over"), std::string::npos)
        << run.err;
    // The save must be given up, not made from what the game remembers: another game may have
    // entered scores since the last good read, and those would be lost.
    EXPECT_EQ(ReadBytes(dir.File("SFeld.dat")), EncodeDataFile(original));
    EXPECT_GT(NoticePixels(shot), 100) << "the player is told on screen";
}

// A whole game cycle with the pad alone: A on the list, the name picked letter by letter,
// Start to play, D-pad and stick to steer, Start after game over.
std::string PadGameScript()
{
    // The 9 is put in and taken out again on the way, so the name BB in the table shows that
    // correcting works with the pad as well as picking.
    std::string s = "5 down Pad A\n7 up Pad A\n";
    s += "20 down Pad Up\n22 up Pad Up\n30 down Pad A\n32 up Pad A\n";         // B
    s += "40 down Pad Down\n42 up Pad Down\n44 stick 0 32767\n46 stick 0 0\n"; // space, 9
    s += "50 down Pad Right\n52 up Pad Right\n";                               // B9
    s += "60 down Pad Up\n62 up Pad Up\n64 down Pad Left\n66 up Pad Left\n";   // B
    s += "70 down Pad A\n72 up Pad A\n";                                       // BB
    s += "80 down Pad Start\n82 up Pad Start\n";
    const char* dpad[] = {"Pad Right", "Pad Left", "Pad Right", "Pad Left"};
    // The second number is the height of the stick, positive downwards. Together with `dpad` this
    // gives right, down, left, up, right, up, left, down, the same turns as GameScript; 30000
    // shows that a push short of the full 32767 steers too.
    const char* stick[] = {"0 32767", "0 -32768", "0 -30000", "0 30000"};
    long frame = 90;
    for (int lap = 0; lap < 24; ++lap) {
        const int turn = lap % 4;
        s += std::to_string(frame) + " down " + dpad[turn] + "\n";
        frame += 70;
        s += std::to_string(frame) + " up " + dpad[turn] + "\n";
        // The stick takes over in the frame the D-pad is let go and is centred in the frame of the
        // next press, so the two never pull at once. 24 laps of 140 frames end at frame 3450.
        s += std::to_string(frame) + " stick " + stick[turn] + "\n";
        frame += 70;
        s += std::to_string(frame) + " stick 0 0\n";
    }
    return s;
}

TEST(PadGameCycle, PlayedWithThePadAloneTheNamePickedEntersTheTable)
{
    if (!std::filesystem::exists(ShippedLevel))
        GTEST_SKIP() << "no shipped level";
    TempDir dir;
    const DataFile original = LowTableFile();
    WriteBytes(dir.File("SFeld.dat"), EncodeDataFile(original));
    long gameOver = -1;
    // Written out here because the fixture's probe plays the keyboard script. The pad steers at
    // slightly other moments, so its game over has to be found anew.
    ASSERT_NO_FATAL_FAILURE(
        WriteCycleScript(dir, "probe.keys", PadGameScript(), "Pad Start", gameOver));
    const GameRun run = RunGame(dir, {"--headless", "--frames", std::to_string(gameOver + 100),
                                      "--seed", "4242", "--data", dir.File("SFeld.dat"), "--keys",
                                      dir.File("cycle.keys"), "--trace", dir.File("trace.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string trace = ReadText(dir.File("trace.txt"));
    const std::vector<std::string> states = StateLines(trace);
    ASSERT_EQ(states.size(), 4u);
    EXPECT_EQ(states[0], "state 5 1");
    EXPECT_EQ(states[1], "state 80 2");
    EXPECT_EQ(states[3], "state " + std::to_string(gameOver + 30) + " 0");

    const int score = LastScore(trace);
    ASSERT_GT(score, 10) << "the pad did not steer the player to the pellets";
    DataFile expected = original;
    // Were the score too low, the expected table would equal the original and the comparison below
    // would pass without any entry, so that must stop the test. The picked letters are capitals,
    // unlike the typed "zed".
    ASSERT_TRUE(EnterScore(expected.highscores, score, "BB"))
        << "score " << score << " is too low for the table";
    EXPECT_EQ(ReadBytes(dir.File("SFeld.dat")), EncodeDataFile(expected)) << "score " << score;
}

} // namespace
