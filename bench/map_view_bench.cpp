// The map view's cost per frame: from a valid cache with the view moving one pixel
// (122 or 244 tiles) or standing still (two copies and the change scan), against the
// full redraw of all 61 x 61 tiles, so the cache's gain can be read off as a ratio.
#include <benchmark/benchmark.h>

#include <memory>

#include "gfx/map_view.h"
#include "gfx/screen_device.h"
#include "gfx/sprite.h"
#include "world/tile_animator.h"
#include "world/world.h"

namespace {

class ViewRig
{
public:
    World world;
    TileAnimator animator;
    ScreenDevice screen;
    BitmapSurface sheetSurface;
    BitmapSurface cacheSurface;
    Sprite sheet;
    Sprite cache;
    uint32_t now = 100000;

    ViewRig()
    {
        // A maze-like level: floors with pellets, brick walls, a few flames and pipes.
        world.Reset(200, 200);
        for (int32_t ty = 0; ty < 200; ++ty)
            for (int32_t tx = 0; tx < 200; ++tx) {
                int32_t v = 600 + 2 * ((tx + ty) % 4);
                if (tx % 6 == 0 || ty % 8 == 0)
                    v = 900 + (tx + ty) % 4;
                if ((tx * 31 + ty * 17) % 97 == 0)
                    v = 960 + tx % 16;
                else if ((tx * 13 + ty * 7) % 89 == 0)
                    v = 1621 + 2 * (ty % 10);
                world.SetTile(tx, ty, v);
            }
        world.viewX = 1000;
        world.viewY = 1000;
        screen.backBuffer = std::make_unique<Surface>(800, 600);
        sheetSurface.surface = std::make_unique<Surface>(600, 600);
        for (int32_t i = 0; i < 600 * 600; ++i)
            sheetSurface.surface->Pixels()[i] = static_cast<uint16_t>(i * 40503u);
        sheet.Set(&sheetSurface, 0, 0, 600, 600);
        cacheSurface.surface = std::make_unique<Surface>(800, 600);
        cache.Set(&cacheSurface, 0, 0, 800, 600);
        animator.Init(5);
        DefineGameAnimations(animator);
        animator.Update(now);
        // Settle: one full redraw, one frame that redraws the not yet flagged cells.
        Render();
        Render();
    }

    HRESULT Render() { return RenderMapView(world, screen, sheet, cache, animator); }
};

void BM_MapViewMovingOnePixel(benchmark::State& state)
{
    ViewRig rig;
    for (auto _ : state) {
        rig.world.viewX += 1;
        benchmark::DoNotOptimize(rig.Render());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapViewMovingOnePixel);

void BM_MapViewMovingDiagonally(benchmark::State& state)
{
    ViewRig rig;
    for (auto _ : state) {
        rig.world.viewX += 1;
        rig.world.viewY += rig.world.PixelHeight() - 1; // one pixel up, as the ticks do it
        benchmark::DoNotOptimize(rig.Render());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapViewMovingDiagonally);

void BM_MapViewStill(benchmark::State& state)
{
    ViewRig rig;
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.Render());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapViewStill);

// Still, with the flames, pipes and faces stepping every frame (a 125 ms frame).
void BM_MapViewStillAnimating(benchmark::State& state)
{
    ViewRig rig;
    for (auto _ : state) {
        rig.now += 200;
        rig.animator.Update(rig.now);
        benchmark::DoNotOptimize(rig.Render());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapViewStillAnimating);

void BM_MapViewFullRedraw(benchmark::State& state)
{
    ViewRig rig;
    for (auto _ : state) {
        rig.world.cacheX = -1;
        benchmark::DoNotOptimize(rig.Render());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapViewFullRedraw);

} // namespace
