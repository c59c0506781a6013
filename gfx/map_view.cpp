// The scrolling map view. The cache (the backdrop's surface while a game is shown) holds
// the view's tiles as last drawn for (cacheX, cacheY), as a ring: the view's top-left
// pixel is kept at (cacheRingX, cacheRingY) and the view wraps round the cache's
// 600 x 600 square. A move of the view only moves that point; the two-tile strips the
// move uncovered and the tiles whose animated picture changed are drawn into the ring
// in place, and the view is copied out once, in up to four pieces (or handed to the
// display as a layer, which it composes from the ring). A still frame copies out only the
// tiles that changed.
#include "gfx/map_view.h"

#include <algorithm>

#include "gfx/damage.h"
#include "gfx/screen_device.h"
#include "gfx/sprite.h"
#include "world/ring.h"
#include "world/tile_animator.h"
#include "world/world.h"

namespace {

constexpr Rect ViewClip{0, 0, MapViewSize, MapViewSize};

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

// The cache as a ring of the view's square: view pixel (x, y) is kept at cache pixel
// ((x + ringX) mod 600, (y + ringY) mod 600).
struct Ring
{
    Surface* cache;
    int32_t x;
    int32_t y;

    // The pieces a rectangle of the view falls into, each as (view rectangle, where in
    // the cache it starts); `visit` gets them in turn.
    template <typename Visit> void Pieces(const Rect& view, Visit visit) const
    {
        const int32_t cx = (view.left + x) % MapViewSize;
        const int32_t cy = (view.top + y) % MapViewSize;
        const int32_t splitX = view.left + (MapViewSize - cx); // where the ring wraps
        const int32_t splitY = view.top + (MapViewSize - cy);
        const Rect columns[2] = {Rect{view.left, 0, std::min(view.right, splitX), 0},
                                 Rect{splitX, 0, view.right, 0}};
        const Rect rows[2] = {Rect{0, view.top, 0, std::min(view.bottom, splitY)},
                              Rect{0, splitY, 0, view.bottom}};
        for (int j = 0; j < 2; ++j) {
            if (rows[j].bottom <= rows[j].top)
                continue;
            for (int i = 0; i < 2; ++i) {
                if (columns[i].right <= columns[i].left)
                    continue;
                const Rect part{columns[i].left, rows[j].top, columns[i].right, rows[j].bottom};
                visit(part, i == 0 ? cx : 0, j == 0 ? cy : 0);
            }
        }
    }

