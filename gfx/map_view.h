// The 600 x 600 map view of the wrapping world, drawn from a scroll cache: last frame's
// tiles shifted by the view's movement, with only uncovered strips and changed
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

// Draws the view into the back buffer and brings the cache (the surface of `cache`, at
// least 600 x 600) up to date; reduces the world's view origin into the world. Without a
// usable cache every tile is drawn each frame. Returns the result of the copy into the
// cache (true when the view was drawn and cached).
bool RenderMapView(World& world, ScreenDevice& screen, Sprite& sheet, Sprite& cache,
                   TileAnimator& animator);

// What UpdateMapView put into the back buffer: the whole view, or only the tiles whose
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
// As RenderMapView, but a frame whose view did not move copies only the changed tiles
// into the back buffer; the caller restores the rest where it drew over the view.
bool UpdateMapView(World& world, ScreenDevice& screen, Sprite& sheet, Sprite& cache,
                   TileAnimator& animator, MapViewChange& change);
// Copies the cached tiles of a rectangle of the view into the back buffer (nothing while
// the cache is invalid).
void RestoreFromCache(const World& world, ScreenDevice& screen, const Sprite& cache,
                      const Rect& view);
// Draws every tile of the view from the world as it stands, touching neither the cache
// nor the world: the picture RenderMapView must produce.
void DrawWholeMapView(const World& world, ScreenDevice& screen, Sprite& sheet,
                      const TileAnimator& animator);
// Draws tile (tx, ty), which may lie beyond the world's edge, at its view position.
void DrawTile(const World& world, ScreenDevice& screen, Sprite& sheet, const TileAnimator& animator,
              int32_t tx, int32_t ty);
// The cell drawn for a tile value: a value outside the sheet shows a plain wall.
int32_t TileCellShown(const TileAnimator& animator, int32_t value);
// The 2x view: the middle 300 x 300 pixels of the view (the eater at its centre) drawn
// at twice their size over the whole 600 x 600 view of `back`. `keep` (600 x 600) gets
// the view as it was drawn, which the next frame's drawing builds on: RestoreUndoubled
// puts it back first.
constexpr int32_t DoubledViewSize = MapViewSize / 2;
void DoubleMapView(Surface& back, Surface& keep);
void RestoreUndoubled(Surface& back, const Surface& keep);

// Copies the picture of tile (tx, ty)'s current value straight into the scroll cache,
// wherever (and however often) the tile shows in it, cut to the cached 600 x 600. The
// player calls it after eating, so the next frame shows the eaten floor without a full
// redraw. Does nothing while the cache is invalid: the next frame redraws it all.
void PatchCacheTile(World& world, Sprite& cacheImage, const Sprite& tileSheet, int32_t tx,
                    int32_t ty);
