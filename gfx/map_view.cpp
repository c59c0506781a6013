// The scrolling map view. The cache (the backdrop's surface while a game is shown) holds
// the view as last drawn for (cacheX, cacheY); each frame shifts it by the view's
// movement, draws the two-tile strips the shift uncovered and the tiles whose animated
// picture changed, and stores the result back, so a typical frame costs two 600 x 600
// copies and a handful of tiles instead of 3721 of them.
#include "gfx/map_view.h"

#include <algorithm>

#include "gfx/screen_device.h"
#include "gfx/sprite.h"
#include "world/ring.h"
#include "world/tile_animator.h"
#include "world/world.h"

namespace {

constexpr RECT ViewClip{0, 0, MapViewSize, MapViewSize};

// The tile value at (tx, ty) of the wrapping map, for any tile coordinates.
int32_t TileValue(const World& world, int64_t tx, int64_t ty)
{
    return world.tiles[static_cast<size_t>(WrapInto(ty, world.height)) * world.width +
                       WrapInto(tx, world.width)];
}

// A map the view can be drawn from; a world that was never loaded has none.
bool HasMap(const World& world)
{
    return world.width > 0 && world.height > 0 &&
           world.tiles.size() >= static_cast<size_t>(world.width) * world.height;
}

// The cache's pixels, when the surface can hold the whole view.
Surface* CachePixels(const Sprite& cache)
{
    if (cache.surface == nullptr || !cache.surface->surface)
        return nullptr;
    Surface* s = cache.surface->surface.get();
    return s->Width() >= MapViewSize && s->Height() >= MapViewSize ? s : nullptr;
}

// Whether the two redrawn tile columns (rows) fill what a shift by d uncovers. Moving
// right (down) the last two cover 10 + origin mod 10 pixels, moving left (up) the first
// two 20 - origin mod 10.
bool StripsCover(int32_t d, int32_t origin)
{
    const int32_t offset = origin % TileSize;
    if (d > 0)
        return d <= TileSize + offset;
    if (d < 0)
        return -d <= 2 * TileSize - offset;
    return true;
}

void DrawAllTiles(const World& world, ScreenDevice& screen, Sprite& sheet,
                  const TileAnimator& animator, int32_t tx0, int32_t ty0)
{
    for (int32_t j = 0; j < MapViewTiles; ++j)
        for (int32_t i = 0; i < MapViewTiles; ++i)
            DrawTile(world, screen, sheet, animator, tx0 + i, ty0 + j);
}

// Copies `cell` of the sheet to (x, y) on `to`, cut to the view's square.
void CopyCellClipped(Surface& to, const Surface& sheet, int32_t cell, int32_t x, int32_t y)
{
    RECT src{(cell % SheetColumns) * TileSize, (cell / SheetColumns) * TileSize, 0, 0};
    src.right = src.left + TileSize;
    src.bottom = src.top + TileSize;
    const int32_t left = std::max(x, 0), top = std::max(y, 0);
    const int32_t right = std::min(x + TileSize, MapViewSize);
    const int32_t bottom = std::min(y + TileSize, MapViewSize);
    if (right <= left || bottom <= top)
        return;
    src.left += left - x;
    src.top += top - y;
    src.right = src.left + (right - left);
    src.bottom = src.top + (bottom - top);
    to.BltFast(left, top, &sheet, src, DDBLTFAST_NOCOLORKEY);
}

} // namespace

int32_t TileCellShown(const TileAnimator& animator, int32_t value)
{
    // A damaged data file can hold any value; none may index past the sheet or the
    // animator's tables.
    if (value < 0 || value >= CellCount)
        return PlainWallCell;
    return animator.Resolve(value);
}

void DrawTile(const World& world, ScreenDevice& screen, Sprite& sheet, const TileAnimator& animator,
              int32_t tx, int32_t ty)
{
    if (!HasMap(world))
        return;
    const int64_t x = int64_t(tx) * TileSize - world.viewX;
    const int64_t y = int64_t(ty) * TileSize - world.viewY;
    // Far outside the view nothing would be drawn; this also keeps the positions in range.
    if (x <= -TileSize || y <= -TileSize || x >= MapViewSize || y >= MapViewSize)
        return;
    sheet.SelectCell(TileCellShown(animator, TileValue(world, tx, ty)));
    sheet.DrawClipped(screen, ViewClip, static_cast<int32_t>(x), static_cast<int32_t>(y),
                      DDBLTFAST_NOCOLORKEY);
}

void DrawWholeMapView(const World& world, ScreenDevice& screen, Sprite& sheet,
                      const TileAnimator& animator)
{
    // Tiles wrap by themselves; the origin need not be reduced (it is never negative).
    if (HasMap(world) && world.viewX >= 0 && world.viewY >= 0)
        DrawAllTiles(world, screen, sheet, animator, world.viewX / TileSize,
                     world.viewY / TileSize);
}