    // Copies `source` of `from` into the ring at view position (vx, vy).
    void Put(const Surface& from, const Rect& source, int32_t vx, int32_t vy) const
    {
        const Rect view{vx, vy, vx + source.right - source.left, vy + source.bottom - source.top};
        Pieces(view, [&](const Rect& part, int32_t cx, int32_t cy) {
            const Rect src{source.left + part.left - vx, source.top + part.top - vy,
                           source.left + part.right - vx, source.top + part.bottom - vy};
            cache->Copy(cx, cy, &from, src, Keying::Opaque);
        });
    }
};

Rect CellRect(int32_t cell)
{
    const int32_t left = (cell % SheetColumns) * TileSize, top = (cell / SheetColumns) * TileSize;
    return Rect{left, top, left + TileSize, top + TileSize};
}

// Copies `cell` of the sheet to view position (x, y) in the ring, cut to the view; the
// view rectangle written, or an empty one.
Rect PutCellClipped(const Ring& ring, const Surface& sheet, int32_t cell, int64_t x, int64_t y)
{
    if (x <= -TileSize || y <= -TileSize || x >= MapViewSize || y >= MapViewSize)
        return Rect{};
    const int32_t ix = static_cast<int32_t>(x), iy = static_cast<int32_t>(y);
    const Rect view = Intersection(Rect{ix, iy, ix + TileSize, iy + TileSize}, ViewClip);
    Rect src = CellRect(cell);
    src.left += view.left - ix;
    src.top += view.top - iy;
    src.right = src.left + (view.right - view.left);
    src.bottom = src.top + (view.bottom - view.top);
    ring.Put(sheet, src, view.left, view.top);
    return view;
}

// Draws tile (tx, ty) into the ring where the view shows it, as DrawTile draws it into the
// back buffer; the view rectangle it covers.
Rect PutTile(const World& world, const Ring& ring, const Surface& sheet,
             const TileAnimator& animator, int32_t tx, int32_t ty)
{
    const int64_t x = int64_t(tx) * TileSize - world.viewX;
    const int64_t y = int64_t(ty) * TileSize - world.viewY;
    if (x <= -TileSize || y <= -TileSize || x >= MapViewSize || y >= MapViewSize)
        return Rect{};
    return PutCellClipped(ring, sheet, TileCellShown(animator, TileValue(world, tx, ty)), x, y);
}

// Where tile t of a wrapping row of `tiles` starts relative to pixel `origin`, on the
// world's own ring: from -9 (a tile cut by the origin) to the row's pixel length less 10.
int32_t TileStart(int32_t t, int32_t tiles, int64_t origin)
{
    const int32_t pixels = tiles * TileSize;
    const int32_t start = WrapInto(int64_t(WrapInto(t, tiles)) * TileSize - origin, pixels);
    return start > pixels - TileSize ? start - pixels : start;
}

// Where tile (tx, ty) lies in the view now, cut to it, for a world at least two tiles
// wider and higher than the view (it shows each tile once at most); empty when out of it.
Rect TileViewRect(const World& world, int32_t tx, int32_t ty)
{
    const int32_t x = TileStart(tx, world.width, world.viewX);
    const int32_t y = TileStart(ty, world.height, world.viewY);
    return Intersection(Rect{x, y, x + TileSize, y + TileSize}, ViewClip);
}

// Copies a rectangle of the view from the ring into the back buffer.
void CopyOut(ScreenDevice& screen, const Ring& ring, const BitmapSurface* cache, const Rect& view)
{
    ring.Pieces(view, [&](const Rect& part, int32_t cx, int32_t cy) {
        screen.BlitToBack(part.left, part.top, cache,
                          Rect{cx, cy, cx + part.right - part.left, cy + part.bottom - part.top},
                          Keying::Opaque);
    });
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
                      Keying::Opaque);
}

void DrawWholeMapView(const World& world, ScreenDevice& screen, Sprite& sheet,
                      const TileAnimator& animator)
{
    // Tiles wrap by themselves; the origin need not be reduced (it is never negative).
    if (HasMap(world) && world.viewX >= 0 && world.viewY >= 0)
        DrawAllTiles(world, screen, sheet, animator, world.viewX / TileSize,
                     world.viewY / TileSize);
}

