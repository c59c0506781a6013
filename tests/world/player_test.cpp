// The player: moving with the probes and corner sliding, wrapping across the world's
// edge, the eating window, patching the scroll cache, and the mouth animation.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "sound/sound_clip.h"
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

struct Sheet
{
    BitmapSurface sheetSurface;
    BitmapSurface cacheSurface;
    Sprite sheet;
    Sprite cache;
    SoundClip sound; // never loaded: playing it does nothing

    Sheet()
    {
        // Each pixel of the sheet tells which cell it belongs to.
        sheetSurface.surface = std::make_unique<Surface>(600, 600);
        for (int32_t y = 0; y < 600; ++y)
            for (int32_t x = 0; x < 600; ++x)
                sheetSurface.surface->Row(y)[x] = uint16_t(y / 10 * 60 + x / 10);
        cacheSurface.surface = std::make_unique<Surface>(800, 600);
        cacheSurface.surface->Fill(0xFFFF);
        sheet.Set(&sheetSurface, 0, 0, 600, 600);
        cache.Set(&cacheSurface, 0, 0, 800, 600);
    }
    // How many cache pixels hold cell `value`, and whether they form the 10 x 10 block
    // at (x, y).
    int CountOf(uint16_t value) const
    {
        int n = 0;
        const Surface& s = *cacheSurface.surface;
        for (int32_t y = 0; y < s.Height(); ++y)
            for (int32_t x = 0; x < s.Width(); ++x)
                n += s.PixelAt(x, y) == value;
        return n;
    }
    bool BlockAt(int32_t x, int32_t y, uint16_t value) const
    {
        for (int32_t j = 0; j < 10; ++j)
            for (int32_t i = 0; i < 10; ++i)
                if (cacheSurface.surface->PixelAt(x + i, y + j) != value)
                    return false;
        return true;
    }
};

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
    constexpr int64_t ticks = 60 * 60 * 50;
    for (InputCode code : {DirLeft, DirUp, DirRight, DirDown}) {
        World world;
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
            Sheet sheet;
            PlayerSprite player;
            PlacePlayer(world, 30 + ox, 40 + oy);
            player.Update(world, 0, sheet.sound, sheet.cache, sheet.sheet);

            const auto near = [](int32_t o) { return o <= 2 || o >= 8; };
            const bool eats = near(ox) && near(oy);
            const int32_t tx = 3 + (ox >= 8), ty = 4 + (oy >= 8);
            EXPECT_EQ(player.score, eats ? 1 : 0) << ox << ", " << oy;
            int eaten = 0;
            for (int32_t v : world.tiles)
                eaten += v == 661;
            EXPECT_EQ(eaten, eats ? 1 : 0) << ox << ", " << oy;
            if (eats) {
                EXPECT_EQ(world.TileAt(tx, ty), 661) << ox << ", " << oy;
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
        world.cacheX = 0;
        world.cacheY = 0;
        Sheet sheet;
        PlayerSprite player;
        player.score = 5;
        player.Update(world, DirUp, sheet.sound, sheet.cache, sheet.sheet);
        EXPECT_EQ(player.score, c.eaten ? 6 : 5) << c.tile;
        EXPECT_EQ(world.TileAt(1, 2), c.eaten ? c.tile + 1 : c.tile) << c.tile;
        // The tiny world shows the eaten tile many times over in the cached view.
        if (c.eaten)
            EXPECT_LT(sheet.CountOf(0xFFFF), 800 * 600) << c.tile;
        else
            EXPECT_EQ(sheet.CountOf(0xFFFF), 800 * 600) << c.tile;
    }
}

