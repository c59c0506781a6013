// A layer's pixels, any part of them at a time, are those of copying its ring out and
// drawing each picture over it with the frame's own rectangle copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/frame_layer.h"

namespace {

// Draws one layer in two ways and compares the whole square pixel by pixel. Reference builds the
// full picture from ring and pictures, while DrawRows writes a cut rectangle into a surface filled
// beforehand with a marker. Inside the cut the two must agree, and outside it the marker must
// survive, so a write past the cut fails as well. A second test needs no ring and checks the flags
// that RowsCovered gives for each row.
constexpr int32_t Size = 60;

// Gives each pixel of the 65 by 60 ring a different value, even where the mask wraps the largest
// sum, 66027, to 491. A ring offset wrong by one row or column therefore shows up.
uint16_t Pattern(int32_t x, int32_t y)
{
    return static_cast<uint16_t>((x * 131 + y * 977) & 0xFFFF);
}

// The layer drawn the plain way: the ring's four pieces, then the pictures.
Surface Reference(const FrameLayer& layer)
{
    Surface out(Size, Size);
    // With ringX 37, column 22 reads ring column 59 and column 23 wraps to 0. The modulo is by
    // Size and not by the ring's width, which is 5 more.
    for (int32_t y = 0; y < Size; ++y)
        for (int32_t x = 0; x < Size; ++x)
            out.Row(y)[x] = layer.ring->Row((y + layer.ringY) % Size)[(x + layer.ringX) % Size];
    // List order is drawing order: a later picture hides an earlier one.
    for (const LayerPicture& p : layer.pictures)
        out.Copy(p.x, p.y, p.from, p.source, p.keyed ? Keying::SkipColorKey : Keying::Opaque);
    return out;
}

TEST(FrameLayer, AnyPartIsTheRingWithThePicturesDrawnOver)
{
    Surface ring(Size + 5, Size); // wider than the square: only its first Size columns count
    for (int32_t y = 0; y < Size; ++y)
        for (int32_t x = 0; x < Size + 5; ++x)
            ring.Row(y)[x] = Pattern(x, y);
    Surface sprite(8, 6);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x)
            sprite.Row(y)[x] = (x * y) % 4 == 0 ? 0xF81F : static_cast<uint16_t>(0x1000 + x + y);
    // Must follow the fill: pixel (0, 0) has 0 * 0 % 4 == 0, so the key becomes 0xF81F.
    sprite.SetColorKeyFromTopLeft();

    struct Case
    {
        const char* what;
        int32_t ringX, ringY;
        Rect part;
    };
    const Case cases[] = {
        {"all, ring at its start", 0, 0, Rect{0, 0, Size, Size}},
        {"all, ring wrapping both ways", 37, 59, Rect{0, 0, Size, Size}},
        {"a part across the wrap", 50, 10, Rect{5, 45, 15, 55}},
        {"one row", 59, 1, Rect{0, 30, Size, 31}},
        {"one pixel at the corner", 1, 59, Rect{Size - 1, Size - 1, Size, Size}},
        {"a part reaching past the square", 20, 20, Rect{-5, -5, Size + 5, 7}},
    };
    for (const Case& c : cases) {
        FrameLayer layer;
        layer.ring = &ring;
        layer.ringX = c.ringX;
        layer.ringY = c.ringY;
        layer.size = Size;
        layer.pictures = {LayerPicture{&sprite, Rect{0, 0, 8, 6}, 2, 3, true},
                          LayerPicture{&sprite, Rect{2, 1, 8, 6}, 4, 5, false}, // over the first
                          LayerPicture{&sprite, Rect{0, 0, 8, 6}, Size - 8, Size - 6, true}};
        const Surface want = Reference(layer);
        Surface got(Size, Size);
        // Neither the ring's used columns nor the sprite contain the value 1, so a marker left
        // inside the cut cannot pass for a drawn pixel.
        got.Fill(0x0001);
        const Rect cut{std::max(c.part.left, 0), std::max(c.part.top, 0),
                       std::min(c.part.right, Size), std::min(c.part.bottom, Size)};
        // The target pointer is the cut's own top left pixel, while the stride is that of the
        // whole surface.
        layer.DrawRows(cut, got.Row(cut.top) + cut.left, got.Width());
        for (int32_t y = 0; y < Size; ++y)
            for (int32_t x = 0; x < Size; ++x) {
                const bool inside =
                    x >= cut.left && x < cut.right && y >= cut.top && y < cut.bottom;
                ASSERT_EQ(got.Row(y)[x], inside ? want.Row(y)[x] : 0x0001)
                    << c.what << " at " << x << ", " << y;
            }
    }
}

TEST(FrameLayer, RowsCoveredAreThoseAPictureLiesOn)
{
    Surface sprite(4, 4);
    FrameLayer layer;
    layer.size = 20;
    // Three source rows from y 2 cover rows 2 to 4. The second picture would reach row 21 and is
    // cut at the layer's last row, 19.
    layer.pictures = {LayerPicture{&sprite, Rect{0, 0, 4, 3}, 0, 2, true},
                      LayerPicture{&sprite, Rect{0, 0, 4, 4}, 5, 18, false}};
    std::vector<uint8_t> covered;
    layer.RowsCovered(covered);
    ASSERT_EQ(covered.size(), 20u);
    for (int32_t y = 0; y < 20; ++y)
        EXPECT_EQ(covered[y] != 0, (y >= 2 && y < 5) || y >= 18) << "row " << y;
}

} // namespace
