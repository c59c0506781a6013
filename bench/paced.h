// What a frame meets in real play at 60 Hz: the game sleeps about 15 ms between frames,
// and other programs (the X server first) have the caches by then. A paced benchmark
// runs that pause between its iterations, outside the measured time.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

// Sleeps 15 ms and walks a buffer larger than the last-level cache, so the next
// iteration starts with cold caches.
inline void PauseAsBetweenFrames(benchmark::State& state)
{
    static std::vector<uint64_t> elsewhere(64u << 20 >> 3, 1); // 64 MB
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    uint64_t sum = 0;
    for (size_t i = 0; i < elsewhere.size(); i += 8) { // a cache line each
        elsewhere[i] += 1;
        sum += elsewhere[i];
    }
    benchmark::DoNotOptimize(sum);
    state.ResumeTiming();
}
