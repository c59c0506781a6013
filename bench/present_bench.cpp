// Putting one frame on the screen, unpaced: the software framebuffer and the renderer.
// Needs a display (DISPLAY=:99 with Xvfb will do); skipped without one.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/surface.h"
#include "platform/video.h"

namespace {

enum class Change
{
    Everything, // every pixel differs from the frame before, as after a full redraw
    OneRow,     // a scrolling text line, say
};

void PresentFrames(benchmark::State& state, bool accelerated, Change change)
{
    VideoOptions options;
    options.windowed = true;
    options.softwareRenderer = !accelerated;
    options.acceleratedRenderer = accelerated;
    options.paced = false;
    std::unique_ptr<Video> video = CreateSdlVideo(options);
    if (!video || !video->Open(800, 600)) {
        state.SkipWithError("no display to present on");
        return;
    }
    Surface frames[2] = {Surface(800, 600), Surface(800, 600)};
    for (int32_t y = 0; y < 600; ++y) {
        for (int32_t x = 0; x < 800; ++x) {
            const auto p = static_cast<uint16_t>(x * 37 + y * 101);
            frames[0].Row(y)[x] = p;
            frames[1].Row(y)[x] = change == Change::Everything || y == 300 ? p ^ 0xFFFF : p;
        }
    }
    // Shown in turn, each with what differs from the other as its damage.
    const std::vector<RECT> damage = {change == Change::Everything ? RECT{0, 0, 800, 600}
                                                                   : RECT{0, 300, 800, 301}};
    int64_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(video->Present(frames[n & 1], damage));
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
    video->Close();
}

void BM_PresentSoftwareFramebuffer(benchmark::State& state)
{
    PresentFrames(state, false, Change::Everything);
}
void BM_PresentSoftwareFramebufferOneRow(benchmark::State& state)
{
    PresentFrames(state, false, Change::OneRow);
}
void BM_PresentRenderer(benchmark::State& state)
{
    PresentFrames(state, true, Change::Everything);
}

} // namespace

BENCHMARK(BM_PresentSoftwareFramebuffer)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_PresentSoftwareFramebufferOneRow)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_PresentRenderer)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
