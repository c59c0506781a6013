// The game's pseudo-random generator (results 0..32767): a linear congruential generator
// with the classic constants and a 32-bit wrapping state. The World holds the rules' one
// generator; the start position, the ghosts' faces and places and their coin flips all
// draw from it in call order, so a fixed seed replays a game exactly.
#pragma once

#include <cstdint>

constexpr int RandMax = 0x7FFF;

class Random
{
public:
    void Seed(uint32_t seed) { state = seed; }
    int Next()
    {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFFu);
    }

private:
    uint32_t state = 1;
};
