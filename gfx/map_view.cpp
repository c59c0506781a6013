// The scrolling map view. The cache (the backdrop's surface while a game is shown) holds
// the view's tiles as last drawn for the origin (cacheX, cacheY), as a ring: the view's top-left
// pixel is kept at (cacheRingX, cacheRingY) and the view wraps round the cache's
// 600 x 600 square. A move of the view only moves that point; the two-tile strips the
// move uncovered and the tiles whose animated picture changed are drawn into the ring
// in place, and the view is copied out once, in up to four pieces (or handed to the
// display as a layer, which it composes from the ring). A still frame copies out only the
// tiles that changed.
#include "gfx/map_view.h"

#include <algorithm>
#include <cstring>

#include "gfx/damage.h"
#include "gfx/screen_device.h"
#include "gfx/sprite.h"
#include "world/ring.h"
#include "gfx/tile_animator.h"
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

// A view origin: the world pixel at the view's top-left corner.
struct Origin
{
    int64_t x;
    int64_t y;
};

Origin OriginOf(const World& world)
{
    return Origin{world.viewX, world.viewY};
}

// Tile (tx, ty) at its place in the view seen from `origin`, cut to `clip` (the view, or
// a part of it).
void DrawTileFrom(const World& world, Origin origin, ScreenDevice& screen, const Sprite& sheet,
                  const TileAnimator& animator, int32_t tx, int32_t ty, const Rect& clip = ViewClip)
{
    const int64_t x = int64_t(tx) * TileSize - origin.x;
    const int64_t y = int64_t(ty) * TileSize - origin.y;
    // Far outside the view nothing would be drawn; this also keeps the positions in range.
    if (x <= -TileSize || y <= -TileSize || x >= MapViewSize || y >= MapViewSize)
        return;
    DrawCut(screen, sheet.surface, SheetCell(TileCellShown(animator, TileValue(world, tx, ty))),
            clip, static_cast<int32_t>(x), static_cast<int32_t>(y), Keying::Opaque);
}

void DrawAllTiles(const World& world, Origin origin, ScreenDevice& screen, const Sprite& sheet,
                  const TileAnimator& animator, const Rect& clip = ViewClip)
{
    const int32_t tx0 = static_cast<int32_t>(origin.x / TileSize);
    const int32_t ty0 = static_cast<int32_t>(origin.y / TileSize);
    for (int32_t j = 0; j < MapViewTiles; ++j)
        for (int32_t i = 0; i < MapViewTiles; ++i)
            DrawTileFrom(world, origin, screen, sheet, animator, tx0 + i, ty0 + j, clip);
}

