// The run's outputs (--trace, --screenshot, --record) never land on what the run reads:
// the data file, the key script or recording, or another output, whatever the spelling.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/run_game.h"

namespace {

const std::string ShippedLevel = std::string(VOKRA_SOURCE_DIR) + "/res/SFeld.dat";

TEST(Outputs, AnOutputThatNamesAnInputIsRefusedBeforeAnythingIsWritten)
{
    TempDir dir;
    const std::string data = dir.File("x.dat");
    const std::string keys = dir.File("k.keys");
    std::filesystem::copy_file(ShippedLevel, data);
    WriteText(keys, "5 down A\n7 up A\n");
    std::filesystem::create_symlink(data, dir.File("link.dat"));
    std::filesystem::create_hard_link(data, dir.File("hard.dat"));
    std::filesystem::create_directory(dir.File("sub"));
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    const struct
    {
        std::vector<std::string> args;
        std::string env;
    } cases[] = {
        {{"--headless", "--frames", "5", "--data", data, "--trace", data}, ""},
        {{"--headless", "--frames", "5", "--data", data, "--screenshot", data}, ""},
        {{"--mute", "--frames", "5", "--data", data, "--record", data}, noDisplay},
        {{"--headless", "--frames", "5", "--data", data, "--keys", keys, "--trace", keys}, ""},
        {{"--headless", "--frames", "5", "--data", data, "--trace", dir.File("link.dat")}, ""},
        {{"--headless", "--frames", "5", "--data", data, "--trace", dir.File("hard.dat")}, ""},
        {{"--headless", "--frames", "5", "--data", data, "--trace", dir.File("sub/../x.dat")}, ""},
        {{"--headless", "--frames", "5", "--data", dir.File("link.dat"), "--screenshot", data}, ""},
        {{"--headless", "--frames", "5", "--data", data, "--verify", keys, "--trace", keys}, ""},
        {{"--headless", "--frames", "5", "--data", data, "--trace", dir.File("t.txt"),
          "--screenshot", dir.File("sub/../t.txt")},
         ""},
    };
    const std::vector<uint8_t> level = ReadBytes(data);
    const std::string script = ReadText(keys);
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args)
            line += " " + a;
        const GameRun run = RunGame(dir, c.args, c.env);
        EXPECT_EQ(run.status, 2) << line << "\n" << run.err;
        EXPECT_TRUE(run.err.find("refusing to write over it") != std::string::npos ||
                    run.err.find("are one file") != std::string::npos)
            << line << "\n"
            << run.err;
        EXPECT_EQ(ReadBytes(data), level) << line;
        EXPECT_EQ(ReadText(keys), script) << line;
        EXPECT_FALSE(std::filesystem::exists(dir.File("t.txt"))) << line;
    }
}

} // namespace

namespace {

TEST(Outputs, ATraceThatCannotBeWrittenIsReportedAndTheRunFails)
{
    TempDir dir;
    WriteText(dir.File("play.keys"), "5 down A\n7 up A\n20 down Return\n22 up Return\n"
                                     "30 down Right\n");
    const struct
    {
        std::string trace;
        std::string before; // shell commands before the game
    } cases[] = {
        {"/proc/version", ""},                                 // takes no data
        {dir.File("trace.txt"), "trap '' XFSZ; ulimit -f 8;"}, // a disk that is full
    };
    // A seed of its own: with the calendar's, about one start in sixty puts a ghost on the
    // eater, the game ends before its first tick and the short trace fits the small disk.
    for (const auto& c : cases) {
        const std::string command =
            c.before + " " + LeakSuppressions() + " " + Quoted(GameBinary()) +
            " --headless --seed 1 --frames 600 --data " + Quoted(dir.File("none.dat")) +
            " --keys " + Quoted(dir.File("play.keys")) + " --trace " + Quoted(c.trace) + " 2>" +
            Quoted(dir.File("err.txt"));
        const int status = ExitStatusOf(std::system(("sh -c " + Quoted(command)).c_str()));
        const std::string err = ReadText(dir.File("err.txt"));
        EXPECT_EQ(status, 2) << c.trace << ": " << err;
        EXPECT_NE(err.find("cannot write the trace " + c.trace), std::string::npos)
            << c.trace << ": " << err;
    }
}

} // namespace
