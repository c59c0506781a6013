// Loading and saving the data file: every game cycle reads it twice.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "world/data_file.h"
#include "world/world.h"

static void BM_DataFileRoundTrip(benchmark::State& state)
{
    World world;
    world.Reset(200, 200);
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        bytes = EncodeDataFile(world.ToDataFile());
        DataFile back;
        std::string message;
        benchmark::DoNotOptimize(DecodeDataFile(bytes, back, message));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_DataFileRoundTrip);
