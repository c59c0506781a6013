// The rectangle copy with its refuse-whole contract, and the colour key rule.
#include "platform/surface.h"

#include <algorithm>
#include <cstring>

void Rgb565ToRgb888(uint16_t pixel, uint8_t& r, uint8_t& g, uint8_t& b)
{
    const unsigned r5 = (pixel >> 11) & 0x1F;
    const unsigned g6 = (pixel >> 5) & 0x3F;
    const unsigned b5 = pixel & 0x1F;
    // The top bits refill the low ones, so full scale stays full: 31 gives 248 | 7 = 255, and 16
    // gives 128 | 4 = 132.
    r = static_cast<uint8_t>((r5 << 3) | (r5 >> 2));
    g = static_cast<uint8_t>((g6 << 2) | (g6 >> 4));
    b = static_cast<uint8_t>((b5 << 3) | (b5 >> 2));
}

// Negative sizes become 0. `pixels` is sized from the clamped members, which works because they
// are declared before it.
Surface::Surface(int32_t w, int32_t h)
    : width(std::max(w, 0)), height(std::max(h, 0)),
      pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0)
{
}

uint16_t Surface::PixelAt(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return pixels[static_cast<size_t>(y) * width + x];
}

void Surface::Fill(uint16_t value)
{
    std::fill(pixels.begin(), pixels.end(), value);
}

bool Surface::Copy(int32_t x, int32_t y, const Surface* from, const Rect& source, Keying keying)
{
    if (from == nullptr)
        return false;
    if (!from->Holds(source))
        return false;
    // 64-bit arithmetic so that a hostile position cannot overflow the checks.
    const int64_t w = int64_t(source.right) - source.left;
    const int64_t h = int64_t(source.bottom) - source.top;
    if (x < 0 || y < 0 || int64_t(x) + w > width || int64_t(y) + h > height)
        return false;

    // The key comes from the source surface; the target's own key plays no part.
    const uint32_t key = keying == Keying::SkipColorKey ? from->colorKey : NoColorKey;
    // A copy within one surface downwards must walk the rows from the bottom.
    const bool bottomUp = from == this && y > source.top;
    for (int64_t i = 0; i < h; ++i) {
        // With h = 3, source.top = 0 and y = 1, the rows go 2, 1, 0: row 2 reaches row 3 before
        // row 1 overwrites it.
        const int64_t row = bottomUp ? h - 1 - i : i;
        CopyPixels(Row(static_cast<int32_t>(y + row)) + x,
                   from->Row(static_cast<int32_t>(source.top + row)) + source.left,
                   static_cast<size_t>(w), key);
    }
    return true;
}

void Surface::SetColorKeyFromTopLeft()
{
    colorKey = pixels.empty() ? NoColorKey : pixels[0];
}

void Surface::SwapPixels(Surface& other)
{
    // Surfaces of different size are left alone without notice. Colour keys stay put, and row
    // pointers taken earlier now lead into the other surface.
    if (other.width == width && other.height == height)
        pixels.swap(other.pixels);
}
