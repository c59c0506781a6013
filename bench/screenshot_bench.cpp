// The screenshot key: what the frame pays (a copy of the presented frame) and what the
// worker thread does after it (the PNG encoding).
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/png.h"

namespace {

Surface Frame()
{
    Surface frame(800, 600);
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x)
            frame.Row(y)[x] = static_cast<uint16_t>(x * 977 + y * 31);
    return frame;
}

void BM_ScreenshotCopyInTheFrame(benchmark::State& state)
{
    const Surface frame = Frame();
    for (auto _ : state)
        benchmark::DoNotOptimize(std::make_shared<Surface>(frame));
}
BENCHMARK(BM_ScreenshotCopyInTheFrame)->Unit(benchmark::kMicrosecond);

void BM_ScreenshotPngOnTheWorker(benchmark::State& state)
{
    const Surface frame = Frame();
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodePng(frame));
}
BENCHMARK(BM_ScreenshotPngOnTheWorker)->Unit(benchmark::kMillisecond);

} // namespace
