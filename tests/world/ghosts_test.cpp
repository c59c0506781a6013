// The ghosts: occupancy, single steps, distances round the ring, the chase and its
// fallback, every wall-following row, the touch test, and placement from the shared
// generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "text_map.h"
#include "world/ghosts.h"
#include "world/random.h"

namespace {

// A ghost put where the test wants it; the constructor's random placement is overridden.
std::unique_ptr<Ghost> GhostAt(World& world, int32_t x, int32_t y)
{
    // The constructor draws from world.random, so a test that depends on the draws seeds after
    // this call. The ghost is not marked in the occupancy grid until it steps.
    auto ghost = std::make_unique<Ghost>(&world);
    ghost->x = x;
    ghost->y = y;
    return ghost;
}

int MarkedCells(const World& world)
{
    int n = 0;
    for (int32_t v : world.occupancy)
        n += v;
    return n;
}

int32_t Occupied(const World& world, int32_t tx, int32_t ty)
{
    return world.occupancy[static_cast<size_t>(ty) * world.width + tx];
}

// Blocks one step of a ghost aligned on tile (2, 2) of an open 5 x 5 world.
enum Dir
{
    // The values index at in Block and shift in EveryRowInOrder, so the order here must match the
    // order there.
    R,
    L,
    D,
    U
};
void Block(World& world, Dir d)
{
    const int32_t at[4][2] = {{3, 2}, {1, 2}, {2, 3}, {2, 1}};
    world.SetTile(at[d][0], at[d][1], WallTile);
}

} // namespace

// A ghost is a box of 10 x 10 pixels, judged by its four corners. At (11, 30) the corners have x
// 11 and 20, so the two on the right lie in tile (2, 3) and the count is 2; at (25, 39) only the
// upper left corner does.
TEST(Occupancy, FourCellsOfTheBoxAsFlags)
{
    World world;
    world.Reset(6, 5); // 60 x 50 pixels

    world.MarkGhost(20, 30); // aligned: one tile, counted four times
    EXPECT_EQ(MarkedCells(world), 1);
    EXPECT_EQ(Occupied(world, 2, 3), 1);
    EXPECT_EQ(world.GhostCountAt(20, 30), 4);
    EXPECT_EQ(world.GhostCountAt(11, 30), 2) << "a box reaching into the tile from the left";
    EXPECT_EQ(world.GhostCountAt(10, 30), 0);
    EXPECT_EQ(world.GhostCountAt(25, 39), 1);
    world.ClearGhost(20, 30);
    EXPECT_EQ(MarkedCells(world), 0);

    world.MarkGhost(55, 45); // across both edges: columns 5 and 0, rows 4 and 0
    EXPECT_EQ(MarkedCells(world), 4);
    for (auto [tx, ty] : {std::pair{5, 4}, {0, 4}, {5, 0}, {0, 0}})
        EXPECT_EQ(Occupied(world, tx, ty), 1) << tx << ", " << ty;
    world.ClearGhost(55, 45);

    // Flags, not counts: clearing one ghost clears the tile it shares with another.
    world.MarkGhost(20, 30);
    world.MarkGhost(25, 30);
    world.ClearGhost(25, 30);
    EXPECT_EQ(Occupied(world, 2, 3), 0);
    EXPECT_EQ(MarkedCells(world), 0);
}

