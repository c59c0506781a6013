// The player: a sprite that never moves on screen (always at view position 290, 290)
// with its mouth animation and the score. Moving it moves the world's view origin.
#pragma once

#include <cstdint>

#include "gfx/sprite.h"
#include "input/input_code.h"

class World;
class SoundClip;

class PlayerSprite : public Sprite
{
public:
    int32_t step = 1;
    int32_t frame = 0; // row x framesPerRow + column; also the sheet cell shown
    int32_t framesPerRow = 7;
    int32_t lastStepTime = 0;
    int32_t score = 0;

    void Init(BitmapSurface* s, int32_t left, int32_t top, int32_t right, int32_t bottom,
              int32_t framesPerRow, int32_t score);
    int32_t Score() const { return score; }
    // Advances the mouth one column when 50 ms have passed (once per frame at most).
    void Animate(uint32_t now);
    // After each tick's move: turns to the pressed direction and eats the pellet under
    // the player, patching the eaten tile straight into the scroll cache.
    void Update(World& world, InputCode code, SoundClip& eatSound, Sprite& cacheImage,
                Sprite& tileSheet);
};
