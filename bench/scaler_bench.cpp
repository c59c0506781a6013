// The sharp scaler per picture pixel, for the map view's square at 1920 x 1080 fit (the
// part of a full-screen frame that changes while the view scrolls), on each path this CPU
// runs, from the frame and from the scrolled view's layer, beside a plain memset of the
// same bytes: the memory floor such a picture cannot go below. Rates are in picture pixels
// per second ("items"), and bytes written.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/picture_scale.h"

namespace {

constexpr int32_t PictureW = 1440, PictureH = 1080; // 800 x 600 fit into 1920 x 1080
// The map view (600 x 600 frame pixels) in the picture.
const Rect ViewInPicture{0, 0, 1080, 1080};

Surface Varied()
{
    Surface s(800, 600);
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x)
            s.Row(y)[x] = static_cast<uint16_t>((x * 2654435761u + y * 40503u) >> 7);
    return s;
}

int64_t Pixels(const Rect& r)
{
    return int64_t(r.right - r.left) * (r.bottom - r.top);
}

void ScaleView(benchmark::State& state, ScalerPath path, Rect area)
{
    if (!CanRunScalerPath(path)) {
        state.SkipWithError("this CPU does not run the path");
        return;
    }
    const Surface frame = Varied();
    SharpScaler scaler(800, 600, PictureW, PictureH, path);
    // A window image as large as a 1080p screen, the picture at its fit place.
    std::vector<uint32_t> window(size_t(1920) * 1080);
    uint32_t* corner = window.data() + 240;
    for (auto _ : state) {
        scaler.Scale(frame, area, corner, 1920, false);
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Pixels(area));
    state.SetBytesProcessed(state.iterations() * Pixels(area) * 4);
}

// The map view scrolled: the scaler reads it from the view's ring (starting inside it, so
// rows wrap) and the pictures over it, as full-screen fit shows a moving view, instead of
// from a frame it was copied into.
void ScaleLayeredView(benchmark::State& state, ScalerPath path)
{
    if (!CanRunScalerPath(path)) {
        state.SkipWithError("this CPU does not run the path");
        return;
    }
    const Surface frame = Varied();
    const Surface ring = Varied();
    Surface sprite(24, 24);
    sprite.Fill(Rgb565(255, 255, 0));
    FrameLayer layer;
    layer.ring = &ring;
    layer.size = 600;
    layer.ringX = 317;
    layer.ringY = 211;
    for (int32_t i = 0; i < 7; ++i) // the eater and the ghosts in view
        layer.pictures.push_back(
            LayerPicture{&sprite, Rect{0, 0, 24, 24}, (i * 137) % 576, (i * 89) % 576, true});
    SharpScaler scaler(800, 600, PictureW, PictureH, path);
    std::vector<uint32_t> window(size_t(1920) * 1080);
    uint32_t* corner = window.data() + 240;
    for (auto _ : state) {
        scaler.Scale(frame, ViewInPicture, corner, 1920, false, &layer);
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Pixels(ViewInPicture));
    state.SetBytesProcessed(state.iterations() * Pixels(ViewInPicture) * 4);
}

// The same bytes written by memset, row by row into the same window image.
void MemsetView(benchmark::State& state, Rect area)
{
    std::vector<uint32_t> window(size_t(1920) * 1080);
    uint32_t* corner = window.data() + 240;
    int value = 0;
    for (auto _ : state) {
        for (int32_t y = area.top; y < area.bottom; ++y)
            std::memset(corner + size_t(y) * 1920 + area.left, value,
                        size_t(area.right - area.left) * 4);
        value ^= 1;
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Pixels(area));
    state.SetBytesProcessed(state.iterations() * Pixels(area) * 4);
}

const Rect WholePicture{0, 0, PictureW, PictureH};

} // namespace

BENCHMARK_CAPTURE(ScaleView, view_plain, ScalerPath::Plain, ViewInPicture);
BENCHMARK_CAPTURE(ScaleView, view_sse2, ScalerPath::Sse2, ViewInPicture);
BENCHMARK_CAPTURE(ScaleView, view_avx2, ScalerPath::Avx2, ViewInPicture);
BENCHMARK_CAPTURE(ScaleLayeredView, view_layer_sse2, ScalerPath::Sse2);
BENCHMARK_CAPTURE(ScaleLayeredView, view_layer_avx2, ScalerPath::Avx2);
BENCHMARK_CAPTURE(MemsetView, view_memset_floor, ViewInPicture);
BENCHMARK_CAPTURE(ScaleView, whole_avx2, ScalerPath::Avx2, WholePicture);
BENCHMARK_CAPTURE(MemsetView, whole_memset_floor, WholePicture);
