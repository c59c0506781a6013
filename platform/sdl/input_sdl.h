// What the SDL input source knows about SDL's keys; internal to the SDL layer and its
// tests.
#pragma once

#include <cstdint>

// The key code (platform/keys.h) of an SDL scancode: the key at the same position on a
// PC keyboard; 0 for a key the game has no code for.
uint8_t KeyCodeFromScancode(int scancode);
