// One game tick of the ghosts. Ghost against ghost goes through the occupancy grid, so a
// step should cost the same whatever the number of ghosts: compare the time per ghost
// (items per second) of 40 ghosts with 400 and 4000 on a larger map.
#include <benchmark/benchmark.h>

#include <random>
#include <utility>
#include <vector>

#include "input/input_code.h"
#include "world/ghosts.h"
#include "world/random.h"
#include "world/world.h"

namespace {

constexpr int32_t Wall = 100;

// A wrapping maze of one-tile corridors (depth-first carving on the odd tiles) with some
// walls knocked out so that there are loops, as on a real level.
void BuildMaze(World& world, int32_t size, uint32_t seed)
{
    world.Reset(size, size);
    std::fill(world.tiles.begin(), world.tiles.end(), Wall);
    std::mt19937 random(seed);
    const int32_t cells = size / 2;
    std::vector<uint8_t> seen(size_t(cells) * cells, 0);
    std::vector<std::pair<int32_t, int32_t>> stack{{0, 0}};
    seen[0] = 1;
    world.SetTile(1, 1, 660);
    const int32_t step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        int32_t options[4], n = 0;
        for (int32_t d = 0; d < 4; ++d) {
            const int32_t nx = (cx + step[d][0] + cells) % cells;
            const int32_t ny = (cy + step[d][1] + cells) % cells;
            if (!seen[size_t(ny) * cells + nx])
                options[n++] = d;
        }
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        const int32_t d = options[random() % n];
        const int32_t nx = (cx + step[d][0] + cells) % cells;
        const int32_t ny = (cy + step[d][1] + cells) % cells;
        seen[size_t(ny) * cells + nx] = 1;
        // The wall tile between the two cells, wrapping at the edge.
        world.SetTile((2 * cx + 1 + step[d][0] + size) % size,
                      (2 * cy + 1 + step[d][1] + size) % size, 660);
        world.SetTile(2 * nx + 1, 2 * ny + 1, 660);
        stack.push_back({nx, ny});
    }
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
            if ((x + y) % 2 == 1 && random() % 8 == 0)
                world.SetTile(x, y, 660);
    world.viewX = (1 - 29 + size) % size * 10;
    world.viewY = (1 - 29 + size) % size * 10;
}

// The player wanders so that the ghosts keep chasing and following walls.
const InputCode Wander[] = {DirRight, DirDown, DirLeft, DirUp, DirDown, DirRight};

void RunTicks(benchmark::State& state, World& world)
{
    const int32_t count = static_cast<int32_t>(state.range(0));
    world.random.Seed(7);
    auto pack = GhostPack::Create(count, &world);
    if (!pack) {
        state.SkipWithError("no floor for the ghosts");
        return;
    }
    int64_t tick = 0;
    for (auto _ : state) {
        world.MovePlayer(Wander[(tick / 97) % 6]);
        pack->Step();
        benchmark::DoNotOptimize(pack->TouchesPlayer());
        // What the map view does every frame.
        world.viewX %= world.PixelWidth();
        world.viewY %= world.PixelHeight();
        ++tick;
    }
    state.SetItemsProcessed(state.iterations() * count);
    int following = 0;
    for (const auto& g : pack->ghosts)
        following += g->state != 0;
    state.counters["wallFollowing"] = following; // at the end, as a sanity check
}

void BM_GhostTick_Maze200(benchmark::State& state)
{
    World world;
    BuildMaze(world, 200, 1);
    RunTicks(state, world);
}

void BM_GhostTick_Maze640(benchmark::State& state)
{
    World world;
    BuildMaze(world, 640, 2);
    RunTicks(state, world);
}

} // namespace

BENCHMARK(BM_GhostTick_Maze200)->Arg(40);
BENCHMARK(BM_GhostTick_Maze640)->Arg(40)->Arg(400)->Arg(4000);
