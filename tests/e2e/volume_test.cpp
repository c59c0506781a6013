// The volumes as heard: the real game in a window on SDL's dummy video driver, its sound
// written by SDL's disk audio driver, is silent at 0 % (every sample 0) and is heard at
// 50 %, set from the settings file or for one run on the command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "tests/e2e/run_game.h"

namespace {

// The largest sample magnitude the game wrote in 120 frames; -1 when nothing was written
// (no disk driver here).
int Loudest(const TempDir& dir, const std::string& name, const std::vector<std::string>& extra)
{
    const std::string raw = dir.File(name + ".raw");
    std::vector<std::string> args = {"--windowed", "--frames", "120", "--data", dir.File("x.dat")};
    args.insert(args.end(), extra.begin(), extra.end());
    const GameRun run = RunGame(
        dir, args, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + Quoted(raw));
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string samples = ReadText(raw);
    if (samples.size() < 2)
        return -1;
    int loudest = 0;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        const int16_t s = static_cast<int16_t>(static_cast<uint8_t>(samples[i]) |
                                               static_cast<uint8_t>(samples[i + 1]) << 8);
        loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    }
    return loudest;
}

} // namespace

TEST(Volumes, NothingIsHeardAtZeroPerCentAndTheMusicAtFifty)
{
    // Each run plays two paced seconds in a window and mostly waits: the four go at once,
    // each in a folder of its own.
    TempDir quiet;
    WriteText(quiet.File("quiet.ini"), "music = 0\neffects = 0\n");
    const std::vector<std::vector<std::string>> runs = {
        {"--settings", quiet.File("quiet.ini")},
        {"--settings", "none.ini", "--music", "0"},
        {"--settings", "none.ini", "--music", "50"},
        {"--settings", "none.ini"},
    };
    std::vector<TempDir> dirs(runs.size());
    std::vector<std::future<int>> loudest;
    for (size_t i = 0; i < runs.size(); ++i) {
        std::vector<std::string> extra = runs[i];
        if (extra[1] == "none.ini")
            extra[1] = dirs[i].File("none.ini");
        loudest.push_back(std::async(std::launch::async,
                                     [&dirs, i, extra] { return Loudest(dirs[i], "run", extra); }));
    }
    const int fromFile = loudest[0].get();
    const int fromLine = loudest[1].get();
    const int half = loudest[2].get();
    const int full = loudest[3].get();
    if (fromFile < 0)
        GTEST_SKIP() << "no disk audio driver here";
    EXPECT_EQ(fromFile, 0);
    EXPECT_EQ(fromLine, 0);
    std::printf("loudest sample of the start music: 0 %% -> 0, 50 %% -> %d, 100 %% -> %d\n", half,
                full);
    EXPECT_GT(half, 1000);
    EXPECT_GT(full, half);
}