bool UpdateMapView(World& world, ScreenDevice& screen, Sprite& sheet, Sprite& cache,
                   TileAnimator& animator, MapViewChange& change)
{
    change.whole = true;
    change.redrawn.clear();
    change.scrolled = false;
    if (!screen.backBuffer)
        return false;
    if (!HasMap(world))
        return false;
    const int32_t pixelWidth = world.PixelWidth();
    const int32_t pixelHeight = world.PixelHeight();

    // The ticks only ever add to the origin; this is where it comes back into the world.
    world.viewX = WrapInto(world.viewX, pixelWidth);
    world.viewY = WrapInto(world.viewY, pixelHeight);
    const int32_t tx0 = world.viewX / TileSize;
    const int32_t ty0 = world.viewY / TileSize;

    Surface* cached = CachePixels(cache);
    const Surface* tiles =
        sheet.surface != nullptr && sheet.surface->surface ? sheet.surface->surface.get() : nullptr;
    if (cached == nullptr || tiles == nullptr) {
        // Nothing to keep the view in: every tile is drawn straight into the view.
        DrawAllTiles(world, screen, sheet, animator, tx0, ty0);
        world.cacheX = -1;
        return false;
    }

    bool drawAll = world.cacheX < 0 || world.cacheY < 0 || world.cacheX >= pixelWidth ||
                   world.cacheY >= pixelHeight;
    int32_t dx = 0;
    int32_t dy = 0;
    if (!drawAll) {
        dx = RingDistance(world.viewX - world.cacheX, pixelWidth);
        dy = RingDistance(world.viewY - world.cacheY, pixelHeight);
        // After a long stall the strips would leave a gap whose stale pixels the cache
        // would then keep; such a frame is drawn whole instead.
        drawAll = !StripsCover(dx, world.viewX) || !StripsCover(dy, world.viewY);
    }

    Ring ring{cached, 0, 0};
    if (drawAll) {
        // The flags are left alone: the next frame's change scan draws every visible
        // tile whose picture moved on once more, and from then on only changed ones.
        for (int32_t j = 0; j < MapViewTiles; ++j)
            for (int32_t i = 0; i < MapViewTiles; ++i)
                PutTile(world, ring, *tiles, animator, tx0 + i, ty0 + j);
    } else {
        // What stays in view stays where it is in the ring; only its first pixel moves.
        ring.x = WrapInto(int64_t(world.cacheRingX) + dx, MapViewSize);
        ring.y = WrapInto(int64_t(world.cacheRingY) + dy, MapViewSize);

        // The strips the move uncovered, two tiles wide.
        for (int32_t m = 0; m < MapViewTiles; ++m) {
            if (dx > 0) {
                PutTile(world, ring, *tiles, animator, tx0 + 59, ty0 + m);
                PutTile(world, ring, *tiles, animator, tx0 + 60, ty0 + m);
            } else if (dx < 0) {
                PutTile(world, ring, *tiles, animator, tx0, ty0 + m);
                PutTile(world, ring, *tiles, animator, tx0 + 1, ty0 + m);
            }
            if (dy > 0) {
                PutTile(world, ring, *tiles, animator, tx0 + m, ty0 + 59);
                PutTile(world, ring, *tiles, animator, tx0 + m, ty0 + 60);
            } else if (dy < 0) {
                PutTile(world, ring, *tiles, animator, tx0 + m, ty0);
                PutTile(world, ring, *tiles, animator, tx0 + m, ty0 + 1);
            }
        }
        // A patched tile is only in the cache; the view is copied out whole to show it.
        change.whole = dx != 0 || dy != 0 || world.cachePatched;
        // What a window needs besides the old view moved: the uncovered strips and the
        // patched tiles now; the changed tiles as the scan below finds them. A world
        // that shows a tile twice across the view is left to the whole copy.
        change.scrolled = (dx != 0 || dy != 0) && pixelWidth >= MapViewSize + 2 * TileSize &&
                          pixelHeight >= MapViewSize + 2 * TileSize &&
                          world.patchedTiles.size() <= 2 * World::PatchesKept;
        if (change.scrolled) {
            change.dx = dx;
            change.dy = dy;
            if (dx > 0)
                change.redrawn.push_back(Rect{MapViewSize - dx, 0, MapViewSize, MapViewSize});
            else if (dx < 0)
                change.redrawn.push_back(Rect{0, 0, -dx, MapViewSize});
            if (dy > 0)
                change.redrawn.push_back(Rect{0, MapViewSize - dy, MapViewSize, MapViewSize});
            else if (dy < 0)
                change.redrawn.push_back(Rect{0, 0, MapViewSize, -dy});
            for (size_t i = 0; i + 1 < world.patchedTiles.size(); i += 2) {
                const Rect r =
                    TileViewRect(world, world.patchedTiles[i], world.patchedTiles[i + 1]);
                if (!IsEmpty(r))
                    change.redrawn.push_back(r);
            }
        }

        // The tiles whose picture changed. The flag looked at is that of the cell shown,
        // which an animation step marks for every cell of its list. The scan visits all
        // 3721 tiles, so it walks the rows of the grid without dividing, and only in a
        // frame after an animation stepped (a fraction of them).
        for (int32_t j = 0; j < MapViewTiles && animator.AnyChanged(); ++j) {
            const int32_t ty = ty0 + j;
            const int32_t* row = &world.tiles[size_t(WrapInto(ty, world.height)) * world.width];
            int32_t column = tx0; // tx0 lies in the world: the origin was just reduced
            for (int32_t i = 0; i < MapViewTiles; ++i, ++column) {
                if (column == world.width)
                    column = 0;
                if (animator.IsDrawn(TileCellShown(animator, row[column])))
                    continue;
                const Rect drawn = PutTile(world, ring, *tiles, animator, tx0 + i, ty);
                if ((!change.whole || change.scrolled) && !IsEmpty(drawn))
                    change.redrawn.push_back(drawn);
            }
        }
        animator.MarkAllDrawn();
    }
    world.cacheX = world.viewX;
    world.cacheY = world.viewY;
    world.cacheRingX = ring.x;
    world.cacheRingY = ring.y;
    world.cachePatched = false;
    world.patchedTiles.clear();

    if (change.whole) {
        // A display that composes the view from the ring itself is spared the copy.
        if (!screen.OpenLayer(cached, ring.x, ring.y, MapViewSize))
            CopyOut(screen, ring, cache.surface, ViewClip);
    } else {
        for (const Rect& r : change.redrawn)
            CopyOut(screen, ring, cache.surface, r);
    }
    return true;
}

