// The game's one pseudo-random generator (results 0..32767). The start position, the
// ghosts' faces and places and their coin flips all draw from it in call order, so a
// fixed seed replays a game exactly.
#pragma once

#include <cstdint>

constexpr int RandMax = 0x7FFF;

void SeedRandom(uint32_t seed);
int Rand();
