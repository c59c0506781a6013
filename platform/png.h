// PNG files of the game's frames (the screenshot key). The picture data is stored, not
// compressed: the encoder is a few lines with no library behind it, it runs in a few
// milliseconds, and every build of the game (the web one too) has it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/surface.h"

// A truecolour 8-bit PNG of the surface, each pixel expanded from RGB565.
std::vector<uint8_t> EncodePng(const Surface& surface);