HRESULT RenderMapView(World& world, ScreenDevice& screen, Sprite& sheet, Sprite& cache,
                      TileAnimator& animator)
{
    if (!screen.backBuffer)
        return E_POINTER;
    if (!HasMap(world))
        return E_FAIL;
    const int32_t pixelWidth = world.PixelWidth();
    const int32_t pixelHeight = world.PixelHeight();

    // The ticks only ever add to the origin; this is where it comes back into the world.
    world.viewX = WrapInto(world.viewX, pixelWidth);
    world.viewY = WrapInto(world.viewY, pixelHeight);
    const int32_t tx0 = world.viewX / TileSize;
    const int32_t ty0 = world.viewY / TileSize;

    Surface* cached = CachePixels(cache);
    bool drawAll = cached == nullptr || world.cacheX < 0 || world.cacheY < 0 ||
                   world.cacheX >= pixelWidth || world.cacheY >= pixelHeight;
    int32_t dx = 0;
    int32_t dy = 0;
    if (!drawAll) {
        dx = RingDistance(world.viewX - world.cacheX, pixelWidth);
        dy = RingDistance(world.viewY - world.cacheY, pixelHeight);
        // After a long stall the strips would leave a gap whose stale pixels the cache
        // would then keep; such a frame is drawn whole instead.
        drawAll = !StripsCover(dx, world.viewX) || !StripsCover(dy, world.viewY);
    }

    if (drawAll) {
        // The flags are left alone: the next frame's change scan draws every visible
        // tile whose picture moved on once more, and from then on only changed ones.
        DrawAllTiles(world, screen, sheet, animator, tx0, ty0);
    } else {
        // What stays in view, shifted by the move.
        RECT source = ViewClip;
        int32_t x = 0;
        int32_t y = 0;
        if (dx < 0) {
            source.right = MapViewSize + dx;
            x = -dx;
        } else {
            source.left = dx;
        }
        if (dy < 0) {
            source.bottom = MapViewSize + dy;
            y = -dy;
        } else {
            source.top = dy;
        }
        screen.BlitToBack(x, y, cache.surface, source, DDBLTFAST_NOCOLORKEY);

        // The strips the shift uncovered, two tiles wide.
        for (int32_t m = 0; m < MapViewTiles; ++m) {
            if (dx > 0) {
                DrawTile(world, screen, sheet, animator, tx0 + 59, ty0 + m);
                DrawTile(world, screen, sheet, animator, tx0 + 60, ty0 + m);
            } else if (dx < 0) {
                DrawTile(world, screen, sheet, animator, tx0, ty0 + m);
                DrawTile(world, screen, sheet, animator, tx0 + 1, ty0 + m);
            }
            if (dy > 0) {
                DrawTile(world, screen, sheet, animator, tx0 + m, ty0 + 59);
                DrawTile(world, screen, sheet, animator, tx0 + m, ty0 + 60);
            } else if (dy < 0) {
                DrawTile(world, screen, sheet, animator, tx0 + m, ty0);
                DrawTile(world, screen, sheet, animator, tx0 + m, ty0 + 1);
            }
        }

        // The tiles whose picture changed. The flag looked at is that of the cell shown,
        // which an animation step marks for every cell of its list. The scan visits all
        // 3721 tiles every frame, so it walks the rows of the grid without dividing.
        for (int32_t j = 0; j < MapViewTiles; ++j) {
            const int32_t ty = ty0 + j;
            const int32_t* row = &world.tiles[size_t(WrapInto(ty, world.height)) * world.width];
            int32_t column = tx0; // tx0 lies in the world: the origin was just reduced
            for (int32_t i = 0; i < MapViewTiles; ++i, ++column) {
                if (column == world.width)
                    column = 0;
                if (!animator.IsDrawn(TileCellShown(animator, row[column])))
                    DrawTile(world, screen, sheet, animator, tx0 + i, ty);
            }
        }
        animator.MarkAllDrawn();
    }

    if (cached == nullptr) {
        world.cacheX = -1;
        return E_POINTER;
    }
    world.cacheX = world.viewX;
    world.cacheY = world.viewY;
    const HRESULT stored =
        cached->BltFast(0, 0, screen.backBuffer.get(), ViewClip, DDBLTFAST_NOCOLORKEY);
    // A cache that did not take the view must not be shifted next frame.
    if (Failed(stored))
        world.cacheX = -1;
    return stored;
}

void PatchCacheTile(const World& world, Sprite& cacheImage, const Sprite& tileSheet, int32_t tx,
                    int32_t ty)
{
    Surface* cached = CachePixels(cacheImage);
    if (cached == nullptr || tileSheet.surface == nullptr || !tileSheet.surface->surface ||
        !HasMap(world) || world.cacheX < 0 || world.cacheY < 0)
        return;
    const int32_t pixelWidth = world.PixelWidth();
    const int32_t pixelHeight = world.PixelHeight();
    const int32_t value = TileValue(world, tx, ty);
    const int32_t cell = value >= 0 && value < CellCount ? value : PlainWallCell;
    // Where the tile lies relative to the cache origin, on the world's own ring; a tile
    // cut by the cache's left or top edge starts up to 9 pixels before it.
    int32_t x0 = WrapInto(int64_t(WrapInto(tx, world.width)) * TileSize - world.cacheX, pixelWidth);
    int32_t y0 =
        WrapInto(int64_t(WrapInto(ty, world.height)) * TileSize - world.cacheY, pixelHeight);
    if (x0 > pixelWidth - TileSize)
        x0 -= pixelWidth;
    if (y0 > pixelHeight - TileSize)
        y0 -= pixelHeight;
    // A world narrower or lower than the view shows the tile more than once.
    for (int32_t y = y0; y < MapViewSize; y += pixelHeight)
        for (int32_t x = x0; x < MapViewSize; x += pixelWidth)
            CopyCellClipped(*cached, *tileSheet.surface->surface, cell, x, y);
}
