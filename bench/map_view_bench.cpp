// The map view's cost per frame: from a valid cache with the view moving one pixel
// (122 or 244 tiles and one copy out of the ring) or standing still (the change scan,
// with the whole view copied out, or only the changed tiles as the game does), against
// the full redraw of all 61 x 61 tiles, so the cache's gain can be read off as a ratio.
// Each also paced: 15 ms with cold caches between frames, as in real play.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/paced.h"
#include "gfx/map_view.h"
#include "gfx/screen_device.h"
#include "gfx/sprite.h"
#include "gfx/tile_animator.h"
#include "world/world.h"

namespace {

class ViewRig
{
public:
    World world;
    TileAnimator animator;
    MapView view;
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

    bool Render() { return view.Render(world, screen, sheet, cache, animator); }
    bool Update()
    {
        MapViewChange change;
        return view.Update(world, screen, sheet, cache, animator, change);
    }
};

void BM_MapViewMovingOnePixel(benchmark::State& state, bool paced)
{
    ViewRig rig;
    for (auto _ : state) {
        if (paced)
            PauseAsBetweenFrames(state);
        rig.world.viewX += 1;
        benchmark::DoNotOptimize(rig.Render());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_MapViewMovingOnePixel, hot, false);
BENCHMARK_CAPTURE(BM_MapViewMovingOnePixel, paced, true)->Iterations(300);

void BM_MapViewMovingDiagonally(benchmark::State& state, bool paced)
{
    ViewRig rig;
    for (auto _ : state) {
        if (paced)
            PauseAsBetweenFrames(state);
        rig.world.viewX += 1;
        rig.world.viewY += rig.world.PixelHeight() - 1; // one pixel up, as the ticks do it
        benchmark::DoNotOptimize(rig.Render());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_MapViewMovingDiagonally, hot, false);
BENCHMARK_CAPTURE(BM_MapViewMovingDiagonally, paced, true)->Iterations(300);

void BM_MapViewStill(benchmark::State& state, bool paced)
{
    ViewRig rig;
    for (auto _ : state) {
        if (paced)
            PauseAsBetweenFrames(state);
        benchmark::DoNotOptimize(rig.Render());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_MapViewStill, hot, false);
BENCHMARK_CAPTURE(BM_MapViewStill, paced, true)->Iterations(300);

// Still, with the flames, pipes and faces stepping every frame (a 125 ms frame).
void BM_MapViewStillAnimating(benchmark::State& state, bool paced)
{
    ViewRig rig;
    for (auto _ : state) {
        if (paced)
            PauseAsBetweenFrames(state);
        rig.now += 200;
        rig.animator.Update(rig.now);
        benchmark::DoNotOptimize(rig.Render());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_MapViewStillAnimating, hot, false);
BENCHMARK_CAPTURE(BM_MapViewStillAnimating, paced, true)->Iterations(300);

void BM_MapViewFullRedraw(benchmark::State& state, bool paced)
{
    ViewRig rig;
    for (auto _ : state) {
        if (paced)
            PauseAsBetweenFrames(state);
        rig.view.Invalidate();
        benchmark::DoNotOptimize(rig.Render());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_MapViewFullRedraw, hot, false);
BENCHMARK_CAPTURE(BM_MapViewFullRedraw, paced, true)->Iterations(300);

// Still, as the game draws it: only changed tiles leave the ring.
void BM_MapViewStillChangedTilesOnly(benchmark::State& state, bool paced)
{
    ViewRig rig;
    for (auto _ : state) {
        if (paced)
            PauseAsBetweenFrames(state);
        benchmark::DoNotOptimize(rig.Update());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_MapViewStillChangedTilesOnly, hot, false);
BENCHMARK_CAPTURE(BM_MapViewStillChangedTilesOnly, paced, true)->Iterations(300);

} // namespace