TEST(GhostStep, OnePixelWithProbesOnlyWhereTheLeadingEdgeEnters)
{
    //    012345
    const std::vector<std::string> map = {
        "......", // 0
        ".#....", // 1
        "......", // 2
        "......", // 3
        "....#.", // 4
    };
    // The map is 60 x 50 pixels with walls on tiles (1, 1) and (4, 4). From (15, 20) the step up
    // enters row 1 over columns 1 and 2, and the wall in column 1 stops it. From (21, 10) the step
    // left ends at x 20, still in column 2, so the wall in column 1 is not met; from (20, 10) it
    // is.
    const struct
    {
        const char* what;
        int32_t x, y;
        bool horizontal;
        // Only the sign counts: 1234 moves one pixel like +1, and 0 is refused without marking the
        // grid.
        int32_t direction;
        bool moved;
        int32_t ex, ey;
    } cases[] = {
        {"left from x 0 probes the last column", 0, 0, true, -1, true, 59, 0},
        {"right from the last pixel", 59, 0, true, +1, true, 0, 0},
        {"up from y 0 probes the last row", 0, 0, false, -1, true, 0, 49},
        {"up from y 0 onto a wall in the last row", 40, 0, false, -1, false, 40, 0},
        {"down from the last pixel", 20, 49, false, +1, true, 20, 0},
        {"right into a wall", 0, 10, true, +1, false, 0, 10},
        {"up into a wall under either column", 15, 20, false, -1, false, 15, 20},
        {"left between tiles probes only the covered column", 21, 10, true, -1, true, 20, 10},
        {"left, aligned, into a wall", 20, 10, true, -1, false, 20, 10},
        {"right between tiles", 3, 20, true, +1, true, 4, 20},
        {"down between rows", 10, 23, false, +1, true, 10, 24},
        {"down on the bottom row's wall", 45, 30, false, +1, false, 45, 30},
        {"large directions count by sign", 30, 30, true, 1234, true, 31, 30},
        {"direction 0", 30, 30, true, 0, false, 30, 30},
        {"direction 0 vertically", 30, 30, false, 0, false, 30, 30},
    };
    for (const auto& c : cases) {
        World world;
        BuildMap(world, map);
        auto ghost = GhostAt(world, c.x, c.y);
        const bool moved = c.horizontal ? ghost->StepX(c.direction) : ghost->StepY(c.direction);
        EXPECT_EQ(moved, c.moved) << c.what;
        EXPECT_EQ(ghost->x, c.ex) << c.what;
        EXPECT_EQ(ghost->y, c.ey) << c.what;
        if (c.direction == 0) {
            EXPECT_EQ(MarkedCells(world), 0) << "nothing touched: " << c.what;
        } else {
            // The ghost's own box is marked afterwards, moved or not.
            World expected;
            // The expected grid has a single mark, at the ghost's final place. Comparing whole
            // grids also finds a stray mark anywhere else.
            BuildMap(expected, map);
            expected.MarkGhost(ghost->x, ghost->y);
            EXPECT_EQ(world.occupancy, expected.occupancy) << c.what;
        }
    }
}

TEST(GhostStep, AnotherGhostsMarkBlocksFloor)
{
    World world;
    world.Reset(6, 5);
    auto ghost = GhostAt(world, 0, 20);
    world.MarkGhost(10, 20); // another ghost on tile (1, 2)
    EXPECT_FALSE(ghost->StepX(+1)) << "the target box touches the marked tile";
    EXPECT_EQ(ghost->x, 0);
    // Down is free, since column 0 holds no mark. At y 21 the box covers rows 2 and 3, so a later
    // step to the right needs both rows of column 1 free.
    EXPECT_TRUE(ghost->StepY(+1));
    EXPECT_EQ(ghost->y, 21);

    world.ClearGhost(10, 20);
    world.MarkGhost(10, 30); // the target box (1..10, 21..30) reaches into tile (1, 3)
    EXPECT_FALSE(ghost->StepX(+1));
    world.ClearGhost(10, 30);
    EXPECT_TRUE(ghost->StepX(+1));
}

