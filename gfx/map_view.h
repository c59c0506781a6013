// The 600 x 600 map view of the wrapping world, drawn from a scroll cache: last frame's
// tiles shifted by the view's movement, with only uncovered strips and changed
// (animated) tiles drawn anew.
#pragma once

#include <cstdint>

#include "platform/result.h"

class World;
class ScreenDevice;
class Sprite;
class TileAnimator;

// Draws the view into the back buffer and brings the cache (the surface of `cache`)
// up to date; reduces the world's view origin into the world.
HRESULT RenderMapView(World& world, ScreenDevice& screen, Sprite& sheet, Sprite& cache,
                      TileAnimator& animator);
// Draws tile (tx, ty), which may lie beyond the world's edge, at its view position.
void DrawTile(const World& world, ScreenDevice& screen, Sprite& sheet,
              const TileAnimator& animator, int32_t tx, int32_t ty);
// The cell drawn for a tile value: a value outside the sheet shows a plain wall.
int32_t TileCellShown(const TileAnimator& animator, int32_t value);
