// The ghosts: each chases the player along the axis with the larger distance, follows
// walls when blocked, and is blocked by the others through the world's occupancy grid.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/surface.h"

class World;
class ScreenDevice;
class Sprite;
class BitmapSurface;
class TileAnimator;

class Ghost
{
public:
    int32_t x = 0;
    int32_t y = 0;
    int32_t cell = 60;
    int32_t state = 0;
    int32_t stuckX = 0;
    int32_t stuckY = 0;
    World* world = nullptr;
    BitmapSurface* sheetSurface = nullptr;
    Surface* backBuffer = nullptr;
    int32_t lastState = 0;
    int32_t earlierState = 0;

    // Picks a face and a free floor tile from the shared random generator.
    Ghost(Surface* backBuffer, BitmapSurface* sheetSurface, World* world);

    bool StepX(int32_t direction);
    bool StepY(int32_t direction);
    int32_t DistX(int32_t fromX) const;
    int32_t DistX() const { return DistX(x); }
    int32_t DistY(int32_t fromY) const;
    int32_t DistY() const { return DistY(y); }
    void Step();
    void Draw(ScreenDevice& screen, Sprite& sheetSprite, const TileAnimator& animator) const;
    void SetSheetSurface(BitmapSurface* surface) { sheetSurface = surface; }
};

class GhostPack
{
public:
    Surface* backBuffer = nullptr;
    BitmapSurface* sheetSurface = nullptr;
    int32_t count = 0;
    std::vector<std::unique_ptr<Ghost>> ghosts; // visited from the last slot to the first
    World* world = nullptr;

    // Null when the world has no floor tile to place a ghost on.
    static std::unique_ptr<GhostPack> Create(int32_t count, Surface* backBuffer,
                                             BitmapSurface* sheetSurface, World* world);
    void Step();
    bool TouchesPlayer() const;
    void Draw(ScreenDevice& screen, Sprite& sheetSprite, const TileAnimator& animator) const;
    void SetSheetSurface(BitmapSurface* surface);
};