TEST(GhostDistance, ShortestWayRoundTheRing)
{
    // On a ring of 2000 pixels the way is turned round past half, 1000: 1001 becomes 1001 - 2000 =
    // -999. Exactly half keeps its sign, so 1000 and -1000 both stay.
    const struct
    {
        int32_t width, height;
        int32_t dx; // player's x minus the ghost's, before wrapping
        int32_t expected;
    } cases[] = {
        {200, 200, 0, 0},
        {200, 200, 5, 5},
        {200, 200, -5, -5},
        {200, 200, 1000, 1000},
        {200, 200, -1000, -1000},
        {200, 200, 1001, -999},
        {200, 200, -1001, 999},
        {200, 200, 1999, -1},
        {200, 200, -1999, 1},
        // Another size uses its own half.
        {60, 50, 300, 300},
        {60, 50, 301, -299},
        {60, 50, -301, 299},
        {60, 50, -300, -300},
    };
    for (const auto& c : cases) {
        World world;
        world.Reset(c.width, c.height);
        // The ghost stands at the first pixel for offsets to the right and at the last for those
        // to the left, so that gx + dx stays on the map without wrapping: 1999 - 1999 is 0.
        const int32_t gx = c.dx >= 0 ? 0 : world.PixelWidth() - 1;
        const int32_t gy = c.dx >= 0 ? 0 : world.PixelHeight() - 1;
        auto ghost = GhostAt(world, gx, gy);
        PlacePlayer(world, gx + c.dx, 0);
        EXPECT_EQ(ghost->DistX(), c.expected) << c.width << ": " << c.dx;
        // The same along y, where the half is the height's.
        const int32_t dy = c.dx * c.height / c.width;
        if (dy * c.width == c.dx * c.height) {
            PlacePlayer(world, 0, gy + dy);
            EXPECT_EQ(ghost->DistY(), c.expected * c.height / c.width) << c.height << ": " << dy;
        }
        // An origin not yet reduced by the map view measures the same.
        PlacePlayer(world, gx + c.dx, 0);
        // Whole turns of the ring must not change the distance, so DistX has to reduce the origin
        // itself.
        world.viewX += 5 * world.PixelWidth();
        EXPECT_EQ(ghost->DistX(), c.expected);
    }
}

TEST(GhostChase, LargerAxisFirstThenTheOther)
{
    // The ring is 60 x 50 pixels. Across the edge, 50 - 10 = 40 is more than half of 60 and
    // becomes -20, so the ghost goes left. A distance of exactly 30 stays positive, which sends
    // the first case right. Where the farther axis is walled, the other one is tried in the same
    // step.
    const struct
    {
        const char* what;
        std::vector<std::string> map;
        int32_t gx, gy, px, py;
        int32_t ex, ey;
    } cases[] = {
        {"x is farther",
         {"......", "......", "......", "......", "......"},
         20,
         20,
         50,
         30,
         21,
         20},
        {"x is farther, to the left",
         {"......", "......", "......", "......", "......"},
         20,
         20,
         0,
         30,
         19,
         20},
        {"y is farther, up",
         {"......", "......", "......", "......", "......"},
         20,
         30,
         30,
         10,
         20,
         29},
        {"a tie goes vertically",
         {"......", "......", "......", "......", "......"},
         20,
         20,
         30,
         30,
         20,
         21},
        {"the shorter way is across the edge",
         {"......", "......", "......", "......", "......"},
         10,
         20,
         50,
         20,
         9,
         20},
        {"x blocked, falls back to y",
         {"......", "......", "...#..", "......", "......"},
         20,
         20,
         50,
         30,
         20,
         21},
        {"y blocked, falls back to x",
         {"......", "......", "......", "..#...", "......"},
         20,
         20,
         30,
         40,
         21,
         20},
    };
    for (const auto& c : cases) {
        World world;
        BuildMap(world, c.map);
        auto ghost = GhostAt(world, c.gx, c.gy);
        PlacePlayer(world, c.px, c.py);
        world.random.Seed(1);
        ghost->Step();
        EXPECT_EQ(ghost->x, c.ex) << c.what;
        EXPECT_EQ(ghost->y, c.ey) << c.what;
        EXPECT_EQ(ghost->state, 0) << c.what;
        // The generator is rewound, its first number noted, and it is rewound again. If it still
        // gives that number after another step, the step drew nothing.
        world.random.Seed(1);
        const int first = world.random.Next();
        world.random.Seed(1);
        ghost->Step();
        EXPECT_EQ(world.random.Next(), first) << "a chase that moves flips no coin: " << c.what;
    }
}

