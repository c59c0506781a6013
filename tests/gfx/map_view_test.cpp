// The cached map view against a plain renderer that works out every view pixel from the
// world, the animation table and the sheet. The sheet gives each cell its own pattern,
// and the back buffer is scribbled over before every frame, so any tile drawn wrongly,
// shifted by a pixel, or left stale shows as a mismatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/map_view.h"
#include "support/drawing_rig.h"
#include "gfx/tile_animator.h"

namespace {

uint16_t SheetPixel(int32_t cell, int32_t lx, int32_t ly)
{
    const uint32_t v = static_cast<uint32_t>(cell * 100 + ly * 10 + lx);
    return static_cast<uint16_t>((v * 2654435761u) >> 16);
}

std::unique_ptr<Surface> MakeSheet()
{
    auto sheet = std::make_unique<Surface>(600, 600);
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 600; ++x)
            sheet->Row(y)[x] = SheetPixel((y / 10) * 60 + x / 10, x % 10, y % 10);
    return sheet;
}

int32_t Mod(int64_t v, int32_t m)
{
    return static_cast<int32_t>(((v % m) + m) % m);
}

// Every view pixel straight from the world: which tile lies under it, which cell that
// tile shows now, which pixel of that cell. Which tile column and which pixel of it a
// view column shows is worked out once for the 600 columns, the rest row by row.
Surface Reference(const World& world, const TileAnimator& animator)
{
    Surface out(600, 600);
    const int32_t pw = world.width * 10, ph = world.height * 10;
    std::vector<int32_t> tileColumn(600), cellX(600);
    for (int32_t px = 0; px < 600; ++px) {
        const int32_t wx = Mod(int64_t(world.viewX) + px, pw);
        tileColumn[px] = wx / 10;
        cellX[px] = wx % 10;
    }
    std::vector<int32_t> cells(600);
    int32_t cellsOfRow = -1; // the tile row `cells` holds
    for (int32_t py = 0; py < 600; ++py) {
        const int32_t wy = Mod(int64_t(world.viewY) + py, ph);
        if (wy / 10 != cellsOfRow) {
            cellsOfRow = wy / 10;
            const int32_t* row = &world.tiles[size_t(wy / 10) * world.width];
            for (int32_t px = 0; px < 600; ++px) {
                const int32_t v = row[tileColumn[px]];
                cells[px] = v >= 0 && v < 3600 ? animator.remap[v] : 900;
            }
        }
        uint16_t* to = out.Row(py);
        for (int32_t px = 0; px < 600; ++px)
            to[px] = SheetPixel(cells[px], cellX[px], wy % 10);
    }
    return out;
}

// Compares the view's 600 x 600 square of two surfaces.
std::string FirstMismatch(const Surface& got, const Surface& want)
{
    constexpr int32_t size = 600;
    if (got.Width() < size || got.Height() < size || want.Width() < size || want.Height() < size)
        return "a surface smaller than the view";
    int count = 0;
    std::ostringstream first;
    for (int32_t y = 0; y < size; ++y) {
        const uint16_t* a = got.Row(y);
        const uint16_t* b = want.Row(y);
        // Rows that agree are passed over whole; a row that differs is counted pixel by
        // pixel.
        if (std::equal(a, a + size, b))
            continue;
        for (int32_t x = 0; x < size; ++x)
            if (a[x] != b[x] && count++ == 0)
                first << "first at (" << x << ", " << y << ")";
    }
    if (count == 0)
        return "";
    return std::to_string(count) + " pixels differ, " + first.str();
}

constexpr uint16_t Junk = 0xF81F;

class MapViewRig : public DrawingRig
{
public:
    TileAnimator animator;
    MapView view;
    BitmapSurface cacheSurface;
    Sprite cache;
    uint32_t now = 100000;

    MapViewRig(int32_t w, int32_t h)
    {
        world.Reset(w, h);
        sheetSurface.surface = MakeSheet();
        cacheSurface.surface = std::make_unique<Surface>(800, 600);
        cacheSurface.surface->Fill(Junk);
        cache.Set(&cacheSurface, 0, 0, 800, 600);
        animator.Init(5);
        DefineGameAnimations(animator);
    }

