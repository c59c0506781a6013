// The player: moving with the probes and corner sliding, wrapping across the world's
// edge, the eating window and what a step tells the drawing, and the mouth animation.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "text_map.h"
#include "world/player.h"

namespace {

//    01234567
const std::vector<std::string> Junctions = {
    "########", // 0
    "#......#", // 1
    "#.#..#.#", // 2
    "#......#", // 3
    "########", // 4
};

struct MoveCase
{
    const char* what;
    int32_t px, py;
    InputCode code;
    int32_t ex, ey;
};

void ExpectMoves(const std::vector<std::string>& map, const std::vector<MoveCase>& cases)
{
    for (const MoveCase& c : cases) {
        World world;
        BuildMap(world, map);
        PlacePlayer(world, c.px, c.py);
        world.MovePlayer(c.code);
        EXPECT_EQ(PlayerX(world), c.ex) << c.what;
        EXPECT_EQ(PlayerY(world), c.ey) << c.what;
    }
}

// Every tile under the player's 10 x 10 box.
bool BoxOnFloor(const World& world)
{
    const int32_t px = world.PlayerX(), py = world.PlayerY();
    for (int32_t y : {py, py + 9}) {
        for (int32_t x : {px, px + 9}) {
            if (!World::IsPassable(world.TileAt(x / 10, y / 10)))
                return false;
        }
    }
    return true;
}

} // namespace

TEST(PlayerMove, ProbesAndCornerSliding)
{
    ExpectMoves(
        Junctions,
        {
            // Aligned: both probes open, blocked, or only one open (slide across).
            {"left, open", 30, 10, DirLeft, 29, 10},
            {"right, open", 30, 10, DirRight, 31, 10},
            {"left, wall", 10, 10, DirLeft, 10, 10},
            {"left, only the top row open: slide up", 30, 14, DirLeft, 30, 13},
            {"left, only the bottom row open: slide down", 30, 24, DirLeft, 30, 25},
            {"right, only the top row open: slide up", 10, 14, DirRight, 10, 13},
            {"right, both rows open", 30, 14, DirRight, 31, 14},
            {"right, neither row open", 60, 14, DirRight, 60, 14},
            {"up, open", 30, 20, DirUp, 30, 19},
            {"up, only the left column open: slide left", 14, 30, DirUp, 13, 30},
            {"up, only the right column open: slide right", 24, 30, DirUp, 25, 30},
            {"up, neither column open", 34, 10, DirUp, 34, 10},
            {"down, both columns open", 34, 10, DirDown, 34, 11},
            {"down, only the left column open: slide left", 14, 10, DirDown, 13, 10},
            {"down, only the right column open: slide right", 24, 10, DirDown, 25, 10},
            {"down, neither column open", 10, 30, DirDown, 10, 30},
            // Between tiles along the motion nothing is probed.
            {"left between tiles", 34, 10, DirLeft, 33, 10},
            {"right between tiles", 14, 10, DirRight, 15, 10},
            {"down between tiles", 10, 14, DirDown, 10, 15},
            {"up between tiles", 10, 26, DirUp, 10, 25},
            // The first direction bit in the order left, right, up, down wins.
            {"left before up, even when left is blocked", 10, 20, DirLeft | DirUp, 10, 20},
            {"left before everything", 30, 10, DirLeft | DirRight | DirUp | DirDown, 29, 10},
            {"right before down", 30, 10, DirRight | DirDown, 31, 10},
            {"up before down", 30, 20, DirUp | DirDown, 30, 19},
            {"no direction", 30, 10, 0, 30, 10},
            {"a character alone", 30, 10, 'a', 30, 10},
        });
}