TEST(GhostChase, BlockedChaseChoosesTheWallFollowingState)
{
    // dx and dy as the player's offset from the ghost; the state for coin false and true.
    const struct
    {
        // heads is the state for a draw of at most 0x3FFF, tails for one above. Equal offsets go
        // with the vertical rows: (20, 20) gives 4 or 3, like (10, 30).
        int32_t dx, dy, heads, tails;
    } cases[] = {
        {30, 10, 1, 2},   {30, 0, 3, 4},   {30, -10, 5, 6},  {-30, 10, 2, 1},
        {-30, -10, 6, 5}, {-30, 0, 8, 7},  {10, 30, 4, 3},   {10, -30, 3, 4},
        {20, -20, 3, 4},  {-10, 30, 8, 7}, {-10, -30, 7, 8}, {-20, -20, 7, 8},
        {0, 30, 2, 1},    {0, -30, 5, 6},  {0, 0, 5, 6},     {20, 20, 4, 3},
    };
    for (const auto& c : cases) {
        // The spread seeds must give both outcomes, or one column of the table would go unchecked.
        std::set<bool> coins;
        for (uint32_t k = 0; k < 8; ++k) {
            // Small seeds all start with a small number; spread them.
            const uint32_t seed = k * 2654435761u;
            // Walled in on every side: the chase and every wall-following try fail.
            World world;
            world.Reset(20, 20);
            std::fill(world.tiles.begin(), world.tiles.end(), WallTile);
            auto ghost = GhostAt(world, 100, 100);
            PlacePlayer(world, 100 + c.dx, 100 + c.dy);
            world.random.Seed(seed);
            // Takes the ghost's draw ahead of it, with the same threshold, to know which state to
            // expect. The number after it must be the next one out once the ghost has stepped.
            const bool coin = world.random.Next() > 0x3FFF;
            const int second = world.random.Next();
            coins.insert(coin);
            world.random.Seed(seed);
            ghost->Step();
            EXPECT_EQ(ghost->lastState, coin ? c.tails : c.heads) << c.dx << ", " << c.dy;
            EXPECT_EQ(ghost->earlierState, 0);
            EXPECT_EQ(ghost->stuckX, 100);
            EXPECT_EQ(ghost->stuckY, 100);
            // Not moved, so no farther than where it got stuck: back to the chase.
            EXPECT_EQ(ghost->state, 0);
            EXPECT_EQ(world.random.Next(), second) << "exactly one coin";
        }
        EXPECT_EQ(coins.size(), 2u) << "both sides of the coin were tried";
    }
}

TEST(GhostChase, WallAheadThenAroundItInTheSameTick)
{
    // The player straight to the right behind a wall: right fails, vertical fails without
    // touching the grid, and the ghost turns up (state 3) or down (state 4) at once.
    for (uint32_t k = 0; k < 6; ++k) {
        const uint32_t seed = k * 2654435761u;
        World world;
        BuildMap(world, {"......", "......", "...#..", "......", "......"});
        auto ghost = GhostAt(world, 20, 20);
        PlacePlayer(world, 50, 20);
        world.random.Seed(seed);
        const bool coin = world.random.Next() > 0x3FFF;
        world.random.Seed(seed);
        ghost->Step();
        EXPECT_EQ(ghost->x, 20);
        // State 3 finds right walled and goes up, state 4 finds it walled and goes down. One pixel
        // off the player's row is farther than the 0 at the stuck point, so the state stays
        // instead of falling back to the chase.
        EXPECT_EQ(ghost->y, coin ? 21 : 19);
        EXPECT_EQ(ghost->state, coin ? 4 : 3);
        EXPECT_EQ(ghost->stuckX, 20);
        EXPECT_EQ(ghost->stuckY, 20);
    }
}