    Surface& Cache() { return *cacheSurface.surface; }
    // The cached view as the view shows it: the cache is a ring whose first view pixel
    // is kept at the view's ring point (a point outside the cache reads as 0).
    Surface CachedView() const
    {
        Surface out(600, 600);
        const Surface& cached = *cacheSurface.surface;
        std::vector<int32_t> columns(600);
        for (int32_t x = 0; x < 600; ++x)
            columns[x] = (x + view.RingX()) % 600;
        for (int32_t y = 0; y < 600; ++y) {
            const int32_t cy = (y + view.RingY()) % 600;
            uint16_t* to = out.Row(y);
            if (cy < 0 || cy >= cached.Height()) {
                std::fill(to, to + 600, uint16_t{0});
                continue;
            }
            const uint16_t* from = cached.Row(cy);
            const int32_t rx = view.RingX();
            if (rx >= 0 && rx < 600 && cached.Width() >= 600) {
                // The row's two runs: from the ring point to the square's edge, then on
                // from its start.
                std::copy(from + rx, from + 600, to);
                std::copy(from, from + rx, to + (600 - rx));
                continue;
            }
            for (int32_t x = 0; x < 600; ++x)
                to[x] = columns[x] >= 0 && columns[x] < cached.Width() ? from[columns[x]] : 0;
        }
        return out;
    }

    // A map of many different cells, animated ones and a few out of the sheet among them.
    void FillVaried()
    {
        for (int32_t ty = 0; ty < world.height; ++ty)
            for (int32_t tx = 0; tx < world.width; ++tx) {
                const int32_t k = tx * 7 + ty * 13;
                int32_t v = k % 3600;
                if (k % 5 == 0)
                    v = 960 + k % 16;
                else if (k % 11 == 0)
                    v = 1621 + 2 * (k % 10);
                else if (k % 17 == 0)
                    v = 1680 + k % 20;
                else if (k % 19 == 0)
                    v = 60 + k % 35;
                else if (k % 97 == 0)
                    v = 5000;
                world.SetTile(tx, ty, v);
            }
    }

    // One pixel per tick the way the player moves: right and down add one, left and up
    // add the world's size less one; the origin is never reduced (the view only reads it).
    void Move(int32_t dx, int32_t dy)
    {
        for (int32_t i = 0; i < std::abs(dx); ++i)
            world.viewX += dx > 0 ? 1 : world.PixelWidth() - 1;
        for (int32_t i = 0; i < std::abs(dy); ++i)
            world.viewY += dy > 0 ? 1 : world.PixelHeight() - 1;
    }

    // The view at (x, y) drawn twice: the second frame is the first one cached.
    void DrawnTwiceAt(int32_t x, int32_t y)
    {
        world.viewX = x;
        world.viewY = y;
        Frame();
        Frame();
    }

    // A frame as RenderFrame draws it; the back buffer holds an older frame before it.
    bool Frame(uint32_t ms = 0)
    {
        now += ms;
        if (ms != 0)
            animator.Update(now);
        Back().Fill(static_cast<uint16_t>(Junk ^ now));
        sidebarWas = static_cast<uint16_t>(Junk ^ now);
        return view.Render(world, screen, sheet, cache, animator);
    }

    std::string ViewMismatch() { return FirstMismatch(Back(), Reference(world, animator)); }
    // Right of the view the back buffer (the sidebar's place) is never drawn on.
    bool SidebarUntouched()
    {
        for (int32_t y = 0; y < 600; ++y) {
            const uint16_t* row = Back().Row(y);
            if (std::any_of(row + 600, row + 800, [&](uint16_t p) { return p != sidebarWas; }))
                return false;
        }
        return true;
    }

private:
    uint16_t sidebarWas = 0;
};

struct Size
{
    int32_t width;
    int32_t height;
};

void PrintTo(const Size& size, std::ostream* os)
{
    *os << size.width << "x" << size.height;
}

class MapViewScroll : public ::testing::TestWithParam<Size>
{
};

struct Walk
{
    int32_t dx;
    int32_t dy;
    int32_t frames;
    uint32_t ms; // time per frame: animations step along the way
};