bool RenderMapView(World& world, ScreenDevice& screen, Sprite& sheet, Sprite& cache,
                   TileAnimator& animator)
{
    MapViewChange change;
    const bool drawn = UpdateMapView(world, screen, sheet, cache, animator, change);
    if (drawn && !change.whole)
        RestoreFromCache(world, screen, cache, ViewClip);
    return drawn;
}

void RestoreFromCache(const World& world, ScreenDevice& screen, const Sprite& cache,
                      const Rect& view)
{
    Surface* cached = CachePixels(cache);
    const Rect cut = Intersection(view, ViewClip);
    if (cached == nullptr || world.cacheX < 0 || IsEmpty(cut))
        return;
    CopyOut(screen, Ring{cached, world.cacheRingX, world.cacheRingY}, cache.surface, cut);
}

void PatchCacheTile(World& world, Sprite& cacheImage, const Sprite& tileSheet, int32_t tx,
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
    // Where the tile lies relative to the cache origin.
    const int32_t x0 = TileStart(tx, world.width, world.cacheX);
    const int32_t y0 = TileStart(ty, world.height, world.cacheY);
    // A world narrower or lower than the view shows the tile more than once.
    const Ring ring{cached, WrapInto(world.cacheRingX, MapViewSize),
                    WrapInto(world.cacheRingY, MapViewSize)};
    for (int32_t y = y0; y < MapViewSize; y += pixelHeight)
        for (int32_t x = x0; x < MapViewSize; x += pixelWidth)
            PutCellClipped(ring, *tileSheet.surface->surface, cell, x, y);
    world.cachePatched = true;
    // One more than are kept says there were too many.
    if (world.patchedTiles.size() <= 2 * World::PatchesKept) {
        world.patchedTiles.push_back(tx);
        world.patchedTiles.push_back(ty);
    }
}

void DoubleMapView(Surface& back, Surface& keep)
{
    if (back.Width() < MapViewSize || back.Height() < MapViewSize || keep.Width() < MapViewSize ||
        keep.Height() < MapViewSize)
        return;
    for (int32_t y = 0; y < MapViewSize; ++y)
        std::copy(back.Row(y), back.Row(y) + MapViewSize, keep.Row(y));
    constexpr int32_t From = (MapViewSize - DoubledViewSize) / 2;
    // Each source row is widened once and its twin below is a plain copy.
    for (int32_t y = 0; y < MapViewSize; y += 2) {
        const uint16_t* source = keep.Row(From + y / 2) + From;
        uint16_t* row = back.Row(y);
        for (int32_t x = 0; x < DoubledViewSize; ++x)
            row[2 * x] = row[2 * x + 1] = source[x];
        std::copy(row, row + MapViewSize, back.Row(y + 1));
    }
}

void RestoreUndoubled(Surface& back, const Surface& keep)
{
    if (back.Width() < MapViewSize || back.Height() < MapViewSize || keep.Width() < MapViewSize ||
        keep.Height() < MapViewSize)
        return;
    for (int32_t y = 0; y < MapViewSize; ++y)
        std::copy(keep.Row(y), keep.Row(y) + MapViewSize, back.Row(y));
}