TEST(GhostFollow, EveryRowInOrder)
{
    // Per state: the four tries in order and the state each gives.
    const struct
    {
        Dir move;
        int32_t next;
    } rows[9][4] = {
        {},
        {{D, 8}, {R, 1}, {U, 3}, {L, 6}},
        {{D, 4}, {L, 2}, {U, 7}, {R, 5}},
        {{R, 1}, {U, 3}, {L, 6}, {D, 8}},
        {{R, 5}, {D, 4}, {L, 2}, {U, 7}},
        {{U, 7}, {R, 5}, {D, 4}, {L, 2}},
        {{U, 3}, {L, 6}, {D, 8}, {R, 1}},
        {{L, 2}, {U, 7}, {R, 5}, {D, 4}},
        {{L, 6}, {D, 8}, {R, 1}, {U, 3}},
    };
    const int32_t shift[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int32_t state = 1; state <= 8; ++state) {
        // Walls off that many of the first tries, so the loop reaches each column of the table
        // and, at 4, a ghost shut in on all sides.
        for (int blocked = 0; blocked <= 4; ++blocked) {
            World world;
            world.Reset(5, 5);
            for (int k = 0; k < blocked; ++k)
                Block(world, rows[state][k].move);
            auto ghost = GhostAt(world, 20, 20);
            ghost->state = state;
            // The stuck point is the player's own column and row: any place of the ghost
            // is farther, so the step keeps the state it reached.
            PlacePlayer(world, 0, 0);
            ghost->stuckX = 0;
            ghost->stuckY = 0;
            // A history of zeros keeps the oscillation guard, tested below, out of this test.
            ghost->lastState = 0;
            ghost->earlierState = 0;
            world.random.Seed(3);
            const int first = world.random.Next();
            world.random.Seed(3);
            ghost->Step();
            const std::string what = "state " + std::to_string(state) + ", first " +
                                     std::to_string(blocked) + " blocked";
            if (blocked == 4) {
                EXPECT_EQ(ghost->state, state) << what;
                EXPECT_EQ(ghost->x, 20) << what;
                EXPECT_EQ(ghost->y, 20) << what;
            } else {
                const auto& t = rows[state][blocked];
                EXPECT_EQ(ghost->state, t.next) << what;
                EXPECT_EQ(ghost->x, 20 + shift[t.move][0]) << what;
                EXPECT_EQ(ghost->y, 20 + shift[t.move][1]) << what;
            }
            EXPECT_EQ(ghost->lastState, ghost->state) << what;
            EXPECT_EQ(ghost->earlierState, 0) << what;
            EXPECT_EQ(world.random.Next(), first) << "wall following flips no coin: " << what;
        }
    }
}

TEST(GhostFollow, OscillationGuardReturnsToTheChase)
{
    // Reaching 1 with earlierState 6, or 2 with earlierState 5, sends the ghost back to the chase;
    // the other pairs here must not. The single wall closes the first try, so that the second one
    // gives the state under test.
    const struct
    {
        int32_t state, earlier;
        Dir blocked;
        int32_t reached;
        bool guard;
    } cases[] = {
        {1, 6, D, 1, true},  // down blocked, right goes through: 1 after 6
        {2, 5, D, 2, true},  // down blocked, left goes through: 2 after 5
        {1, 5, D, 1, false}, // 1 after 5 is no swing
        {2, 6, D, 2, false}, {6, 6, U, 6, false}, {4, 5, R, 4, false}, // ends in 4
    };
    for (const auto& c : cases) {
        World world;
        world.Reset(5, 5);
        Block(world, c.blocked);
        auto ghost = GhostAt(world, 20, 20);
        PlacePlayer(world, 0, 0);
        ghost->state = c.state;
        ghost->stuckX = 0;
        ghost->stuckY = 0;
        // A marker: without the guard it moves on into earlierState, with the guard it stays where
        // it is.
        ghost->lastState = 7;
        ghost->earlierState = c.earlier;
        ghost->Step();
        EXPECT_NE(ghost->x * 1000 + ghost->y, 20 * 1000 + 20) << "the move itself happens";
        if (c.guard) {
            EXPECT_EQ(ghost->state, 0) << c.state;
            EXPECT_EQ(ghost->lastState, 7) << "history untouched";
            EXPECT_EQ(ghost->earlierState, c.earlier);
        } else {
            EXPECT_EQ(ghost->state, c.reached) << c.state;
            EXPECT_EQ(ghost->lastState, c.reached);
            EXPECT_EQ(ghost->earlierState, 7);
        }
    }
}

