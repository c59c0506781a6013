// Putting one frame on the screen, unpaced: the software framebuffer and the renderer.
// Needs a display (DISPLAY=:99 with Xvfb will do); skipped without one.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/surface.h"
#include "platform/video.h"

namespace {

void PresentFrames(benchmark::State& state, bool accelerated)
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
    // A picture that changes every frame, as the game's does.
    Surface frame(800, 600);
    for (int32_t y = 0; y < frame.Height(); ++y) {
        for (int32_t x = 0; x < frame.Width(); ++x)
            frame.Row(y)[x] = static_cast<uint16_t>(x * 37 + y * 101);
    }
    uint16_t shade = 0;
    for (auto _ : state) {
        frame.Row(shade % 600)[shade % 800] = shade;
        ++shade;
        benchmark::DoNotOptimize(video->Present(frame));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    video->Close();
}

void BM_PresentSoftwareFramebuffer(benchmark::State& state)
{
    PresentFrames(state, false);
}
void BM_PresentRenderer(benchmark::State& state)
{
    PresentFrames(state, true);
}

} // namespace

BENCHMARK(BM_PresentSoftwareFramebuffer)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_PresentRenderer)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
