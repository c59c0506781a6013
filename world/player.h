// The player: the eater, whose picture never moves on screen (always at view position
// 290, 290), with its mouth animation and the score. Moving it moves the world's view
// origin. The rules only say which cell of the tile sheet the eater shows; gfx/ draws it.
#pragma once

#include <cstdint>

#include "input/input_code.h"

class World;

// What one tick of the player changed that the rules neither draw nor play: app/ patches
// the eaten tile's new picture into the map view and plays the eating sound.
struct PlayerStep
{
    bool ate = false; // a pellet was eaten: the eating sound plays
    // The tile it lay on, whose value (and so its picture) changed; only when `ate`.
    int32_t tileX = 0;
    int32_t tileY = 0;
};

class Player
{
public:
    int32_t step = 1;
    int32_t frame = 0; // row x framesPerRow + column: a cell of the sheet's first rows
    int32_t framesPerRow = 7;
    int32_t lastStepTime = 0;
    int32_t score = 0;
    // The cell the eater's picture shows: the frame as the last tick left it (the mouth
    // moves on between ticks; the picture follows at the next tick), cell 0 after Init.
    int32_t cellShown = 0;

    void Init(int32_t framesPerRow, int32_t score);
    int32_t Score() const { return score; }
    // Advances the mouth one column when 50 ms have passed (once per frame at most).
    void Animate(uint32_t now);
    // After each tick's move: turns to the pressed direction and eats the pellet under
    // the player.
    [[nodiscard]] PlayerStep Update(World& world, InputCode code);
};
