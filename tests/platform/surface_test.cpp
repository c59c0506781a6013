// The rectangle copy's contract: refused whole when it does not fit, colour key skipped.
#include <gtest/gtest.h>

#include <string>

#include "platform/surface.h"

namespace {

// Gives each pixel a value that tells its place, as long as w * h stays below 65536: in an 8 by 8
// surface pixel (x, y) holds y * 8 + x + 1. None is 0, so a copied pixel differs from an untouched
// one in a new surface.
Surface Numbered(int32_t w, int32_t h)
{
    Surface s(w, h);
    for (int32_t i = 0; i < w * h; ++i)
        s.Pixels()[i] = static_cast<uint16_t>(i + 1);
    return s;
}

} // namespace

TEST(SurfaceCopy, RefusesRectanglesThatDoNotFit)
{
    struct Case
    {
        int32_t x, y;
        Rect source;
        bool accepted;
    };
    // The target is 10 by 10, the source 8 by 8, and right and bottom are exclusive: four columns
    // at x 6 end at 10 and fit, at x 7 they would end at 11. Empty and reversed rectangles are
    // refused too. In the last two cases 2147483647 + 4 and 2147483647 - (-2147483648) overflow
    // int32_t if computed plainly.
    const Case cases[] = {
        {0, 0, {0, 0, 4, 4}, true},
        {6, 6, {0, 0, 4, 4}, true},
        {7, 6, {0, 0, 4, 4}, false},
        {6, 7, {0, 0, 4, 4}, false},
        {-1, 0, {0, 0, 4, 4}, false},
        {0, -1, {0, 0, 4, 4}, false},
        {0, 0, {-1, 0, 3, 4}, false},
        {0, 0, {0, 0, 9, 4}, false},
        {0, 0, {0, 0, 4, 9}, false},
        {0, 0, {2, 2, 2, 4}, false},
        {0, 0, {3, 0, 2, 4}, false},
        {2147483647, 0, {0, 0, 4, 4}, false},
        {0, 0, {-2147483647 - 1, 0, 2147483647, 4}, false},
    };
    for (const Case& c : cases) {
        Surface target(10, 10);
        const Surface source = Numbered(8, 8);
        const bool copied = target.Copy(c.x, c.y, &source, c.source, Keying::Opaque);
        EXPECT_EQ(copied, c.accepted) << "at " << c.x << "," << c.y;
        if (!c.accepted) {
            for (int32_t i = 0; i < 100; ++i)
                ASSERT_EQ(target.Pixels()[i], 0) << "a refused copy wrote pixel " << i;
        }
    }
}

TEST(SurfaceCopy, CopiesTheRectangleAndSkipsTheKey)
{
    Surface source = Numbered(4, 4);
    source.Pixels()[0] = 77; // top-left pixel: the key
    // Index 5 is (1, 1) in a surface 4 wide. Both pixels are set before the key is taken, and the
    // numbering stops at 16, so no other pixel equals 77.
    source.Pixels()[5] = 77;
    source.SetColorKeyFromTopLeft();
    EXPECT_EQ(source.ColorKey(), 77u);

    Surface target(4, 4);
    target.Fill(9);
    ASSERT_TRUE(target.Copy(0, 0, &source, Rect{0, 0, 4, 4}, Keying::SkipColorKey));
    EXPECT_EQ(target.PixelAt(0, 0), 9);
    EXPECT_EQ(target.PixelAt(1, 1), 9);
    EXPECT_EQ(target.PixelAt(1, 0), 2);

    ASSERT_TRUE(target.Copy(0, 0, &source, Rect{0, 0, 4, 4}, Keying::Opaque));
    EXPECT_EQ(target.PixelAt(0, 0), 77);
    // A 2 by 2 block; the two checks below look at its opposite corners.
    ASSERT_TRUE(target.Copy(1, 2, &source, Rect{2, 1, 4, 3}, Keying::Opaque));
    EXPECT_EQ(target.PixelAt(1, 2), source.PixelAt(2, 1));
    EXPECT_EQ(target.PixelAt(2, 3), source.PixelAt(3, 2));
}

TEST(SurfaceCopy, OverlappingCopyWithinOneSurface)
{
    Surface s = Numbered(4, 4);
    const Surface before = Numbered(4, 4);
    // Rows 0 to 2 move down one row onto themselves. Copied from the top, row 1 would be
    // overwritten before it was read and row 0 would spread downwards.
    ASSERT_TRUE(s.Copy(0, 1, &s, Rect{0, 0, 4, 3}, Keying::Opaque));
    for (int32_t y = 1; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(s.PixelAt(x, y), before.PixelAt(x, y - 1));
}

// Rows of up to 16 pixels are moved without a call: every length, copied to another
// surface and moved within its own row either way, gives what a plain move gives.
TEST(SurfaceCopy, ShortRowsOfEveryLengthMoveAsLongOnesDo)
{
    // 17 and 18 lie past the short-row limit, so both sides of it run.
    for (int32_t count = 1; count <= 18; ++count) {
        // Shifts of both signs make source and target overlap from either side; 9 overlaps only
        // from count 10 on. Columns 5 to 36 are the furthest written, so every copy fits in 40.
        for (const int32_t shift : {-5, -1, 1, 3, 9}) {
            SCOPED_TRACE("count " + std::to_string(count) + ", shift " + std::to_string(shift));
            Surface s = Numbered(40, 1);
            const Surface before = Numbered(40, 1);
            ASSERT_TRUE(s.Copy(10 + shift, 0, &s, Rect{10, 0, 10 + count, 1}, Keying::Opaque));
            for (int32_t x = 0; x < 40; ++x) {
                const bool moved = x >= 10 + shift && x < 10 + shift + count;
                EXPECT_EQ(s.PixelAt(x, 0),
                          moved ? before.PixelAt(x - shift, 0) : before.PixelAt(x, 0))
                    << "x " << x;
            }
            Surface other(40, 1);
            ASSERT_TRUE(other.Copy(20, 0, &before, Rect{10, 0, 10 + count, 1}, Keying::Opaque));
            for (int32_t x = 0; x < 40; ++x)
                EXPECT_EQ(other.PixelAt(x, 0),
                          x >= 20 && x < 20 + count ? before.PixelAt(x - 10, 0) : 0)
                    << "x " << x;
        }
    }
}
