// The damage of every frame, proved over whole game cycles: with VOKRA_DAMAGE_CHECK=1 the
// game compares what its window would show (each frame's damaged rectangles laid over
// the frame before) with the frame drawn whole, and names every frame where they differ.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/run_game.h"

namespace {

const std::string ShippedLevel = std::string(VOKRA_SOURCE_DIR) + "/res/SFeld.dat";

// The list scrolls, the menu opens over it, a name is typed and corrected, then the
// player runs in squares; Space now and then ends a game that is over, and F10 opens the
// menu during play. Every state and every change between them.
std::string CycleScript()
{
    std::string s = "100 down F10\n102 up F10\n130 down Escape\n132 up Escape\n";
    s += "300 down Left Shift\n302 down K\n304 up K\n306 up Left Shift\n";
    s += "320 down A\n322 up A\n340 down Backspace\n342 up Backspace\n";
    s += "360 down R\n362 up R\n380 down Return\n382 up Return\n";
    const char* turns[] = {"Right", "Down", "Left", "Up", "Right", "Up", "Left", "Down"};
    long frame = 400;
    for (int lap = 0; lap < 10; ++lap) {
        for (const char* key : turns) {
            s += std::to_string(frame) + " down " + key + "\n";
            frame += 70;
            s += std::to_string(frame) + " up " + key + "\n";
            frame += 3;
        }
        if (lap == 2)
            s += std::to_string(frame) + " down F10\n" + std::to_string(frame + 2) + " up F10\n" +
                 std::to_string(frame + 20) + " down F10\n" + std::to_string(frame + 22) +
                 " up F10\n";
        s += std::to_string(frame) + " down Space\n" + std::to_string(frame + 2) + " up Space\n";
        frame += 30;
    }
    return s;
}

struct Level
{
    const char* name;
    bool shipped; // false: no data file, the open default map
};

class DamageCheck : public ::testing::TestWithParam<Level>
{
};

TEST_P(DamageCheck, NoFrameChangesAPixelOutsideItsDamage)
{
    TempDir dir;
    const std::string data = dir.File("SFeld.dat");
    if (GetParam().shipped) {
        if (!std::filesystem::exists(ShippedLevel))
            GTEST_SKIP() << "no shipped level";
        std::filesystem::copy_file(ShippedLevel, data);
    }
    WriteText(dir.File("cycle.keys"), CycleScript());
    const GameRun run =
        RunGame(dir,
                {"--headless", "--frames", "6500", "--seed", "4242", "--data", data, "--keys",
                 dir.File("cycle.keys"), "--trace", dir.File("trace.txt")},
                "VOKRA_DAMAGE_CHECK=1");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("damage check"), std::string::npos) << run.err;
    // The script reached play and the game-over screen at least once.
    const std::string trace = ReadText(dir.File("trace.txt"));
    EXPECT_GE(FirstFrameOfState(trace, 2), 0) << "never played";
    EXPECT_GE(FirstFrameOfState(trace, 3), 0) << "never lost";
}

INSTANTIATE_TEST_SUITE_P(Levels, DamageCheck,
                         ::testing::Values(Level{"shipped", true}, Level{"open", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
