// Putting one frame on the screen, unpaced: the software framebuffer and the renderer,
// in a window at 1x and full screen in each scale mode. Needs a display (Xvfb on a
// 1920 x 1080 screen will do); skipped without one.
//
// SDL's video is started once per kind of display and kept for the whole run: starting
// it again and again, as repetitions would, fails now and then on X ("x11 not
// available"), which would end the run.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "bench/paced.h"
#include "platform/surface.h"
#include "platform/video.h"

namespace {

enum class Change
{
    Everything, // every pixel, as after a full redraw
    View,       // the map view's 600 x 600, as every scrolling frame
    OneRow,     // a scrolling text line, say
};

struct Display
{
    bool accelerated;
    bool fullScreen;
    ScaleMode scale;
    bool operator<(const Display& o) const
    {
        return std::tie(accelerated, fullScreen, scale) <
               std::tie(o.accelerated, o.fullScreen, o.scale);
    }
};

// The display of that kind, opened on first use and kept; null without one.
Video* OpenDisplay(const Display& d)
{
    static std::map<Display, std::unique_ptr<Video>> open;
    auto found = open.find(d);
    if (found != open.end())
        return found->second.get();
    VideoOptions options;
    options.windowed = !d.fullScreen;
    options.softwareRenderer = !d.accelerated;
    options.acceleratedRenderer = d.accelerated;
    options.paced = false;
    options.scale = d.scale;
    std::unique_ptr<Video> video = CreateSdlVideo(options);
    if (video && !video->Open(800, 600))
        video.reset();
    return (open[d] = std::move(video)).get();
}

void PresentFrames(benchmark::State& state, Display display, Change change, bool paced)
{
    Video* video = OpenDisplay(display);
    if (video == nullptr) {
        state.SkipWithError("no display to present on");
        return;
    }
    Surface frames[2] = {Surface(800, 600), Surface(800, 600)};
    for (int32_t y = 0; y < 600; ++y) {
        for (int32_t x = 0; x < 800; ++x) {
            const auto p = static_cast<uint16_t>(x * 37 + y * 101);
            frames[0].Row(y)[x] = p;
            frames[1].Row(y)[x] = p ^ 0xFFFF;
        }
    }
    video->Present(frames[1]); // the first frame sends everything and lays out
    const std::vector<Rect> damage = {change == Change::Everything ? Rect{0, 0, 800, 600}
                                      : change == Change::View     ? Rect{0, 0, 600, 600}
                                                                   : Rect{0, 300, 800, 301}};
    int64_t n = 0;
    for (auto _ : state) {
        if (paced)
            PauseAsBetweenFrames(state);
        benchmark::DoNotOptimize(video->Present(frames[n & 1], damage));
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
}

constexpr Display Window{false, false, ScaleMode::Fit};
constexpr Display FullFit{false, true, ScaleMode::Fit};
constexpr Display FullInteger{false, true, ScaleMode::Integer};
constexpr Display FullStretch{false, true, ScaleMode::Stretch};
constexpr Display Renderer{true, false, ScaleMode::Fit};

} // namespace

#define PRESENT_BENCHMARK(name, ...)                                                               \
    BENCHMARK_CAPTURE(PresentFrames, name, __VA_ARGS__)                                            \
        ->Unit(benchmark::kMicrosecond)                                                            \
        ->MeasureProcessCPUTime()                                                                  \
        ->UseRealTime()

PRESENT_BENCHMARK(software_window_everything, Window, Change::Everything, false);
PRESENT_BENCHMARK(software_window_view, Window, Change::View, false);
PRESENT_BENCHMARK(software_window_one_row, Window, Change::OneRow, false);
PRESENT_BENCHMARK(software_window_view_paced, Window, Change::View, true)->Iterations(300);
PRESENT_BENCHMARK(software_full_fit_view, FullFit, Change::View, false);
PRESENT_BENCHMARK(software_full_integer_view, FullInteger, Change::View, false);
PRESENT_BENCHMARK(software_full_stretch_view, FullStretch, Change::View, false);
PRESENT_BENCHMARK(software_full_fit_view_paced, FullFit, Change::View, true)->Iterations(300);
PRESENT_BENCHMARK(renderer_window_everything, Renderer, Change::Everything, false);
