// A picture of a whole level, drawn from the tile sheet, to look a map over by eye.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "world/data_file.h"

namespace vokramap {

struct Image
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb; // 3 bytes a pixel, rows top down
};

// Each tile drawn as `scale` x `scale` pixels (1..10; 10 is the game's own size), a box
// filter over its 10 x 10 sheet cell. Values off the sheet show magenta.
Image RenderLevel(const DataFile& data, const Surface& sheet, int32_t scale);

// PNG (stored, uncompressed deflate) and binary PPM.
std::vector<uint8_t> EncodePng(const Image& image);
std::vector<uint8_t> EncodePpm(const Image& image);

} // namespace vokramap