TEST(PlayerEat, TheEatenCellGoesStraightIntoTheCache)
{
    const struct
    {
        const char* what;
        int32_t width, height;
        int32_t tx, ty;
        int32_t cacheX, cacheY;
        bool inCache;
        int32_t cx, cy;
    } cases[] = {
        {"200 x 200, inside", 200, 200, 50, 60, 400, 450, true, 100, 150},
        {"200 x 200, across the seam", 200, 200, 2, 1, 1950, 1990, true, 70, 20},
        {"200 x 200, outside the cached view", 200, 200, 150, 60, 400, 450, false, 0, 0},
        // A smaller world wraps the cache with its own pixel size, not 2000.
        {"100 x 80, across the seam", 100, 80, 2, 3, 950, 780, true, 70, 50},
        {"100 x 80, inside", 100, 80, 40, 30, 200, 100, true, 200, 200},
        {"invalid cache: nothing visible goes wrong", 100, 80, 40, 30, -100, -100, false, 0, 0},
    };
    for (const auto& c : cases) {
        World world;
        world.Reset(c.width, c.height);
        world.SetTile(c.tx, c.ty, 642);
        PlacePlayer(world, c.tx * 10, c.ty * 10);
        world.cacheX = c.cacheX;
        world.cacheY = c.cacheY;
        Sheet sheet;
        PlayerSprite player;
        player.Update(world, 0, sheet.sound, sheet.cache, sheet.sheet);
        ASSERT_EQ(player.score, 1) << c.what;
        if (c.inCache) {
            EXPECT_TRUE(sheet.BlockAt(c.cx, c.cy, 643)) << c.what;
            EXPECT_EQ(sheet.CountOf(643), 100) << c.what;
        } else if (c.cacheX >= 0) {
            EXPECT_EQ(sheet.CountOf(0xFFFF), 800 * 600) << c.what;
        }
    }
}

TEST(PlayerEat, WithoutSurfacesTheMapStillChanges)
{
    World world;
    world.Reset(5, 5);
    PlacePlayer(world, 20, 20);
    Sprite none;
    SoundClip sound;
    PlayerSprite player;
    player.Update(world, 0, sound, none, none);
    EXPECT_EQ(player.score, 1);
    EXPECT_EQ(world.TileAt(2, 2), 661);
}

TEST(PlayerSprite, RowFollowsTheKeyAndTheSourceIsTheFrame)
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
    Sheet sheet;
    PlayerSprite player;
    player.Init(&sheet.sheetSurface, 0, 0, 10, 10, 7, 0);
    player.frame = 3;
    for (const auto& c : cases) {
        world.MovePlayer(c.code);
        player.Update(world, c.code, sheet.sound, sheet.cache, sheet.sheet);
        EXPECT_EQ(player.frame, c.frame) << c.code;
        EXPECT_EQ(player.source.left, c.frame * 10);
        EXPECT_EQ(player.source.top, 0);
        EXPECT_EQ(player.source.right, c.frame * 10 + 10);
        EXPECT_EQ(player.source.bottom, 10);
    }
    EXPECT_EQ(PlayerX(world), 10);
    EXPECT_EQ(PlayerY(world), 10);
}

TEST(PlayerSprite, MouthPingPongsEvery50Ms)
{
    PlayerSprite player;
    player.Init(nullptr, 0, 0, 10, 10, 7, 0);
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

TEST(PlayerSprite, InitOnTheOpenMouthKeepsTheFrameInItsRow)
{
    PlayerSprite player;
    player.Init(nullptr, 0, 0, 10, 10, 7, 0);
    player.frame = 6; // column 6: the mouth was about to close again
    player.Init(nullptr, 0, 0, 10, 10, 7, 3);
    EXPECT_EQ(player.score, 3);
    player.Animate(100);
    EXPECT_EQ(player.frame, 5);

    // Any mixture of activations, keys and animation steps stays within cells 0..27.
    std::mt19937 random(5);
    World world;
    world.Reset(3, 3);
    Sheet sheet;
    const InputCode codes[] = {DirLeft, DirRight, DirUp, DirDown, 0};
    uint32_t now = 200;
    for (int i = 0; i < 20000; ++i) {
        switch (random() % 3) {
        case 0:
            player.Init(nullptr, 0, 0, 10, 10, 7, player.Score());
            break;
        case 1:
            player.Update(world, codes[random() % 5], sheet.sound, sheet.cache, sheet.sheet);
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
