// The rectangle copy's contract: refused whole when it does not fit, colour key skipped.
#include <gtest/gtest.h>

#include "platform/surface.h"

namespace {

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
    ASSERT_TRUE(target.Copy(1, 2, &source, Rect{2, 1, 4, 3}, Keying::Opaque));
    EXPECT_EQ(target.PixelAt(1, 2), source.PixelAt(2, 1));
    EXPECT_EQ(target.PixelAt(2, 3), source.PixelAt(3, 2));
}

TEST(SurfaceCopy, OverlappingCopyWithinOneSurface)
{
    Surface s = Numbered(4, 4);
    const Surface before = Numbered(4, 4);
    ASSERT_TRUE(s.Copy(0, 1, &s, Rect{0, 0, 4, 3}, Keying::Opaque));
    for (int32_t y = 1; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(s.PixelAt(x, y), before.PixelAt(x, y - 1));
}
