// Drawing a tile from a generator: exactly the unbounded draws on any map with
// a sane share of fitting tiles, and a bounded number of draws followed by a scan on a
// map that has next to none.
#include <gtest/gtest.h>

#include <cstdint>

#include "world/random.h"
#include "world/tile_draw.h"

namespace {

// The draws as they were before any bound: until a drawn tile fits.
void DrawForEver(Random& random, int32_t w, int32_t h, int32_t everyNth, int32_t& tx, int32_t& ty)
{
    do {
        tx = random.Next() % w;
        ty = random.Next() % h;
    } while ((int64_t(ty) * w + tx) % everyNth != 0);
}

} // namespace

TEST(TileDraw, EveryMapWithASaneFloorShareDrawsExactlyAsWithoutABound)
{
    Random random;
    // Floor shares of a half down to a thousandth of the map.
    for (int32_t everyNth : {2, 10, 100, 1000}) {
        for (uint32_t seed = 1; seed <= 50; ++seed) {
            const auto fits = [everyNth](int32_t x, int32_t y) {
                return (int64_t(y) * 3000 + x) % everyNth == 0;
            };
            random.Seed(seed);
            int32_t ex = 0, ey = 0;
            DrawForEver(random, 3000, 2000, everyNth, ex, ey);
            const int afterwards = random.Next();
            random.Seed(seed);
            int32_t tx = -1, ty = -1;
            ASSERT_EQ(DrawTile(random, 3000, 2000, fits, tx, ty), TileDraw::Drawn) << everyNth;
            EXPECT_EQ(tx, ex);
            EXPECT_EQ(ty, ey);
            EXPECT_EQ(random.Next(), afterwards) << "the same number of draws, " << everyNth;
        }
    }
}

TEST(TileDraw, AfterTheBoundTheTilesAreScannedFromADrawnStart)
{
    Random random;
    struct Case
    {
        const char* what;
        int32_t fitX, fitY; // the only tile that fits; -1: none
        TileDraw result;
    };
    const Case cases[] = {
        {"one tile before the start", 0, 0, TileDraw::Scanned},
        {"one tile far along", 2999, 1999, TileDraw::Scanned},
        {"no tile at all", -1, -1, TileDraw::None},
    };
    for (const Case& c : cases) {
        int64_t asked = 0;
        const auto fits = [&](int32_t x, int32_t y) {
            ++asked;
            return x == c.fitX && y == c.fitY;
        };
        random.Seed(77);
        int32_t tx = -1, ty = -1;
        // Seed 77 draws neither corner in the bounded draws.
        EXPECT_EQ(DrawTile(random, 3000, 2000, fits, tx, ty), c.result) << c.what;
        if (c.result == TileDraw::Scanned) {
            EXPECT_EQ(tx, c.fitX) << c.what;
            EXPECT_EQ(ty, c.fitY) << c.what;
        } else {
            EXPECT_EQ(asked, RandomTileDraws + int64_t(3000) * 2000) << "each tile once";
        }
        EXPECT_GT(asked, RandomTileDraws) << c.what;
        // Two numbers per draw, and two for the scan's start.
        random.Seed(77);
        for (int32_t i = 0; i < 2 * RandomTileDraws + 2; ++i)
            random.Next();
        const int next = random.Next();
        random.Seed(77);
        DrawTile(random, 3000, 2000, fits, tx, ty);
        EXPECT_EQ(random.Next(), next) << c.what;
    }
}

// The scan goes on along the start's row, row after row, and wraps round the map: the
// tile just before its start is the last one it looks at.
TEST(TileDraw, TheScanReachesTheTileBeforeItsStartLast)
{
    Random random;
    random.Seed(77);
    for (int32_t i = 0; i < 2 * RandomTileDraws; ++i)
        random.Next();
    const int32_t startX = random.Next() % 3000;
    const int32_t startY = random.Next() % 2000;
    const int32_t lastX = startX > 0 ? startX - 1 : 2999;
    const int32_t lastY = startX > 0 ? startY : (startY > 0 ? startY - 1 : 1999);
    int64_t asked = 0;
    const auto fits = [&](int32_t x, int32_t y) {
        ++asked;
        return x == lastX && y == lastY;
    };
    random.Seed(77);
    int32_t tx = -1, ty = -1;
    ASSERT_EQ(DrawTile(random, 3000, 2000, fits, tx, ty), TileDraw::Scanned);
    EXPECT_EQ(tx, lastX);
    EXPECT_EQ(ty, lastY);
    EXPECT_EQ(asked, RandomTileDraws + int64_t(3000) * 2000);
}

TEST(TileDraw, AWorldWithoutTilesDrawsNothing)
{
    Random random;
    int32_t tx = 0, ty = 0;
    const auto any = [](int32_t, int32_t) { return true; };
    random.Seed(3);
    const int first = random.Next();
    random.Seed(3);
    EXPECT_EQ(DrawTile(random, 0, 5, any, tx, ty), TileDraw::None);
    EXPECT_EQ(DrawTile(random, 5, 0, any, tx, ty), TileDraw::None);
    EXPECT_EQ(random.Next(), first);
}