TEST(PlayerMove, HoldingAKeyAtAJunctionSteersIntoTheCorridor)
{
    World world;
    BuildMap(world, Junctions);
    PlacePlayer(world, 30, 14); // four pixels below the open row
    const int32_t expected[][2] = {{30, 13}, {30, 12}, {30, 11}, {30, 10}, {29, 10}, {28, 10}};
    for (const auto& e : expected) {
        world.MovePlayer(DirLeft);
        EXPECT_EQ(PlayerX(world), e[0]);
        EXPECT_EQ(PlayerY(world), e[1]);
    }
}

TEST(PlayerMove, TheBoxNeverCoversAWall)
{
    World world;
    BuildMap(world, {
                        "##########",
                        "#....#...#",
                        "#.##.#.#.#",
                        "#........#",
                        "#.#.##.#.#",
                        "#...#....#",
                        "##########",
                    });
    PlacePlayer(world, 10, 10);
    std::mt19937 random(17);
    const InputCode codes[] = {DirLeft,           DirRight,         DirUp, DirDown,
                               DirLeft | DirDown, DirRight | DirUp, 0};
    for (int tick = 0; tick < 20000; ++tick) {
        world.MovePlayer(codes[random() % 7]);
        ASSERT_TRUE(BoxOnFloor(world)) << "tick " << tick;
        ASSERT_GE(world.viewX, 0);
        ASSERT_GE(world.viewY, 0);
        // What the map view does once per frame.
        world.viewX %= world.PixelWidth();
        world.viewY %= world.PixelHeight();
    }
}

TEST(PlayerMove, AnyNumberOfTicksWithoutAFrameOnTheWidestMap)
{
    // Between two frames nothing reduces the view origin; each step left or up adds the
    // world's size less one. An hour of ticks in one go must still end in the right place.
    // One world for all four ways: Reset makes it anew, and its 128 MB of cells are paged in
    // once, not once a way.
    constexpr int64_t ticks = 60 * 60 * 50;
    World world;
    for (InputCode code : {DirLeft, DirUp, DirRight, DirDown}) {
        world.Reset(MaxMapSide, MaxMapSide);
        PlacePlayer(world, 5000, 7000);
        for (int64_t i = 0; i < ticks; ++i)
            world.MovePlayer(code);
        const int64_t pw = world.PixelWidth();
        const int64_t dx = code == DirLeft ? -ticks : code == DirRight ? ticks : 0;
        const int64_t dy = code == DirUp ? -ticks : code == DirDown ? ticks : 0;
        EXPECT_EQ(world.PlayerX(), ((5000 + dx) % pw + pw) % pw) << code;
        EXPECT_EQ(world.PlayerY(), ((7000 + dy) % pw + pw) % pw) << code;
        EXPECT_GE(world.viewX, 0);
        EXPECT_GE(world.viewY, 0);
    }
}

TEST(PlayerMove, WrapsAcrossTheWorldEdgeBothWays)
{
    //  6 x 5 tiles: 60 x 50 pixels.
    const std::vector<std::string> map = {
        "......", "#.....", "......", ".....#", "..#...",
    };
    ExpectMoves(map,
                {
                    {"left from x 0", 0, 20, DirLeft, 59, 20},
                    {"right from the last pixel", 59, 20, DirRight, 0, 20},
                    {"right: the probe wraps onto a wall in column 0", 50, 10, DirRight, 50, 10},
                    {"left: the probe wraps onto a wall in the last column", 0, 30, DirLeft, 0, 30},
                    {"up from y 0", 30, 0, DirUp, 30, 49},
                    {"down from the last pixel", 30, 49, DirDown, 30, 0},
                    {"up: the probe wraps onto a wall in the last row", 20, 0, DirUp, 20, 0},
                });

    World world;
    BuildMap(world, map);
    PlacePlayer(world, 30, 20);
    world.viewX = 0;
    world.MovePlayer(DirLeft);
    EXPECT_EQ(world.viewX, 59) << "one pixel back adds the world's width minus one";

    // A whole lap each way ends where it began; the origin only grows.
    for (InputCode code : {DirRight, DirLeft}) {
        PlacePlayer(world, 30, 20);
        const int32_t start = world.viewX;
        for (int i = 0; i < 60; ++i) {
            world.MovePlayer(code);
            ASSERT_GE(world.viewX, start);
        }
        EXPECT_EQ(PlayerX(world), 30);
        EXPECT_EQ(PlayerY(world), 20);
    }
    for (InputCode code : {DirDown, DirUp}) {
        PlacePlayer(world, 30, 20);
        for (int i = 0; i < 50; ++i)
            world.MovePlayer(code);
        EXPECT_EQ(PlayerX(world), 30);
        EXPECT_EQ(PlayerY(world), 20);
    }
}