// The pixels DrawAllTiles gives inside `part` of the view (within it) from a never
// negative origin, written row by row into a back buffer that holds the view and takes
// blits straight (no layer in between): each row gets its tile pieces in turn instead of
// a blit of ten rows for each of the 3721 tiles. A piece the sheet does not hold leaves
// its pixels, as the refused blit does. The damage is `part`, which the tiles' rectangles
// cover together. True when every piece was drawn.
bool DrawAllTilesByRows(const World& world, Origin origin, Surface& back, DamageList& damage,
                        const Surface& tiles, const TileAnimator& animator, const Rect& part)
{
    bool everyPiece = true;
    const int32_t tx0 = static_cast<int32_t>(origin.x / TileSize);
    const int32_t ty0 = static_cast<int32_t>(origin.y / TileSize);
    const int32_t offsetX = static_cast<int32_t>(origin.x % TileSize);
    const int32_t offsetY = static_cast<int32_t>(origin.y % TileSize);
    const size_t sheetStride = static_cast<size_t>(tiles.Width());
    // The tile columns in `part`: their place in the view and the part of the cell that
    // shows (the first and last may be cut).
    int32_t column[MapViewTiles], left[MapViewTiles], first[MapViewTiles], end[MapViewTiles];
    int32_t columns = 0;
    for (int32_t i = 0; i < MapViewTiles; ++i) {
        const int32_t x = i * TileSize - offsetX;
        const int32_t from = std::max(x, part.left), to = std::min(x + TileSize, part.right);
        if (from >= to)
            continue;
        column[columns] = i;
        left[columns] = x;
        first[columns] = from - x;
        end[columns] = to - x;
        ++columns;
    }
    const uint16_t* cellPixels[MapViewTiles]; // each column's cell in the sheet, or null
    for (int32_t j = 0; j < MapViewTiles; ++j) {
        const int32_t top = j * TileSize - offsetY;
        const int32_t firstRow = std::max(0, part.top - top);
        const int32_t endRow = std::min(TileSize, part.bottom - top);
        if (firstRow >= endRow)
            continue;
        for (int32_t c = 0; c < columns; ++c) {
            const Rect cell =
                SheetCell(TileCellShown(animator, TileValue(world, tx0 + column[c], ty0 + j)));
            const Rect shown{cell.left + first[c], cell.top + firstRow, cell.left + end[c],
                             cell.top + endRow};
            cellPixels[c] = tiles.Holds(shown) ? tiles.Row(cell.top) + cell.left : nullptr;
            everyPiece = everyPiece && cellPixels[c] != nullptr;
        }
        for (int32_t r = firstRow; r < endRow; ++r) {
            uint16_t* row = back.Row(top + r);
            const size_t down = static_cast<size_t>(r) * sheetStride;
            for (int32_t c = 0; c < columns; ++c) {
                if (cellPixels[c] == nullptr)
                    continue;
                const uint16_t* from = cellPixels[c] + down;
                if (first[c] == 0 && end[c] == TileSize) // a fixed size: a few moves, no call
                    std::memcpy(row + left[c], from, TileSize * sizeof(uint16_t));
                else
                    std::copy(from + first[c], from + end[c], row + left[c] + first[c]);
            }
        }
    }
    damage.Add(part);
    return everyPiece;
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

// Copies `cell` of the sheet to view position (x, y) in the ring, cut to the view; the
// view rectangle written, or an empty one.
Rect PutCellClipped(const Ring& ring, const Surface& sheet, int32_t cell, int64_t x, int64_t y)
{
    if (x <= -TileSize || y <= -TileSize || x >= MapViewSize || y >= MapViewSize)
        return Rect{};
    const int32_t ix = static_cast<int32_t>(x), iy = static_cast<int32_t>(y);
    const Rect view = Intersection(Rect{ix, iy, ix + TileSize, iy + TileSize}, ViewClip);
    Rect src = SheetCell(cell);
    src.left += view.left - ix;
    src.top += view.top - iy;
    src.right = src.left + (view.right - view.left);
    src.bottom = src.top + (view.bottom - view.top);
    ring.Put(sheet, src, view.left, view.top);
    return view;
}

// Draws tile (tx, ty) into the ring where the view from `origin` shows it, as DrawTile
// draws it into the back buffer; the view rectangle it covers.
Rect PutTile(const World& world, Origin origin, const Ring& ring, const Surface& sheet,
             const TileAnimator& animator, int32_t tx, int32_t ty)
{
    const int64_t x = int64_t(tx) * TileSize - origin.x;
    const int64_t y = int64_t(ty) * TileSize - origin.y;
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

// Where tile (tx, ty) lies in the view from `origin`, cut to it, for a world at least two
// tiles wider and higher than the view (it shows each tile once at most); empty when out
// of it.
Rect TileViewRect(const World& world, Origin origin, int32_t tx, int32_t ty)
{
    const int32_t x = TileStart(tx, world.width, origin.x);
    const int32_t y = TileStart(ty, world.height, origin.y);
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

void DrawTile(const World& world, ScreenDevice& screen, const Sprite& sheet,
              const TileAnimator& animator, int32_t tx, int32_t ty)
{
    if (HasMap(world))
        DrawTileFrom(world, OriginOf(world), screen, sheet, animator, tx, ty);
}

bool DrawWholeMapView(const World& world, ScreenDevice& screen, const Sprite& sheet,
                      const TileAnimator& animator, const Rect& part)
{
    const Rect cut = Intersection(part, ViewClip);
    if (IsEmpty(cut))
        return false;
    // Tiles wrap by themselves; the origin need not be reduced (it is never negative).
    if (!HasMap(world) || world.viewX < 0 || world.viewY < 0)
        return false;
    Surface* back = screen.BackBufferTakingBlits();
    const Surface* tiles =
        sheet.surface != nullptr && sheet.surface->surface ? sheet.surface->surface.get() : nullptr;
    if (back != nullptr && tiles != nullptr && back->Width() >= MapViewSize &&
        back->Height() >= MapViewSize)
        return DrawAllTilesByRows(world, OriginOf(world), *back, screen.damage, *tiles, animator,
                                  cut);
    DrawAllTiles(world, OriginOf(world), screen, sheet, animator, cut);
    return false; // not told
}

namespace {

// The strips a move uncovers are two tiles wide: the view's last two tile columns (rows)
// of the 61 for a move right (down), its first two for a move left (up).
constexpr int32_t StripTiles = 2;
constexpr int32_t LastStripStart = MapViewTiles - StripTiles;

void PutAllTiles(const World& world, Origin origin, const Ring& ring, const Surface& tiles,
                 const TileAnimator& animator, int32_t tx0, int32_t ty0)
{
    for (int32_t j = 0; j < MapViewTiles; ++j)
        for (int32_t i = 0; i < MapViewTiles; ++i)
            PutTile(world, origin, ring, tiles, animator, tx0 + i, ty0 + j);
}

// The strips a move by (dx, dy) uncovered, drawn into the ring.
void PutUncoveredStrips(const World& world, Origin origin, const Ring& ring, const Surface& tiles,
                        const TileAnimator& animator, int32_t tx0, int32_t ty0, int32_t dx,
                        int32_t dy)
{
    const int32_t column = dx > 0 ? tx0 + LastStripStart : tx0;
    const int32_t row = dy > 0 ? ty0 + LastStripStart : ty0;
    for (int32_t m = 0; m < MapViewTiles; ++m) {
        for (int32_t k = 0; k < StripTiles; ++k) {
            if (dx != 0)
                PutTile(world, origin, ring, tiles, animator, column + k, ty0 + m);
            if (dy != 0)
                PutTile(world, origin, ring, tiles, animator, tx0 + m, row + k);
        }
    }
}

// What a window needs of a scrolled frame besides the old view moved: the strips the move
// uncovered and the tiles patched since the frame before.
void NoteScroll(const World& world, Origin origin, int32_t dx, int32_t dy,
                const std::vector<int32_t>& patchedTiles, MapViewChange& change)
{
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
    for (size_t i = 0; i + 1 < patchedTiles.size(); i += 2) {
        const Rect r = TileViewRect(world, origin, patchedTiles[i], patchedTiles[i + 1]);
        if (!IsEmpty(r))
            change.redrawn.push_back(r);
    }
}

// The tiles whose picture changed, drawn into the ring (and named in `change` where the
// frame is not copied out whole, or scrolled). The flag looked at is that of the cell
// shown, which an animation step marks for every cell of its list. The scan visits all
// 3721 tiles, so it walks the rows of the grid without dividing, and only in a frame after
// an animation stepped (a fraction of them).
void PutChangedTiles(const World& world, Origin origin, const Ring& ring, const Surface& tiles,
                     const TileAnimator& animator, int32_t tx0, int32_t ty0, MapViewChange& change)
{
    for (int32_t j = 0; j < MapViewTiles && animator.AnyChanged(); ++j) {
        const int32_t ty = ty0 + j;
        const int32_t* row = &world.tiles[size_t(WrapInto(ty, world.height)) * world.width];
        int32_t column = tx0; // tx0 lies in the world: the origin is reduced
        for (int32_t i = 0; i < MapViewTiles; ++i, ++column) {
            if (column == world.width)
                column = 0;
            if (animator.IsDrawn(TileCellShown(animator, row[column])))
                continue;
            const Rect drawn = PutTile(world, origin, ring, tiles, animator, tx0 + i, ty);
            if ((!change.whole || change.scrolled) && !IsEmpty(drawn))
                change.redrawn.push_back(drawn);
        }
    }
}

} // namespace

bool MapView::Update(const World& world, ScreenDevice& screen, const Sprite& sheet, Sprite& cache,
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

    // The ticks only ever add to the origin; the view is drawn from it reduced into the
    // world.
    const int32_t viewX = WrapInto(world.viewX, pixelWidth);
    const int32_t viewY = WrapInto(world.viewY, pixelHeight);
    const Origin origin{viewX, viewY};
    const int32_t tx0 = viewX / TileSize;
    const int32_t ty0 = viewY / TileSize;

    Surface* cached = CachePixels(cache);
    const Surface* tiles =
        sheet.surface != nullptr && sheet.surface->surface ? sheet.surface->surface.get() : nullptr;
    if (cached == nullptr || tiles == nullptr) {
        // Nothing to keep the view in: every tile is drawn straight into the view.
        DrawAllTiles(world, origin, screen, sheet, animator);
        Invalidate();
        return false;
    }

    bool drawAll = cacheX < 0 || cacheY < 0 || cacheX >= pixelWidth || cacheY >= pixelHeight;
    int32_t dx = 0;
    int32_t dy = 0;
    if (!drawAll) {
        dx = RingDistance(viewX - cacheX, pixelWidth);
        dy = RingDistance(viewY - cacheY, pixelHeight);
        // After a long stall the strips would leave a gap whose stale pixels the cache
        // would then keep; such a frame is drawn whole instead.
        drawAll = !StripsCover(dx, viewX) || !StripsCover(dy, viewY);
    }

    Ring ring{cached, 0, 0};
    if (drawAll) {
        // The flags are left alone: the next frame's change scan draws every visible
        // tile whose picture moved on once more, and from then on only changed ones.
        PutAllTiles(world, origin, ring, *tiles, animator, tx0, ty0);
    } else {
        // What stays in view stays where it is in the ring; only its first pixel moves.
        ring.x = WrapInto(int64_t(ringX) + dx, MapViewSize);
        ring.y = WrapInto(int64_t(ringY) + dy, MapViewSize);
        PutUncoveredStrips(world, origin, ring, *tiles, animator, tx0, ty0, dx, dy);
        // A patched tile is only in the cache; the view is copied out whole to show it.
        change.whole = dx != 0 || dy != 0 || patched;
        // A world that shows a tile twice across the view is left to the whole copy.
        change.scrolled = (dx != 0 || dy != 0) && pixelWidth >= MapViewSize + 2 * TileSize &&
                          pixelHeight >= MapViewSize + 2 * TileSize &&
                          patchedTiles.size() <= 2 * PatchesKept;
        if (change.scrolled)
            NoteScroll(world, origin, dx, dy, patchedTiles, change);
        PutChangedTiles(world, origin, ring, *tiles, animator, tx0, ty0, change);
        animator.MarkAllDrawn();
    }
    cacheX = viewX;
    cacheY = viewY;
    ringX = ring.x;
    ringY = ring.y;
    patched = false;
    patchedTiles.clear();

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

bool MapView::Render(const World& world, ScreenDevice& screen, const Sprite& sheet, Sprite& cache,
                     TileAnimator& animator)
{
    MapViewChange change;
    const bool drawn = Update(world, screen, sheet, cache, animator, change);
    if (drawn && !change.whole)
        Restore(screen, cache, ViewClip);
    return drawn;
}

void MapView::Restore(ScreenDevice& screen, const Sprite& cache, const Rect& view) const
{
    Surface* cached = CachePixels(cache);
    const Rect cut = Intersection(view, ViewClip);
    if (cached == nullptr || cacheX < 0 || IsEmpty(cut))
        return;
    CopyOut(screen, Ring{cached, ringX, ringY}, cache.surface, cut);
}

void MapView::PatchTile(const World& world, Sprite& cache, const Sprite& sheet, int32_t tx,
                        int32_t ty)
{
    Surface* cached = CachePixels(cache);
    if (cached == nullptr || sheet.surface == nullptr || !sheet.surface->surface ||
        !HasMap(world) || cacheX < 0 || cacheY < 0)
        return;
    const int32_t pixelWidth = world.PixelWidth();
    const int32_t pixelHeight = world.PixelHeight();
    const int32_t value = TileValue(world, tx, ty);
    const int32_t cell = value >= 0 && value < CellCount ? value : PlainWallCell;
    // Where the tile lies relative to the cache origin.
    const int32_t x0 = TileStart(tx, world.width, cacheX);
    const int32_t y0 = TileStart(ty, world.height, cacheY);
    // A world narrower or lower than the view shows the tile more than once.
    const Ring ring{cached, WrapInto(ringX, MapViewSize), WrapInto(ringY, MapViewSize)};
    for (int32_t y = y0; y < MapViewSize; y += pixelHeight)
        for (int32_t x = x0; x < MapViewSize; x += pixelWidth)
            PutCellClipped(ring, *sheet.surface->surface, cell, x, y);
    patched = true;
    // One more than are kept says there were too many.
    if (patchedTiles.size() <= 2 * PatchesKept) {
        patchedTiles.push_back(tx);
        patchedTiles.push_back(ty);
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

void DoubleMapViewInPlace(Surface& back)
{
    if (back.Width() < MapViewSize || back.Height() < MapViewSize)
        return;
    constexpr int32_t From = (MapViewSize - DoubledViewSize) / 2;
    // Row pair (y, y + 1) shows source row From + y / 2, which lies at or below the pair
    // in the view's top half and at or above it in the bottom half: the top half goes
    // down from the top, the bottom half up from the bottom, so no source row is written
    // before it was read. A source row is widened into a row of its own first, as it may
    // be one of the two it becomes (only in the pairs at the middle).
    uint16_t widened[MapViewSize];
    const auto pair = [&](int32_t y) {
        const int32_t sourceRow = From + y / 2;
        const uint16_t* source = back.Row(sourceRow) + From;
        uint16_t* row = sourceRow == y || sourceRow == y + 1 ? widened : back.Row(y);
        for (int32_t x = 0; x < DoubledViewSize; ++x)
            row[2 * x] = row[2 * x + 1] = source[x];
        if (row == widened)
            std::copy(widened, widened + MapViewSize, back.Row(y));
        std::copy(back.Row(y), back.Row(y) + MapViewSize, back.Row(y + 1));
    };
    for (int32_t y = 0; y < MapViewSize / 2; y += 2)
        pair(y);
    for (int32_t y = MapViewSize - 2; y >= MapViewSize / 2; y -= 2)
        pair(y);
}

void RestoreUndoubled(Surface& back, const Surface& keep)
{
    if (back.Width() < MapViewSize || back.Height() < MapViewSize || keep.Width() < MapViewSize ||
        keep.Height() < MapViewSize)
        return;
    for (int32_t y = 0; y < MapViewSize; ++y)
        std::copy(keep.Row(y), keep.Row(y) + MapViewSize, back.Row(y));
}
