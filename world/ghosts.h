// The ghosts: each chases the player along the axis with the larger distance, follows
// walls when blocked, and is blocked by the others through the world's occupancy grid.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class World;

// What a ghost is doing: chasing the player, or following a wall it ran into. A
// wall-following ghost keeps to a wall on one side (the way it turns first) and heads
// along it one way; where the wall ends it turns round the corner to keep to it.
enum GhostState : int32_t
{
    Chasing = 0,
    WallBelowHeadingRight = 1,
    WallBelowHeadingLeft = 2,
    WallRightHeadingUp = 3,
    WallRightHeadingDown = 4,
    WallAboveHeadingRight = 5,
    WallAboveHeadingLeft = 6,
    WallLeftHeadingUp = 7,
    WallLeftHeadingDown = 8,
};

class Ghost
{
public:
    // The faces: 35 cells of the sheet from cell 60 on, one animation for every ghost.
    static constexpr int32_t FirstFaceCell = 60;
    static constexpr int32_t FaceCells = 35;

    int32_t x = 0;
    int32_t y = 0;
    int32_t cell = FirstFaceCell;
    int32_t state = Chasing; // a GhostState
    int32_t stuckX = 0;
    int32_t stuckY = 0;
    World* world = nullptr;
    int32_t lastState = Chasing;
    int32_t earlierState = Chasing;
    // Where the random draws found no free floor tile and a scan had to (world/tile_draw.h).
    bool placedByScan = false;

    // Picks a face, then a free floor tile, from the shared random generator (x before y
    // for every attempt). On a map without a free floor tile the ghost stays unplaced at
    // (0, 0) instead of drawing for ever; GhostPack::Create refuses such maps.
    explicit Ghost(World* world);

    // One pixel right (> 0) or left (< 0), or down / up; false when a wall or another
    // ghost is in the way, and for direction 0, which leaves the grid untouched.
    bool StepX(int32_t direction);
    bool StepY(int32_t direction);
    // Shortest signed distance along the wrapping axis to the player, positive when the
    // player lies towards increasing x (y); half the world's size keeps its sign.
    int32_t DistX(int32_t fromX) const;
    int32_t DistX() const { return DistX(x); }
    int32_t DistY(int32_t fromY) const;
    int32_t DistY() const { return DistY(y); }
    // One tick of the pursuit: chase, or follow the wall until no farther than where the
    // chase got stuck. At most one pixel.
    void Step();

private:
    bool StepAlong(bool alongX, int32_t direction);
};

class GhostPack
{
public:
    int32_t count = 0;
    std::vector<std::unique_ptr<Ghost>> ghosts; // visited from the last slot to the first
    World* world = nullptr;

    // Null, with a message (World::Say), when the world has no free floor tile for a ghost.
    // Ghosts are made from the last slot to the first. A map so sparse that a ghost had
    // to be placed by a scan is named in a message once.
    static std::unique_ptr<GhostPack> Create(int32_t count, World* world);
    // Every ghost one step, last slot first; each sees the marks of those before it.
    void Step();
    // A ghost's box overlaps the player's by at least a pixel on both axes.
    bool TouchesPlayer() const;
};

// Whether a ghost could be placed at all: a floor tile whose aligned box is unmarked.
bool HasFreeFloorTile(const World& world);