TEST(PlayerEat, OnlyWithinTwoPixelsOfATileCorner)
{
    // Every offset from tile (3, 4) on both axes: 8, 9, 0, 1, 2 eat; 3..7 never.
    for (int32_t ox = 0; ox < 10; ++ox) {
        for (int32_t oy = 0; oy < 10; ++oy) {
            World world;
            world.Reset(10, 10);
            Player player;
            PlacePlayer(world, 30 + ox, 40 + oy);
            const PlayerStep step = player.Update(world, 0);

            const auto near = [](int32_t o) { return o <= 2 || o >= 8; };
            const bool eats = near(ox) && near(oy);
            const int32_t tx = 3 + (ox >= 8), ty = 4 + (oy >= 8);
            EXPECT_EQ(player.score, eats ? 1 : 0) << ox << ", " << oy;
            EXPECT_EQ(step.ate, eats) << ox << ", " << oy;
            int eaten = 0;
            for (int32_t v : world.tiles)
                eaten += v == 661;
            EXPECT_EQ(eaten, eats ? 1 : 0) << ox << ", " << oy;
            if (eats) {
                EXPECT_EQ(world.TileAt(tx, ty), 661) << ox << ", " << oy;
                EXPECT_EQ(step.tileX, tx) << ox << ", " << oy;
                EXPECT_EQ(step.tileY, ty) << ox << ", " << oy;
            }
        }
    }
}

TEST(PlayerEat, OddTilesAndValuesOutsideTheSheetAreNoPellets)
{
    const struct
    {
        int32_t tile;
        bool eaten;
    } cases[] = {{660, true},  {600, true},   {898, true}, {661, false},      {701, false},
                 {899, false}, {4000, false}, {-2, false}, {INT32_MIN, false}};
    for (const auto& c : cases) {
        World world;
        world.Reset(4, 4);
        world.SetTile(1, 2, c.tile);
        PlacePlayer(world, 10, 20);
        Player player;
        player.score = 5;
        const PlayerStep step = player.Update(world, DirUp);
        EXPECT_EQ(player.score, c.eaten ? 6 : 5) << c.tile;
        EXPECT_EQ(world.TileAt(1, 2), c.eaten ? c.tile + 1 : c.tile) << c.tile;
        // Only an eaten pellet changes a picture and makes a sound.
        EXPECT_EQ(step.ate, c.eaten) << c.tile;
    }
}

TEST(PlayerEat, TheStepNamesTheEatenTileInsideTheWorld)
{
    // The player's box at a tile corner, or 1 or 2 pixels short of the next one, at the
    // world's last column and row too: the tile named is the one eaten, never one past
    // the edge.
    const struct
    {
        const char* what;
        int32_t width, height;
        int32_t px, py; // the player's box
        int32_t tx, ty; // the tile eaten
    } cases[] = {
        {"200 x 200, inside", 200, 200, 500, 600, 50, 60},
        {"200 x 200, two pixels short of a corner", 200, 200, 498, 599, 50, 60},
        {"200 x 200, short of the seam", 200, 200, 1998, 1999, 0, 0},
        {"100 x 80, at the last tile", 100, 80, 990, 790, 99, 79},
        {"100 x 80, short of the seam", 100, 80, 998, 798, 0, 0},
    };
    for (const auto& c : cases) {
        World world;
        world.Reset(c.width, c.height);
        PlacePlayer(world, c.px, c.py);
        Player player;
        const PlayerStep step = player.Update(world, 0);
        ASSERT_TRUE(step.ate) << c.what;
        EXPECT_EQ(step.tileX, c.tx) << c.what;
        EXPECT_EQ(step.tileY, c.ty) << c.what;
        EXPECT_EQ(world.TileAt(c.tx, c.ty), 661) << c.what;
    }
}

