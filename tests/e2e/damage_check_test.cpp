// The damage of every frame, proved over whole game cycles: with VOKRA_DAMAGE_CHECK=1 the
// game compares what its window would show (each frame's damaged rectangles laid over
// the frame before) with the frame drawn whole, and names every frame where they differ.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/run_game.h"

namespace {

const std::string ShippedLevel = std::string(VOKRA_SOURCE_DIR) + "/res/SFeld.dat";

std::string Press(long frame, const std::string& key)
{
    return std::to_string(frame) + " down " + key + "\n" + std::to_string(frame + 2) + " up " +
           key + "\n";
}

// Runs `laps` squares from `frame` on; F10 opens and closes the menu on the way. Returns
// the frame after the last lap.
long RunSquares(std::string& s, long frame, int laps)
{
    const char* turns[] = {"Right", "Down", "Left", "Up", "Right", "Up", "Left", "Down"};
    for (int lap = 0; lap < laps; ++lap) {
        for (const char* key : turns) {
            s += std::to_string(frame) + " down " + key + "\n";
            frame += 70;
            s += std::to_string(frame) + " up " + key + "\n";
            frame += 3;
        }
        if (lap == 1) {
            s += Press(frame, "F10") + Press(frame + 20, "F10");
            frame += 30;
        }
    }
    return frame;
}

// Every game cycle is seeded alike (--seed), so the two cycles of a session play the
// same apart as from the start: each is a run of its own, and the runs go in parallel.
struct Cycle
{
    const char* name;
    std::string script;
    long frames;
    bool lost;           // the ghosts catch the player in it
    size_t stateChanges; // at least
};

// The list scrolls, the menu opens over it, a name is typed and corrected, then the
// player runs in squares and stands still until the ghosts catch it (a game over on a
// still view); Space goes back to the list.
Cycle StandingCycle()
{
    std::string s = Press(100, "F10") + Press(130, "Escape");
    s += "300 down Left Shift\n302 down K\n304 up K\n306 up Left Shift\n";
    s += Press(320, "A") + Press(340, "Backspace") + Press(360, "R") + Press(380, "Return");
    long frame = RunSquares(s, 400, 3);
    frame += 2500; // standing still
    s += Press(frame, "Space");
    return {"standing", s, frame + 200, true, 4};
}

// From the list a name is typed and the game ends while the player runs.
Cycle RunningCycle()
{
    std::string s = Press(0, "Q") + Press(30, "Return");
    const long frame = RunSquares(s, 50, 12);
    for (int i = 0; i < 8; ++i)
        s += Press(frame + 100 * i, "Space");
    return {"running", s, frame + 800, true, 4};
}

struct Level
{
    const char* name;
    bool shipped; // false: no data file, the open default map
    // The player's settings the run plays with (the 2x view, the other look, ...).
    std::vector<std::string> settings = {};
};

class DamageCheck : public ::testing::TestWithParam<std::tuple<Level, Cycle>>
{
};

TEST_P(DamageCheck, NoFrameChangesAPixelOutsideItsDamage)
{
    const auto& [level, cycle] = GetParam();
    TempDir dir;
    const std::string data = dir.File("SFeld.dat");
    if (level.shipped) {
        if (!std::filesystem::exists(ShippedLevel))
            GTEST_SKIP() << "no shipped level";
        std::filesystem::copy_file(ShippedLevel, data);
    }
    WriteText(dir.File("cycle.keys"), cycle.script);
    std::vector<std::string> args = {"--headless",
                                     "--frames",
                                     std::to_string(cycle.frames),
                                     "--seed",
                                     "4242",
                                     "--data",
                                     data,
                                     "--keys",
                                     dir.File("cycle.keys"),
                                     "--trace",
                                     dir.File("trace.txt")};
    args.insert(args.end(), level.settings.begin(), level.settings.end());
    const GameRun run = RunGame(dir, args, "VOKRA_DAMAGE_CHECK=1");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("damage check"), std::string::npos) << run.err;
    // The script reached play and the game-over screen.
    const std::string trace = ReadText(dir.File("trace.txt"));
    EXPECT_GE(FirstFrameOfState(trace, 2), 0) << "never played";
    EXPECT_GE(FirstFrameOfState(trace, 3), 0) << "never lost";
    EXPECT_GE(StateLines(trace).size(), cycle.stateChanges) << "the cycle was cut short:\n"
                                                            << trace;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, DamageCheck,
    ::testing::Combine(::testing::Values(Level{"shipped", true}, Level{"open", false},
                                         Level{"shipped_2x_colourblind_still",
                                               true,
                                               {"--view", "2x", "--look", "colour-blind",
                                                "--flashes", "still"}}),
                       ::testing::Values(StandingCycle(), RunningCycle())),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

} // namespace
