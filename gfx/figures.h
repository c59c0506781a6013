// The figures over the map view, drawn from the rules' state and changing none of it:
// the eater at its fixed place in the view, the ghosts where the view shows them, and a
// dot for each ghost on the sidebar's radar.
#pragma once

#include <cstdint>

#include "platform/surface.h"

class Ghost;
class GhostPack;
class Player;
class ScreenDevice;
class Sprite;
class TileAnimator;
class World;

// Where the eater's picture lies on the tile sheet: the cell it shows now.
Rect PlayerPicture(const Player& player);
// The eater at (290, 290) in the view, with the sheet's colour key.
void DrawPlayer(ScreenDevice& screen, const Sprite& tileSheet, const Player& player);

// The tile-sheet pixels copied onto the radar for a ghost: a 2 x 2 red dot.
constexpr Rect RadarDot{8, 590, 10, 592};
// The radar's top-left corner on the back buffer; it shows the world a pixel per tile.
constexpr int32_t RadarLeft = 600;
constexpr int32_t RadarTop = 400;
constexpr int32_t RadarSize = 200;

// Where a ghost's top-left corner lies in the view of `world`, before clipping.
void GhostViewPosition(const World& world, const Ghost& ghost, int32_t& sx, int32_t& sy);
// Where the ghost's 2 x 2 radar dot lies in the back buffer; false when none is drawn
// (off the radar, or no back buffer or sheet to draw with).
bool GhostRadarDotAt(const World& world, const Ghost& ghost, const ScreenDevice& screen,
                     const Sprite& tileSheet, int32_t& dx, int32_t& dy);
// The pack's radar dots, last slot first, written straight into the back buffer (no
// damage: the caller says what changed).
void DrawRadarDots(ScreenDevice& screen, const Sprite& tileSheet, const World& world,
                   const GhostPack& pack);
// Every ghost of the pack into the view, clipped to it, with its dot on the radar; last
// slot first, so slot 0 ends up on top.
void DrawGhosts(ScreenDevice& screen, const Sprite& tileSheet, const TileAnimator& animator,
                const World& world, const GhostPack& pack);
