// The volumes as heard: the real game in a window on SDL's dummy video driver, its sound
// written by SDL's disk audio driver, is silent at 0 % (every sample 0) and is heard at
// 50 %, set from the settings file or for one run on the command line.
#include <gtest/gtest.h>

#include <cstdlib>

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
    TempDir dir;
    WriteText(dir.File("quiet.ini"), "music = 0\neffects = 0\n");
    const int fromFile = Loudest(dir, "file", {"--settings", dir.File("quiet.ini")});
    if (fromFile < 0)
        GTEST_SKIP() << "no disk audio driver here";
    EXPECT_EQ(fromFile, 0);
    EXPECT_EQ(Loudest(dir, "line", {"--settings", dir.File("none.ini"), "--music", "0"}), 0);
    const int half = Loudest(dir, "half", {"--settings", dir.File("none.ini"), "--music", "50"});
    const int full = Loudest(dir, "full", {"--settings", dir.File("none.ini")});
    std::printf("loudest sample of the start music: 0 %% -> 0, 50 %% -> %d, 100 %% -> %d\n", half,
                full);
    EXPECT_GT(half, 1000);
    EXPECT_GT(full, half);
}
