// Placeholder: the player's movement and eating.
#include "world/player.h"

#include "world/world.h"

void PlayerSprite::Init(BitmapSurface* s, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        int32_t rowFrames, int32_t startScore)
{
    Set(s, left, top, right, bottom);
    framesPerRow = rowFrames;
    step = 1;
    score = startScore;
}
void PlayerSprite::Animate(uint32_t) {}
void PlayerSprite::Update(World&, InputCode, SoundClip&, Sprite&, Sprite&) {}
void World::MovePlayer(int32_t) {}