TEST(PlayerEat, WithoutAPictureTheMapStillChanges)
{
    World world;
    world.Reset(5, 5);
    PlacePlayer(world, 20, 20);
    Player player;
    EXPECT_TRUE(player.Update(world, 0).ate);
    EXPECT_EQ(player.score, 1);
    EXPECT_EQ(world.TileAt(2, 2), 661);
}

TEST(PlayerPicture, RowFollowsTheKeyAndThePictureIsTheFrameOfTheLastTick)
{
    const struct
    {
        InputCode code;
        int32_t frame;
    } cases[] = {{DirLeft, 24},         {DirRight, 3},           {DirUp, 10}, {DirDown, 17},
                 {DirUp | DirLeft, 24}, {DirDown | DirRight, 3}, {0, 3}};
    World world;
    BuildMap(world, {"###", "#.#", "###"}); // boxed in: every move is blocked
    PlacePlayer(world, 10, 10);
    Player player;
    player.Init(7, 0);
    EXPECT_EQ(player.cellShown, 0);
    player.frame = 3;
    player.Animate(50); // the mouth moves on; the picture waits for the tick
    EXPECT_EQ(player.frame, 4);
    EXPECT_EQ(player.cellShown, 0);
    player.frame = 3;
    for (const auto& c : cases) {
        world.MovePlayer(c.code);
        (void)player.Update(world, c.code);
        EXPECT_EQ(player.frame, c.frame) << c.code;
        EXPECT_EQ(player.cellShown, c.frame) << c.code;
    }
    EXPECT_EQ(PlayerX(world), 10);
    EXPECT_EQ(PlayerY(world), 10);
}

TEST(PlayerMouth, MouthPingPongsEvery50Ms)
{
    Player player;
    player.Init(7, 0);
    player.frame = 14; // row 2, mouth closed
    player.Animate(49);
    EXPECT_EQ(player.frame, 14) << "49 ms after the start is not yet due";
    const int32_t columns[] = {1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3};
    uint32_t now = 50;
    for (int32_t column : columns) {
        player.Animate(now);
        EXPECT_EQ(player.frame, 14 + column) << now;
        player.Animate(now + 49);
        EXPECT_EQ(player.frame, 14 + column) << "one step per 50 ms at most";
        now += 50;
    }
}

TEST(PlayerMouth, InitOnTheOpenMouthKeepsTheFrameInItsRow)
{
    Player player;
    player.Init(7, 0);
    player.frame = 6; // column 6: the mouth was about to close again
    player.Init(7, 3);
    EXPECT_EQ(player.score, 3);
    player.Animate(100);
    EXPECT_EQ(player.frame, 5);

    // Any mixture of activations, keys and animation steps stays within cells 0..27.
    std::mt19937 random(5);
    World world;
    world.Reset(3, 3);
    const InputCode codes[] = {DirLeft, DirRight, DirUp, DirDown, 0};
    uint32_t now = 200;
    for (int i = 0; i < 20000; ++i) {
        switch (random() % 3) {
        case 0:
            player.Init(7, player.Score());
            break;
        case 1:
            (void)player.Update(world, codes[random() % 5]);
            break;
        default:
            now += 50;
            player.Animate(now);
            break;
        }
        ASSERT_GE(player.frame, 0) << i;
        ASSERT_LE(player.frame, 27) << i;
        ASSERT_TRUE(player.step == 1 || player.step == -1);
    }
}
