// Verifying a recorded game as the world board does (app/verification.h): the rules
// alone, replayed from the recording. Ticks per second of CPU, and what that makes of
// ten-minute games (30000 ticks of 20 ms) per core-second. The games are the real ones
// of tests/e2e/recordings/long.vrec (fifteen games in ten minutes), each cut out by the
// game's --record-games.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/verification.h"

namespace {

struct Games
{
    std::string level;
    std::vector<std::string> recordings; // the longest first
};

const Games& LongSessionGames()
{
    static const Games games = [] {
        Games g;
        const std::string dir =
            (std::filesystem::temp_directory_path() / "vokra-verification-bench").string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::string recordings = VOKRA_SOURCE_DIR "/tests/e2e/recordings";
        g.level = dir + "/level.dat";
        std::filesystem::copy_file(recordings + "/level.dat", g.level);
        std::filesystem::copy_file(recordings + "/level.dat", dir + "/play.dat");
        const std::string command = std::string("'") + VOKRA_BINARY + "' --headless --keys '" +
                                    recordings + "/long.vrec' --data '" + dir +
                                    "/play.dat' --record-games '" + dir + "/games' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return g;
        for (const auto& e : std::filesystem::directory_iterator(dir + "/games")) {
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            g.recordings.push_back(text.str());
        }
        std::sort(g.recordings.begin(), g.recordings.end(),
                  [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
        return g;
    }();
    return games;
}

void Report(benchmark::State& state, int64_t ticks)
{
    state.counters["ticks/s"] = benchmark::Counter(double(ticks), benchmark::Counter::kIsRate);
    state.counters["10min games/core-s"] =
        benchmark::Counter(double(ticks) / 30000.0, benchmark::Counter::kIsRate);
}

} // namespace

// The longest game of the session, verified again and again.
static void BM_VerifyLongestGame(benchmark::State& state)
{
    const Games& games = LongSessionGames();
    if (games.recordings.empty()) {
        state.SkipWithError("no games recorded (is the game built?)");
        return;
    }
    int64_t ticks = 0;
    for (auto _ : state) {
        const RunVerdict v = VerifyRun(games.recordings.front(), games.level, RunLimits{});
        if (!v.accepted) {
            state.SkipWithError(v.error.c_str());
            return;
        }
        ticks += v.ticks;
    }
    Report(state, ticks);
}
BENCHMARK(BM_VerifyLongestGame)->Unit(benchmark::kMillisecond);

// All fifteen games of the ten-minute session, one after another.
static void BM_VerifyTenMinutesOfGames(benchmark::State& state)
{
    const Games& games = LongSessionGames();
    if (games.recordings.empty()) {
        state.SkipWithError("no games recorded (is the game built?)");
        return;
    }
    int64_t ticks = 0;
    for (auto _ : state)
        for (const std::string& r : games.recordings) {
            const RunVerdict v = VerifyRun(r, games.level, RunLimits{});
            if (!v.accepted) {
                state.SkipWithError(v.error.c_str());
                return;
            }
            ticks += v.ticks;
        }
    Report(state, ticks);
}
BENCHMARK(BM_VerifyTenMinutesOfGames)->Unit(benchmark::kMillisecond);