TEST(GhostFollow, BackToTheChaseWhenNoFartherThanTheStuckPoint)
{
    // After the step the ghost is at (21, 20) and the player at (0, 0), so the distances are 21
    // and 20. They are compared with the stuck point's axis by axis, and neither may be greater:
    // against (25, 19) the 21 passes but the 20 does not, so state 1 stays.
    const struct
    {
        const char* what;
        int32_t stuckX, stuckY;
        bool chases;
    } cases[] = {
        {"farther on both axes at the stuck point", 40, 40, true},
        {"as far as the stuck point", 21, 20, true},
        {"closer in x but farther in y than the stuck point", 25, 19, false},
        {"farther in x than the stuck point", 20, 40, false},
    };
    for (const auto& c : cases) {
        World world;
        world.Reset(10, 10);
        auto ghost = GhostAt(world, 20, 20);
        PlacePlayer(world, 0, 0);
        ghost->state = 3; // goes right first
        ghost->stuckX = c.stuckX;
        ghost->stuckY = c.stuckY;
        ghost->Step();
        EXPECT_EQ(ghost->x, 21) << c.what;
        EXPECT_EQ(ghost->state, c.chases ? 0 : 1) << c.what;
        // Unlike the oscillation guard, this way back to the chase records the reached state
        // first.
        EXPECT_EQ(ghost->lastState, 1) << c.what;
    }
}

TEST(GhostPack, LaterSlotsMoveFirstAndBlockEarlierOnes)
{
    // A corridor one tile high; the player far to the right.
    World world;
    BuildMap(world, {"####################", "....................", "####################"});
    world.random.Seed(1);
    auto pack = GhostPack::Create(2, &world);
    ASSERT_TRUE(pack);
    // Creation marks nothing, so slot 0 is blocked just because slot 1 has already stepped and
    // marked tiles (2, 1) and (3, 1).
    Ghost& front = *pack->ghosts[1];
    Ghost& back = *pack->ghosts[0];
    front.x = 20;
    front.y = 10;
    back.x = 10;
    back.y = 10;
    PlacePlayer(world, 100, 10);
    pack->Step();
    EXPECT_EQ(front.x, 21) << "slot 1 steps first, into a free corridor";
    // Slot 0 then finds slot 1's mark ahead: no step right; it backs off to the left.
    EXPECT_EQ(back.x, 9);
    // The coin chooses state 3 or 4. Right is marked, up and down are wall, so left is the one try
    // that works; from 3 it gives 6 and from 4 it gives 2.
    EXPECT_TRUE(back.state == 2 || back.state == 6) << back.state;
    EXPECT_EQ(world.GhostCountAt(21, 10), 4) << "slot 1's mark: two tiles, each twice";
}

