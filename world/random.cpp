// A linear congruential generator with the classic constants; 32-bit wrapping state.
#include "world/random.h"

namespace {
uint32_t state = 1;
}

void SeedRandom(uint32_t seed)
{
    state = seed;
}

int Rand()
{
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}
