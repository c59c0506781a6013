// The desktop icons: the window icon's design at the sizes a desktop's icon theme
// asks for, as PNG files with real transparency.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

struct IconFile
{
    std::string name; // relative to the output folder, e.g. "icons/vokra-48.png"
    std::vector<uint8_t> bytes;
};

// Scales `design` (key colour = transparent) to every size of the icon theme.
std::vector<IconFile> BuildDesktopIcons(const Image& design);