TEST(GhostPack, TouchWithinNinePixelsOnBothAxes)
{
    const struct
    {
        // The boxes are 10 pixels wide: 9 apart they still share a pixel column, 10 apart they
        // only lie side by side.
        int32_t dx, dy;
        bool touches;
    } cases[] = {
        {0, 0, true},   {9, 0, true},    {-9, 0, true},   {0, 9, true},   {9, 9, true},
        {-9, -9, true}, {10, 0, false},  {-10, 0, false}, {0, 10, false}, {0, -10, false},
        {9, 10, false}, {10, 10, false}, {500, 3, false},
    };
    for (const auto& c : cases) {
        for (int32_t px : {0, 1000}) { // once in mid-world, once at the seam
            World world;
            world.Reset(200, 200);
            world.random.Seed(2);
            auto pack = GhostPack::Create(3, &world);
            ASSERT_TRUE(pack);
            PlacePlayer(world, px, px);
            for (auto& g : pack->ghosts) {
                g->x = 600; // far from the player
                g->y = 600;
            }
            // Slot 1 is neither first nor last, so the search has to go through the pack. Wrap
            // turns an offset of -9 at the seam into 1991.
            pack->ghosts[1]->x = Wrap(px + c.dx, 2000);
            pack->ghosts[1]->y = Wrap(px + c.dy, 2000);
            EXPECT_EQ(pack->TouchesPlayer(), c.touches) << c.dx << ", " << c.dy << " at " << px;
        }
    }
}

TEST(GhostPlacement, DrawsFromTheSharedGeneratorLastSlotFirst)
{
    World world;
    BuildMap(world, {"#.#.#.#.", "..##..#.", "#.#..#..", "###.#...", "#..#.#.#", "..#..##."});
    world.random.Seed(2024);
    auto pack = GhostPack::Create(5, &world);
    ASSERT_TRUE(pack);
    ASSERT_EQ(pack->count, 5);
    ASSERT_EQ(pack->ghosts.size(), 5u);

    // Plays the same draws again by hand: from slot 4 down to 0, first the cell, then pairs of x
    // and y until one is floor. A change in the number or order of draws shifts the later ones and
    // fails here.
    world.random.Seed(2024);
    int rejected = 0;
    for (int slot = 4; slot >= 0; --slot) {
        const int32_t cell = 60 + world.random.Next() % 35;
        int32_t tx = 0, ty = 0;
        for (;;) {
            tx = world.random.Next() % 8;
            ty = world.random.Next() % 6;
            if (World::IsPassable(world.TileAt(tx, ty)))
                break;
            ++rejected;
        }
        const Ghost& g = *pack->ghosts[slot];
        EXPECT_EQ(g.cell, cell) << slot;
        EXPECT_EQ(g.x, tx * 10) << slot;
        EXPECT_EQ(g.y, ty * 10) << slot;
        EXPECT_EQ(g.state, 0);
    }
    EXPECT_GT(rejected, 0) << "the fixture exercised a rejected draw";
    EXPECT_EQ(MarkedCells(world), 0) << "creation marks nothing";
}

TEST(GhostPlacement, MarkedTilesAreNotFree)
{
    World world;
    BuildMap(world, {"#.#", "###", "..#"});
    // Floor is at (1, 0), (0, 2) and (1, 2); marking the last two leaves (1, 0) alone. The four
    // ghosts may share it because creating one marks nothing.
    world.MarkGhost(0, 20);
    world.MarkGhost(10, 20);
    world.random.Seed(9);
    auto pack = GhostPack::Create(4, &world);
    ASSERT_TRUE(pack);
    for (const auto& g : pack->ghosts) {
        EXPECT_EQ(g->x, 10);
        EXPECT_EQ(g->y, 0);
    }
}

TEST(GhostPlacement, NoFreeFloorGivesNoPackInsteadOfHanging)
{
    World walls;
    BuildMap(walls, {"###", "###"});
    World allMarked;
    BuildMap(allMarked, {"#.", ".#"});
    allMarked.MarkGhost(10, 0);
    allMarked.MarkGhost(0, 10);
    World neverLoaded;
    // Three ways to have no free floor: walls throughout, floor that is marked throughout, and a
    // world without a map. One message must do although 40 ghosts were asked for.
    for (World* world : {&walls, &allMarked, &neverLoaded}) {
        world->random.Seed(1);
        EXPECT_EQ(GhostPack::Create(40, world), nullptr);
        ASSERT_EQ(world->messages.size(), 1u);
        EXPECT_NE(world->messages[0].find("no free floor"), std::string::npos);
        // A lone ghost does not hang either; it stays where it was made.
        Ghost ghost(world);
        EXPECT_EQ(ghost.x, 0);
        EXPECT_EQ(ghost.y, 0);
    }
    EXPECT_EQ(GhostPack::Create(40, nullptr), nullptr);
}

