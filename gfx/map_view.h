// The 600 x 600 map view of the wrapping world, drawn from a scroll cache it keeps: last
// frame's tiles shifted by the view's movement, with only uncovered strips and changed
// (animated) tiles drawn anew.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/surface.h"

class World;
class ScreenDevice;
class Sprite;
class TileAnimator;

// The view is 600 x 600 pixels; 61 x 61 tiles cover it at any pixel offset.
constexpr int32_t MapViewSize = 600;
constexpr int32_t MapViewTiles = 61;
// What a tile value outside the sheet shows: the plain red brick wall.
constexpr int32_t PlainWallCell = 900;

// What MapView::Update put into the back buffer: the whole view, or only the tiles whose
// picture changed (the rest of the view's pixels are as the frame before left them).
struct MapViewChange
{
    bool whole = true;
    std::vector<Rect> redrawn; // view rectangles, when not whole, or when scrolled
    // Set when the view moved by (dx, dy) and the frame before showed it whole: then
    // the view is that frame's view moved by (-dx, -dy) except in `redrawn` (what the
    // move uncovered, and the tiles whose picture changed), pictures over it aside.
    bool scrolled = false;
    int32_t dx = 0;
    int32_t dy = 0;
};

// The map view and its scroll cache. The cache's pixels are the surface of a sprite the
// caller hands in (at least 600 x 600: the backdrop's surface while a game is shown);
// the view keeps which view origin they show and where in them, as a ring, the view's
// first pixel lies. The view only reads the world: the world's view origin may have
// run past the world's edge (the ticks only ever add to it), the view reduces its own
// copy of it.
class MapView
{
public:
    // Draws the view into the back buffer and brings the cache up to date. Without a
    // usable cache every tile is drawn each frame. True when the view was drawn and
    // cached.
    bool Render(const World& world, ScreenDevice& screen, const Sprite& sheet, Sprite& cache,
                TileAnimator& animator);
    // As Render, but a frame whose view did not move copies only the changed tiles into
    // the back buffer; the caller restores the rest where it drew over the view.
    bool Update(const World& world, ScreenDevice& screen, const Sprite& sheet, Sprite& cache,
                TileAnimator& animator, MapViewChange& change);
    // Copies the cached tiles of a rectangle of the view into the back buffer (nothing
    // while the cache is invalid).
    void Restore(ScreenDevice& screen, const Sprite& cache, const Rect& view) const;
    // Copies the picture of tile (tx, ty)'s current value straight into the cache,
    // wherever (and however often) the tile shows in it, cut to the cached 600 x 600:
    // after the player ate it, so the next frame shows the eaten floor without a full
    // redraw. Does nothing while the cache is invalid: the next frame redraws it all.
    void PatchTile(const World& world, Sprite& cache, const Sprite& sheet, int32_t tx, int32_t ty);
    // The cache's pixels count for nothing any more (a new world, pictures loaded anew,
    // drawn over): the next frame draws every tile.
    void Invalidate() { cacheX = cacheY = -1; }
    // Whether the cache holds the view drawn for an origin (it has been drawn on).
    bool Cached() const { return cacheX >= 0; }
    // The view origin the cache holds, and where in it the view's top-left pixel is kept.
    int32_t CacheX() const { return cacheX; }
    int32_t CacheY() const { return cacheY; }
    int32_t RingX() const { return ringX; }
    int32_t RingY() const { return ringY; }

private:
    int32_t cacheX = -100;
    int32_t cacheY = -100;
    int32_t ringX = 0;
    int32_t ringY = 0;
    // Set when a tile was patched straight into the cache, which the view has not shown.
    bool patched = false;
    // The tiles patched since, as x, y pairs: up to PatchesKept of them, and one more
    // when there were too many to keep.
    std::vector<int32_t> patchedTiles;
    static constexpr size_t PatchesKept = 64;
};
// Draws every tile of the view from the world as it stands, touching neither the cache
// nor the world: the picture MapView::Render must produce. With `part`, only the pixels
// inside that rectangle of the view. True when it is known to have written every pixel
// of the part (false: perhaps not).
bool DrawWholeMapView(const World& world, ScreenDevice& screen, const Sprite& sheet,
                      const TileAnimator& animator,
                      const Rect& part = Rect{0, 0, MapViewSize, MapViewSize});
// Draws tile (tx, ty), which may lie beyond the world's edge, at its view position.
void DrawTile(const World& world, ScreenDevice& screen, const Sprite& sheet,
              const TileAnimator& animator, int32_t tx, int32_t ty);
// The cell drawn for a tile value: a value outside the sheet shows a plain wall.
int32_t TileCellShown(const TileAnimator& animator, int32_t value);
// The 2x view: the middle 300 x 300 pixels of the view (the eater at its centre) drawn
// at twice their size over the whole 600 x 600 view of `back`. `keep` (600 x 600) gets
// the view as it was drawn, which the next frame's drawing builds on: RestoreUndoubled
// puts it back first.
constexpr int32_t DoubledViewSize = MapViewSize / 2;
// The middle that is doubled: all the 2x view shows of the 1x drawing.
constexpr int32_t DoubledViewFrom = (MapViewSize - DoubledViewSize) / 2;
constexpr Rect DoubledViewMiddle{DoubledViewFrom, DoubledViewFrom,
                                 DoubledViewFrom + DoubledViewSize,
                                 DoubledViewFrom + DoubledViewSize};
void DoubleMapView(Surface& back, Surface& keep);
// The same doubled view, for a drawing nobody builds on (the whole frame the damage check
// draws): made within `back`, nothing kept.
void DoubleMapViewInPlace(Surface& back);
void RestoreUndoubled(Surface& back, const Surface& keep);
