// RGB565 pixel buffers in plain memory and the rectangle copy every picture goes through.
// The copy never clips: a rectangle that does not lie wholly inside the source, or that
// would not fit the target at (x, y), is refused whole and nothing is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

struct Rect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Whether a copy skips the source's colour key (the see-through pixels of a sprite).
enum class Keying
{
    Opaque,       // every pixel is copied
    SkipColorKey, // pixels equal to the source's colour key leave the target as it was
};

// Converts 8-bit channels to the 5-6-5 layout the game draws in.
constexpr uint16_t Rgb565(uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Expands a 5-6-5 pixel back to 8-bit channels (bit replication), for screenshots.
void Rgb565ToRgb888(uint16_t pixel, uint8_t& r, uint8_t& g, uint8_t& b);

// No colour key: every pixel is copied.
constexpr uint32_t NoColorKey = 0xFFFFFFFFu;

// One row of the rectangle copy, the rule every picture is drawn by: `count` pixels from
// `src` to `dst`, except that where a source pixel equals `key` (a 16-bit value; larger
// is no key) the target keeps its pixel. Every pixel is stored, the old one where the
// key shows: the same result as skipping it, and a loop the compiler runs many pixels at
// a time.
// Moves `count` (at most 16) pixels with two fixed-size moves that overlap in the middle,
// both loaded before either is stored, so that overlapping rows move as memmove moves
// them: for the short rows of a tile, cheaper than a call.
template <size_t Bytes> inline void MoveTwice(uint16_t* dst, const uint16_t* src, size_t count)
{
    struct Chunk
    {
        unsigned char bytes[Bytes];
    };
    constexpr size_t n = Bytes / sizeof(uint16_t);
    Chunk head, tail;
    std::memcpy(&head, src, Bytes);
    std::memcpy(&tail, src + count - n, Bytes);
    std::memcpy(dst, &head, Bytes);
    std::memcpy(dst + count - n, &tail, Bytes);
}

inline void MoveShortRow(uint16_t* dst, const uint16_t* src, size_t count)
{
    if (count >= 8)
        MoveTwice<16>(dst, src, count);
    else if (count >= 4)
        MoveTwice<8>(dst, src, count);
    else if (count >= 2)
        MoveTwice<4>(dst, src, count);
    else if (count == 1)
        dst[0] = src[0];
}

inline void CopyPixels(uint16_t* dst, const uint16_t* src, size_t count, uint32_t key)
{
    if (key > 0xFFFFu) {
        if (count <= 16)
            MoveShortRow(dst, src, count);
        else
            std::memmove(dst, src, count * sizeof(uint16_t));
        return;
    }
    const uint16_t k = static_cast<uint16_t>(key);
    for (size_t i = 0; i < count; ++i)
        dst[i] = src[i] != k ? src[i] : dst[i];
}

class Surface
{
public:
    Surface(int32_t width, int32_t height);

    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    uint16_t* Pixels() { return pixels.data(); }
    const uint16_t* Pixels() const { return pixels.data(); }
    uint16_t* Row(int32_t y) { return pixels.data() + static_cast<size_t>(y) * width; }
    const uint16_t* Row(int32_t y) const { return pixels.data() + static_cast<size_t>(y) * width; }

    // Whether `r` is a rectangle of at least one pixel wholly inside the surface.
    bool Holds(const Rect& r) const
    {
        return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
               r.right <= width && r.bottom <= height;
    }

    // Pixel at (x, y), or 0 outside the surface.
    uint16_t PixelAt(int32_t x, int32_t y) const;
    void Fill(uint16_t value);

    // Copies `source` of `from` to (x, y) here; Keying::SkipColorKey skips pixels equal
    // to `from`'s colour key. False, and nothing written, when either rectangle does not
    // fit or `from` is null.
    bool Copy(int32_t x, int32_t y, const Surface* from, const Rect& source, Keying keying);

    // The colour key: the stored value of the top-left pixel (NoColorKey when empty).
    void SetColorKeyFromTopLeft();
    uint32_t ColorKey() const { return colorKey; }

    // Swaps the pixel memory of two surfaces of the same size: the flip of the display.
    void SwapPixels(Surface& other);

private:
    int32_t width;
    int32_t height;
    uint32_t colorKey = NoColorKey;
    std::vector<uint16_t> pixels;
};