TEST_P(MapViewScroll, MatchesThePlainRendererAfterMovesEveryWay)
{
    MapViewRig rig(GetParam().width, GetParam().height);
    rig.FillVaried();
    const int32_t pw = rig.world.PixelWidth(), ph = rig.world.PixelHeight();
    // Just short of both seams, so the walks cross them in every direction.
    rig.world.viewX = pw - 25;
    rig.world.viewY = ph - 17;
    const Walk walks[] = {
        {0, 0, 2, 16},  {1, 0, 40, 16},  {0, 1, 30, 16},   {-1, 0, 60, 20},  {0, -1, 45, 20},
        {1, 1, 12, 16}, {-1, 1, 12, 16}, {1, -1, 12, 16},  {-1, -1, 25, 16}, {3, 0, 10, 60},
        {0, -4, 8, 80}, {7, 7, 4, 140},  {-10, -10, 3, 0}, {10, 10, 3, 200}, {-9, 6, 3, 0},
        {0, 0, 3, 100}, {2, -3, 15, 50},
    };
    int frame = 0;
    for (const Walk& w : walks) {
        for (int32_t f = 0; f < w.frames; ++f, ++frame) {
            rig.Move(w.dx, w.dy);
            ASSERT_TRUE(rig.Frame(w.ms));
            ASSERT_EQ(rig.ViewMismatch(), "")
                << "frame " << frame << " walk (" << w.dx << ", " << w.dy << ") view ("
                << rig.world.viewX << ", " << rig.world.viewY << ")";
            ASSERT_TRUE(rig.SidebarUntouched()) << "frame " << frame;
            ASSERT_EQ(FirstMismatch(rig.CachedView(), rig.Back()), "") << "frame " << frame;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WorldSizes, MapViewScroll,
                         ::testing::Values(Size{200, 200}, Size{100, 300}, Size{300, 100},
                                           Size{25, 13}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST(MapView, TheCacheStandsForTheOriginReducedAndTheWorldIsOnlyRead)
{
    MapViewRig rig(100, 300);
    rig.world.viewX = 3 * 1000 + 7;
    rig.world.viewY = 2 * 3000 + 2999;
    rig.Frame();
    EXPECT_EQ(rig.world.viewX, 3007);
    EXPECT_EQ(rig.world.viewY, 8999);
    EXPECT_EQ(rig.view.CacheX(), 7);
    EXPECT_EQ(rig.view.CacheY(), 2999);
    EXPECT_EQ(rig.ViewMismatch(), "");
}

TEST(MapView, CrossingTheSeamCountsAsTheShortMove)
{
    // Cache at the world's last pixel column, the view one pixel on: a one-pixel shift
    // right, never a jump of nearly the whole world.
    for (Size size : {Size{200, 200}, Size{100, 300}}) {
        MapViewRig rig(size.width, size.height);
        rig.FillVaried();
        rig.DrawnTwiceAt(rig.world.PixelWidth() - 1, rig.world.PixelHeight() - 1);
        // Poison a pixel that only a shift by exactly one pixel brings to (100, 100).
        rig.Cache().Row(101)[101] = Junk;
        rig.Move(1, 1);
        rig.Frame();
        EXPECT_EQ(rig.view.CacheX(), 0);
        EXPECT_EQ(rig.Back().PixelAt(100, 100), Junk) << size.width << "x" << size.height;
    }
}

TEST(MapView, StillViewIsCopiedFromTheCache)
{
    MapViewRig rig(200, 200);
    rig.FillVaried();
    rig.DrawnTwiceAt(1234, 567);
    // A cached frame redraws nothing that did not change: the poison comes through.
    rig.Cache().Row(300)[300] = Junk;
    rig.Frame();
    EXPECT_EQ(rig.Back().PixelAt(300, 300), Junk);
}

TEST(MapView, InvalidCacheRedrawsEverything)
{
    MapViewRig rig(200, 200);
    rig.FillVaried();
    rig.DrawnTwiceAt(1234, 567);
    for (bool fresh : {false, true}) {
        rig.Cache().Fill(Junk);
        if (fresh)
            rig.view = MapView{}; // a view that never drew
        else
            rig.view.Invalidate();
        EXPECT_FALSE(rig.view.Cached());
        rig.Frame();
        EXPECT_EQ(rig.ViewMismatch(), "") << fresh;
        EXPECT_TRUE(rig.view.Cached());
        EXPECT_EQ(rig.view.CacheX(), 1234);
        EXPECT_EQ(FirstMismatch(rig.Cache(), rig.Back()), "");
        // Only the view's square of the cache is used; the rest of the surface stays.
        EXPECT_EQ(rig.Cache().PixelAt(700, 300), Junk);
    }
}

TEST(MapView, FirstFrameOnATileCornerLeavesTheSidebarAlone)
{
    MapViewRig rig(200, 200);
    rig.FillVaried();
    rig.world.viewX = 1990; // the view runs over the seam from its first pixel
    rig.world.viewY = 0;
    rig.Frame();
    EXPECT_EQ(rig.ViewMismatch(), "");
    EXPECT_TRUE(rig.SidebarUntouched());
}

TEST(MapView, OnlyACachedFrameMarksThePicturesDrawn)
{
    MapViewRig rig(200, 200);
    rig.FillVaried();
    rig.Frame(); // a full redraw leaves the flags: the next frame scans them
    for (uint8_t flag : rig.animator.cellDrawn)
        ASSERT_EQ(flag, 0);
    rig.Frame();
    for (uint8_t flag : rig.animator.cellDrawn)
        ASSERT_EQ(flag, 1);
    rig.Frame(1000); // every animation steps; the cached frame marks all cells again
    EXPECT_EQ(rig.ViewMismatch(), "");
    for (uint8_t flag : rig.animator.cellDrawn)
        ASSERT_EQ(flag, 1);
}

TEST(MapView, AnimatedTilesChangeOnlyTheirCells)
{
    MapViewRig rig(200, 200);
    std::fill(rig.world.tiles.begin(), rig.world.tiles.end(), 660);
    // A few flames and ghost faces in view, and static walls around them.
    const int32_t flames[][2] = {{5, 5}, {30, 31}, {59, 60}, {60, 0}, {0, 44}};
    for (const auto& t : flames)
        rig.world.SetTile(t[0], t[1], 960 + t[0] % 16);
    rig.world.SetTile(12, 20, 70);
    rig.world.SetTile(13, 20, 900);
    rig.world.viewX = 5;
    rig.world.viewY = 3;
    rig.Frame(1); // every animation is due at once: all step here
    rig.Frame();
    const Surface before = rig.Back();

    rig.Frame(99); // nothing is due yet
    EXPECT_EQ(rig.ViewMismatch(), "");
    EXPECT_EQ(FirstMismatch(rig.Back(), before), "");

    rig.Frame(26); // 125 ms on: the flames and the faces step, the rest stands
    ASSERT_EQ(rig.ViewMismatch(), "");
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 600; ++x) {
            const int32_t v = rig.world.TileAt((x + 5) / 10, (y + 3) / 10);
            const bool animated = (v >= 960 && v < 976) || (v >= 60 && v < 95);
            if (!animated) {
                ASSERT_EQ(rig.Back().PixelAt(x, y), before.PixelAt(x, y)) << x << ", " << y;
            }
        }
    EXPECT_NE(FirstMismatch(rig.Back(), before), "") << "the flames moved on";
    EXPECT_NE(rig.Back().PixelAt(50, 50), before.PixelAt(50, 50));
    EXPECT_NE(rig.Back().PixelAt(118, 200), before.PixelAt(118, 200)) << "the face moved on";
}

TEST(MapView, CellStepsOutOfViewShowWhenScrolledIn)
{
    MapViewRig rig(200, 200);
    std::fill(rig.world.tiles.begin(), rig.world.tiles.end(), 660);
    rig.world.SetTile(65, 10, 963); // just right of the view
    rig.DrawnTwiceAt(0, 0);
    for (int i = 0; i < 5; ++i)
        rig.Frame(130); // the flame steps out of sight; its flags are set again each frame
    for (int i = 0; i < 60; ++i) {
        rig.Move(1, 0);
        rig.Frame(i % 3 == 0 ? 130 : 0);
        ASSERT_EQ(rig.ViewMismatch(), "") << i;
    }
}

TEST(MapView, EatenTileShowsInTheVeryNextFrame)
{
    for (Size size : {Size{200, 200}, Size{100, 300}}) {
        MapViewRig rig(size.width, size.height);
        std::fill(rig.world.tiles.begin(), rig.world.tiles.end(), 600);
        const int32_t pw = rig.world.PixelWidth();
        rig.world.viewX = pw - 320; // the player's box crosses the seam on the way
        rig.world.viewY = 40;
        rig.Frame();
        for (int i = 0; i < 60; ++i) {
            // Two ticks per frame; the player eats at the tile corner it reaches, with the
            // view origin not yet reduced.
            for (int tick = 0; tick < 2; ++tick) {
                rig.Move(1, 0);
                if (rig.world.viewX % 10 != 0)
                    continue;
                const int32_t tx = (rig.world.viewX + 290) / 10;
                const int32_t ty = (rig.world.viewY + 290) / 10;
                rig.world.SetTile(tx, ty, 601);
                rig.view.PatchTile(rig.world, rig.cache, rig.sheet, tx, ty);
            }
            rig.Frame(16);
            ASSERT_EQ(rig.ViewMismatch(), "") << size.width << "x" << size.height << " " << i;
        }
    }
}

TEST(MapView, WithoutThePatchTheEatenPelletWouldStay)
{
    // The control for the test above: the cache alone does not notice a changed tile.
    MapViewRig rig(200, 200);
    std::fill(rig.world.tiles.begin(), rig.world.tiles.end(), 600);
    rig.Frame();
    rig.Frame();
    rig.world.SetTile(29, 29, 601);
    rig.Frame();
    EXPECT_NE(rig.ViewMismatch(), "");
    rig.view.PatchTile(rig.world, rig.cache, rig.sheet, 29, 29);
    rig.Frame();
    EXPECT_EQ(rig.ViewMismatch(), "");
}

TEST(MapView, PatchReachesEveryPlaceTheTileShows)
{
    // A world smaller than the view shows each tile several times, and a cache origin
    // off the tile grid cuts the tiles on its edges.
    struct Case
    {
        Size size;
        int32_t viewX, viewY, tx, ty;
    };
    const Case cases[] = {
        {{25, 13}, 7, 3, 4, 2},   {{25, 13}, 243, 127, 24, 12},   {{200, 200}, 1993, 5, 199, 0},
        {{200, 200}, 1, 1, 0, 0}, {{200, 200}, 1404, 0, 200, 59}, {{100, 300}, 995, 2996, 99, 299},
    };
    for (const Case& c : cases) {
        MapViewRig rig(c.size.width, c.size.height);
        std::fill(rig.world.tiles.begin(), rig.world.tiles.end(), 600);
        rig.DrawnTwiceAt(c.viewX, c.viewY);
        rig.world.SetTile(c.tx, c.ty, 601);
        rig.view.PatchTile(rig.world, rig.cache, rig.sheet, c.tx, c.ty);
        rig.Frame();
        EXPECT_EQ(rig.ViewMismatch(), "")
            << c.size.width << "x" << c.size.height << " view " << c.viewX << "," << c.viewY;
        EXPECT_EQ(rig.Cache().PixelAt(700, 300), Junk) << "patch kept to the view's square";
    }
}

TEST(MapView, PatchWhileTheCacheIsInvalidDoesNothing)
{
    MapViewRig rig(200, 200);
    rig.view.Invalidate();
    rig.world.SetTile(29, 29, 601);
    rig.view.PatchTile(rig.world, rig.cache, rig.sheet, 29, 29);
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x)
            ASSERT_EQ(rig.Cache().PixelAt(x, y), Junk);
}

TEST(MapView, ValuesOutsideTheSheetShowThePlainWall)
{
    const int32_t values[] = {-1, -600, 3600, 3601, 5000, 100000, INT32_MIN, INT32_MAX};
    TileAnimator animator;
    animator.Init(5);
    DefineGameAnimations(animator);
    for (int32_t v : values)
        EXPECT_EQ(TileCellShown(animator, v), PlainWallCell) << v;
    EXPECT_EQ(TileCellShown(animator, 0), 0);
    EXPECT_EQ(TileCellShown(animator, 3599), 3599);
    animator.Update(100000);
    EXPECT_EQ(TileCellShown(animator, 960), 961);
    EXPECT_EQ(TileCellShown(animator, 94), 60);

    MapViewRig rig(200, 200);
    for (size_t i = 0; i < rig.world.tiles.size(); ++i)
        rig.world.tiles[i] = values[i % std::size(values)];
    rig.world.viewX = 3;
    rig.world.viewY = 8;
    rig.Frame();
    EXPECT_EQ(rig.ViewMismatch(), "");
    EXPECT_EQ(rig.Back().PixelAt(50, 50), SheetPixel(900, 3, 8));
    rig.Move(4, -2);
    rig.Frame(16);
    EXPECT_EQ(rig.ViewMismatch(), "");
    rig.view.PatchTile(rig.world, rig.cache, rig.sheet, 30, 30);
    rig.Frame();
    EXPECT_EQ(rig.ViewMismatch(), "");
}

TEST(MapView, MoveBeyondTheStripsIsDrawnWhole)
{
    // After a stall the view can move farther than two tiles cover; the frame must not
    // keep stale back-buffer pixels, which the cache would then carry on.
    const int32_t moves[][2] = {{11, 0},  {0, 11},    {-21, 0},  {0, -25}, {300, 0},
                                {0, 599}, {600, 600}, {-999, 3}, {1000, 0}};
    for (const auto& m : moves) {
        MapViewRig rig(200, 200);
        rig.FillVaried();
        rig.DrawnTwiceAt(500, 500);
        rig.Move(m[0], m[1]);
        rig.Frame(16);
        EXPECT_EQ(rig.ViewMismatch(), "") << m[0] << ", " << m[1];
        rig.Move(1, 1);
        rig.Frame(16);
        EXPECT_EQ(rig.ViewMismatch(), "") << m[0] << ", " << m[1] << " then one on";
    }
}

TEST(MapView, WithoutAUsableCacheEveryFrameIsDrawnWhole)
{
    MapViewRig rig(200, 200);
    rig.FillVaried();
    rig.world.viewX = 15;
    rig.world.viewY = 25;
    for (int32_t side : {0, 300, 599}) {
        if (side == 0)
            rig.cacheSurface.surface.reset();
        else
            rig.cacheSurface.surface = std::make_unique<Surface>(side, 600);
        for (int i = 0; i < 3; ++i) {
            rig.Move(1, 1);
            EXPECT_TRUE(!rig.Frame(16));
            EXPECT_EQ(rig.ViewMismatch(), "") << side;
            EXPECT_FALSE(rig.view.Cached());
        }
    }
    rig.cache.surface = nullptr;
    rig.Frame(16);
    EXPECT_EQ(rig.ViewMismatch(), "");
}

TEST(MapView, NothingToDrawOnOrFromIsRefused)
{
    MapViewRig rig(200, 200);
    rig.screen.backBuffer.reset();
    EXPECT_FALSE(rig.view.Render(rig.world, rig.screen, rig.sheet, rig.cache, rig.animator));
    World empty;
    MapViewRig other(10, 10);
    EXPECT_FALSE(other.view.Render(empty, other.screen, other.sheet, other.cache, other.animator));
    DrawTile(empty, other.screen, other.sheet, other.animator, 3, 3);
    other.view.PatchTile(empty, other.cache, other.sheet, 3, 3);
}

TEST(MapView, DrawTileWrapsTheTileButNotItsPlace)
{
    MapViewRig rig(20, 20);
    rig.FillVaried();
    rig.world.viewX = 0;
    rig.world.viewY = 0;
    rig.Back().Fill(Junk);
    // Tile (21, 20) is the world's tile (1, 0), drawn at view position (210, 200).
    DrawTile(rig.world, rig.screen, rig.sheet, rig.animator, 21, 20);
    const int32_t cell = TileCellShown(rig.animator, rig.world.TileAt(1, 0));
    EXPECT_EQ(rig.Back().PixelAt(210, 200), SheetPixel(cell, 0, 0));
    EXPECT_EQ(rig.Back().PixelAt(219, 209), SheetPixel(cell, 9, 9));
    EXPECT_EQ(rig.Back().PixelAt(220, 200), Junk);
    // Negative tiles and tiles far away never index outside the map or write anywhere.
    DrawTile(rig.world, rig.screen, rig.sheet, rig.animator, -1, -1);
    DrawTile(rig.world, rig.screen, rig.sheet, rig.animator, INT32_MIN, INT32_MAX);
    DrawTile(rig.world, rig.screen, rig.sheet, rig.animator, INT32_MAX, 5);
    EXPECT_EQ(rig.Back().PixelAt(0, 0), Junk);
}

} // namespace

// The whole view as the damage check draws it, row by row, against the plain renderer:
// from origins on a tile corner, cut by the view's edges, past the seams and far beyond
// the world, on every world size the scroll test walks; and only its middle, as the 2x
// view's whole frame draws it.
TEST(MapView, TheWholeViewDrawnFromNothingMatchesThePlainRenderer)
{
    for (const Size size : {Size{200, 200}, Size{100, 300}, Size{300, 100}, Size{25, 13}}) {
        MapViewRig rig(size.width, size.height);
        rig.FillVaried();
        const int32_t pw = rig.world.PixelWidth(), ph = rig.world.PixelHeight();
        const struct
        {
            int64_t x, y;
        } origins[] = {{0, 0}, {3, 7}, {pw - 25, ph - 17}, {pw - 1, 0}, {3 * pw + 5, 2 * ph + 9}};
        for (const auto& o : origins) {
            rig.world.viewX = o.x;
            rig.world.viewY = o.y;
            rig.Back().Fill(Junk);
            EXPECT_TRUE(DrawWholeMapView(rig.world, rig.screen, rig.sheet, rig.animator))
                << "every pixel drawn";
            EXPECT_EQ(rig.ViewMismatch(), "")
                << size.width << "x" << size.height << " from (" << o.x << ", " << o.y << ")";
            for (int32_t y = 0; y < 600; ++y)
                ASSERT_EQ(rig.Back().PixelAt(700, y), Junk) << "the sidebar was drawn on";
            // Only the middle the 2x view doubles: its pixels as in the whole view, and
            // nothing round it.
            const Surface whole = Reference(rig.world, rig.animator);
            rig.Back().Fill(Junk);
            EXPECT_TRUE(DrawWholeMapView(rig.world, rig.screen, rig.sheet, rig.animator,
                                         DoubledViewMiddle));
            int32_t wrong = 0;
            for (int32_t y = 0; y < 600; ++y)
                for (int32_t x = 0; x < 800; ++x) {
                    const bool middle = x >= 150 && x < 450 && y >= 150 && y < 450;
                    wrong += rig.Back().Row(y)[x] != (middle ? whole.Row(y)[x] : Junk);
                }
            EXPECT_EQ(wrong, 0) << size.width << "x" << size.height << " from (" << o.x << ", "
                                << o.y << "), the middle only";
        }
    }
}

// A sheet that lacks cells the map shows: their pieces are left as they were (the blit
// of such a cell is refused), and the view does not claim every pixel.
TEST(MapView, AWholeViewFromASheetWithoutSomeCellsSaysSo)
{
    MapViewRig rig(200, 200);
    rig.FillVaried();
    rig.sheetSurface.surface = std::make_unique<Surface>(600, 300); // cells 0..1799 only
    rig.world.viewX = 1400; // where the map shows cells from 1800 on
    rig.world.viewY = 1400;
    rig.Back().Fill(Junk);
    EXPECT_FALSE(DrawWholeMapView(rig.world, rig.screen, rig.sheet, rig.animator));
    int32_t left = 0;
    for (int32_t y = 0; y < 600; ++y)
        left += static_cast<int32_t>(std::count(rig.Back().Row(y), rig.Back().Row(y) + 600, Junk));
    EXPECT_GT(left, 0);
}

// The doubling the damage check's whole frame does within the back buffer gives the
// pixels of the doubling that keeps the view as drawn.
TEST(MapView, TheViewDoubledInPlaceIsTheViewDoubled)
{
    Surface back(800, 600), inPlace(800, 600), keep(600, 600);
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x)
            back.Row(y)[x] = SheetPixel(x, y, 0);
    inPlace.Copy(0, 0, &back, Rect{0, 0, 800, 600}, Keying::Opaque);
    DoubleMapView(back, keep);
    DoubleMapViewInPlace(inPlace);
    for (int32_t y = 0; y < 600; ++y)
        ASSERT_TRUE(std::equal(back.Row(y), back.Row(y) + 800, inPlace.Row(y))) << "row " << y;
}