TEST(GhostPlacement, TheWidestMapWithOneFloorTileStartsAtOnce)
{
    // Random draws would find the one tile of 16.7 million only after millions of tries
    // per ghost; after a bounded number of draws a scan places every ghost on it.
    World world;
    world.Reset(MaxMapSide, MaxMapSide);
    std::fill(world.tiles.begin(), world.tiles.end(), WallTile);
    world.SetTile(1234, 3210, 660);
    // The fixed seed keeps this repeatable: a draw that happened to hit the tile would place a
    // ghost without a scan and leave placedByScan false.
    world.random.Seed(5);
    auto pack = GhostPack::Create(40, &world);
    ASSERT_TRUE(pack);
    for (const auto& g : pack->ghosts) {
        EXPECT_EQ(g->x, 12340);
        EXPECT_EQ(g->y, 32100);
        EXPECT_TRUE(g->placedByScan);
    }
    ASSERT_EQ(world.messages.size(), 1u) << "one message for the pack";
    EXPECT_NE(world.messages[0].find("40 of the 40 ghosts were placed by a scan"),
              std::string::npos)
        << world.messages[0];
}

// The scan passes over walls a block at a time; it must stop at the first floor tile of a
// row's stretch wherever that lies in a block.
TEST(GhostPlacement, TheScanStopsAtTheFirstFloorTileOfEveryStretch)
{
    World world;
    world.Reset(100, 4);
    std::fill(world.tiles.begin(), world.tiles.end(), WallTile);
    // 15 and 16 lie on either side of a multiple of 16, and 99 is the last column. The tile value
    // changes with x, so the search meets several values.
    for (const auto& [x, y] :
         {std::pair{0, 0}, {15, 1}, {16, 1}, {17, 2}, {31, 2}, {99, 2}, {64, 3}})
        world.SetTile(x, y, 600 + x);
    // Goes through the stretches from x up to but not including end, with the empty ones where x
    // equals end. A result equal to end means no floor: in row 2, from 32 up to 99 gives 99 for
    // nothing found, while up to 100 gives 99 as the tile itself.
    for (int32_t y = 0; y < world.height; ++y)
        for (int32_t end = 0; end <= world.width; ++end)
            for (int32_t x = 0; x <= end; ++x) {
                int32_t plain = x;
                while (plain < end && !World::IsPassable(world.TileAt(plain, y)))
                    ++plain;
                ASSERT_EQ(world.FirstFloorInRow(y, x, end), plain) << x << " " << y << " " << end;
            }
}

TEST(GhostPlacement, AnOrdinaryMapSaysNothingAboutScans)
{
    World world;
    // Eight of the twelve tiles are floor, so random draws soon succeed and no scan is needed.
    BuildMap(world, {"#..#", "....", "#..#"});
    world.random.Seed(6);
    auto pack = GhostPack::Create(40, &world);
    EXPECT_TRUE(world.messages.empty());
    ASSERT_TRUE(pack);
    for (const auto& g : pack->ghosts)
        EXPECT_FALSE(g->placedByScan);
}

TEST(GhostPack, AnEmptyPackDoesNothing)
{
    World world;
    world.Reset(4, 4);
    auto pack = GhostPack::Create(0, &world);
    // Asking for no ghosts gives a real pack with none in it, not the null that stands for a
    // failure.
    ASSERT_TRUE(pack);
    pack->Step();
    EXPECT_FALSE(pack->TouchesPlayer());
    EXPECT_EQ(MarkedCells(world), 0);
}
