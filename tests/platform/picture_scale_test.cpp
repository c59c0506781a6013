// Where the frame lands in a window for each scale mode, and the sharp scaler: exact at
// whole multiples, at most one blended pixel between two frame pixels otherwise, and a
// changed rectangle scaled alone exactly as in the whole frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/picture_scale.h"

namespace {

uint32_t Expected(uint16_t p)
{
    uint8_t r = 0, g = 0, b = 0;
    Rgb565ToRgb888(p, r, g, b);
    return 0xFF000000u | uint32_t{r} << 16 | uint32_t{g} << 8 | b;
}

Surface Varied(int32_t w, int32_t h)
{
    Surface s(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            s.Row(y)[x] = static_cast<uint16_t>((x * 2654435761u + y * 40503u) >> 7);
    return s;
}

TEST(PlaceFrame, EachModeInWindowsOfManySizes)
{
    struct Case
    {
        ScaleMode mode;
        int32_t w, h;
        Placement want;
    };
    const Case cases[] = {
        {ScaleMode::Fit, 1920, 1080, {240, 0, 1440, 1080}},
        {ScaleMode::Integer, 1920, 1080, {560, 240, 800, 600}},
        {ScaleMode::Stretch, 1920, 1080, {0, 0, 1920, 1080}},
        {ScaleMode::Fit, 800, 600, {0, 0, 800, 600}},
        {ScaleMode::Integer, 800, 600, {0, 0, 800, 600}},
        {ScaleMode::Stretch, 800, 600, {0, 0, 800, 600}},
        {ScaleMode::Fit, 1600, 1300, {0, 50, 1600, 1200}},
        {ScaleMode::Integer, 2560, 1600, {480, 200, 1600, 1200}},
        {ScaleMode::Fit, 2560, 1600, {213, 0, 2133, 1600}},
        // Smaller than the frame: shrunk, keeping its shape, in every mode.
        {ScaleMode::Integer, 640, 600, {0, 60, 640, 480}},
        {ScaleMode::Stretch, 400, 400, {0, 50, 400, 300}},
    };
    for (const Case& c : cases) {
        const Placement p = PlaceFrame(c.mode, 800, 600, c.w, c.h);
        EXPECT_EQ(p.x, c.want.x) << c.w << "x" << c.h << " mode " << int(c.mode);
        EXPECT_EQ(p.y, c.want.y) << c.w << "x" << c.h << " mode " << int(c.mode);
        EXPECT_EQ(p.w, c.want.w) << c.w << "x" << c.h << " mode " << int(c.mode);
        EXPECT_EQ(p.h, c.want.h) << c.w << "x" << c.h << " mode " << int(c.mode);
    }
    ScaleMode mode = ScaleMode::Integer;
    EXPECT_TRUE(ParseScaleMode("stretch", mode));
    EXPECT_EQ(mode, ScaleMode::Stretch);
    EXPECT_FALSE(ParseScaleMode("zoom", mode));
}

TEST(SharpScaler, AWholeMultipleIsNearestPixelExactly)
{
    const Surface frame = Varied(80, 60);
    SharpScaler scaler(80, 60, 240, 180);
    std::vector<uint32_t> out(240 * 180, 0);
    scaler.Scale(frame, scaler.PictureRect(Rect{0, 0, 80, 60}), out.data(), 240, false);
    for (int32_t y = 0; y < 180; ++y)
        for (int32_t x = 0; x < 240; ++x)
            ASSERT_EQ(out[y * 240 + x], Expected(frame.PixelAt(x / 3, y / 3))) << x << ", " << y;
}

TEST(SharpScaler, AtMostOneBlendedPixelBetweenTwoFramePixels)
{
    // Columns alternate black and white; 1440 / 800 leaves each frame pixel 1.8 wide.
    Surface frame(800, 600);
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x)
            frame.Row(y)[x] = x % 2 != 0 ? 0xFFFF : 0;
    SharpScaler scaler(800, 600, 1440, 1080);
    std::vector<uint32_t> out(1440 * 1080, 0);
    scaler.Scale(frame, scaler.PictureRect(Rect{0, 0, 800, 600}), out.data(), 1440, false);
    int32_t blendedRun = 0;
    for (int32_t x = 0; x < 1440; ++x) {
        const uint32_t p = out[500 * 1440 + x];
        const bool pure = p == 0xFF000000u || p == 0xFFFFFFFFu;
        blendedRun = pure ? 0 : blendedRun + 1;
        // A blend of black and white is an opaque grey.
        ASSERT_EQ(p >> 24, 0xFFu) << "column " << x;
        ASSERT_EQ(p & 0xFF, (p >> 8) & 0xFF) << "column " << x;
        ASSERT_EQ(p & 0xFF, (p >> 16) & 0xFF) << "column " << x;
        ASSERT_LE(blendedRun, 1) << "column " << x;
        // Every row of a column is alike: the rows are not blended here.
        ASSERT_EQ(out[x], p) << "column " << x;
    }
}

TEST(SharpScaler, PlainColoursStayPlainInEitherChannelOrder)
{
    struct Case
    {
        uint16_t pixel;
        bool redLow;
        uint32_t want;
    };
    const Case cases[] = {{Rgb565(255, 0, 0), false, 0xFFFF0000u},
                          {Rgb565(255, 0, 0), true, 0xFF0000FFu},
                          {Rgb565(0, 0, 255), true, 0xFFFF0000u},
                          {Rgb565(24, 200, 96), false, Expected(Rgb565(24, 200, 96))}};
    for (const Case& c : cases) {
        Surface frame(800, 600);
        frame.Fill(c.pixel);
        SharpScaler scaler(800, 600, 1441, 1081);
        std::vector<uint32_t> out(1441 * 1081, 0);
        scaler.Scale(frame, Rect{0, 0, 1441, 1081}, out.data(), 1441, c.redLow);
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], c.want) << "pixel " << i % 1441 << ", " << i / 1441;
    }
}

TEST(SharpScaler, AChangedRectangleIsScaledExactlyAsInTheWholeFrame)
{
    const Surface frame = Varied(800, 600);
    struct Size
    {
        int32_t w, h;
    };
    for (Size size : {Size{1440, 1080}, Size{1920, 1080}, Size{1000, 750}, Size{2133, 1600}}) {
        SharpScaler whole(800, 600, size.w, size.h);
        std::vector<uint32_t> want(size_t(size.w) * size.h, 0);
        whole.Scale(frame, Rect{0, 0, size.w, size.h}, want.data(), size.w, true);
        SharpScaler parts(800, 600, size.w, size.h);
        std::vector<uint32_t> got(want.size(), 0);
        const Rect rects[] = {Rect{0, 0, 800, 600},     Rect{290, 290, 300, 300},
                              Rect{0, 0, 1, 1},         Rect{799, 599, 800, 600},
                              Rect{600, 400, 602, 402}, Rect{13, 100, 600, 101}};
        for (const Rect& r : rects) {
            std::fill(got.begin(), got.end(), 0u);
            const Rect out = parts.PictureRect(r);
            parts.Scale(frame, out, got.data(), size.w, true);
            // Every picture pixel of the rectangle is as in the whole picture; the frame
            // rectangle's own picture pixels are all inside it.
            for (int32_t y = out.top; y < out.bottom; ++y)
                for (int32_t x = out.left; x < out.right; ++x)
                    ASSERT_EQ(got[size_t(y) * size.w + x], want[size_t(y) * size.w + x])
                        << size.w << "x" << size.h << " at " << x << ", " << y;
            const int64_t l = int64_t(r.left) * size.w / 800, t = int64_t(r.top) * size.h / 600;
            const int64_t rr = (int64_t(r.right) * size.w - 1) / 800;
            const int64_t b = (int64_t(r.bottom) * size.h - 1) / 600;
            EXPECT_LE(out.left, l);
            EXPECT_LE(out.top, t);
            EXPECT_GT(out.right, rr);
            EXPECT_GT(out.bottom, b);
        }
    }
}

// Rows scaled for one rectangle are never taken for the next after the frame changed,
// even where the next one starts on the row the last one ended on.
TEST(SharpScaler, AFrameChangedBetweenTwoRectanglesIsScaledAsItIsNow)
{
    Surface frame = Varied(800, 600);
    SharpScaler scaler(800, 600, 1440, 1080);
    std::vector<uint32_t> got(size_t(1440) * 1080, 0);
    scaler.Scale(frame, scaler.PictureRect(Rect{0, 0, 800, 10}), got.data(), 1440, false);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 800; ++x)
            frame.Row(y)[x] = static_cast<uint16_t>(frame.Row(y)[x] ^ 0x5A5A);
    const Rect next = scaler.PictureRect(Rect{0, 9, 800, 20});
    scaler.Scale(frame, next, got.data(), 1440, false);
    SharpScaler fresh(800, 600, 1440, 1080);
    std::vector<uint32_t> want(got.size(), 0);
    fresh.Scale(frame, next, want.data(), 1440, false);
    for (int32_t y = next.top; y < next.bottom; ++y)
        for (int32_t x = next.left; x < next.right; ++x)
            ASSERT_EQ(got[size_t(y) * 1440 + x], want[size_t(y) * 1440 + x]) << x << ", " << y;
}

// A frame whose map view is a layer (a ring of tiles starting anywhere in it, keyed and
// plain pictures over it, some on the ring's wrap) scales on every path exactly as the
// frame with the layer drawn in, for rectangles inside the layer, across its edge and
// beside it; the frame's own pixels under the layer are never read.
TEST(SharpScaler, ALayerScalesAsTheFrameWithItDrawnIn)
{
    Surface frame = Varied(800, 600);
    Surface ring(600, 600);
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 600; ++x)
            ring.Row(y)[x] = static_cast<uint16_t>((x * 40503u + y * 2654435761u) >> 9);
    Surface sprite(20, 10);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 20; ++x)
            sprite.Row(y)[x] = (x + y) % 3 == 0 ? Rgb565(255, 0, 255) : Rgb565(255, 255, 0);
    sprite.SetColorKeyFromTopLeft();
    FrameLayer layer;
    layer.ring = &ring;
    layer.size = 600;
    layer.ringX = 590;
    layer.ringY = 7;
    layer.pictures = {LayerPicture{&sprite, Rect{0, 0, 10, 10}, 100, 200, true},
                      LayerPicture{&sprite, Rect{10, 0, 20, 10}, 590, 590, false},
                      LayerPicture{&sprite, Rect{0, 0, 20, 10}, 5, 0, true}};
    Surface drawn(800, 600);
    drawn.Copy(0, 0, &frame, Rect{0, 0, 800, 600}, Keying::Opaque);
    layer.DrawRows(layer.Area(), drawn.Pixels(), drawn.Width());
    for (int32_t y = 0; y < 600; ++y) // under the layer: never to be seen
        for (int32_t x = 0; x < 600; ++x)
            frame.Row(y)[x] = Rgb565(0, 0, 255);

    const Rect rects[] = {Rect{0, 0, 800, 600},     Rect{0, 0, 600, 600},
                          Rect{590, 100, 610, 120}, Rect{95, 195, 115, 215},
                          Rect{0, 595, 800, 600},   Rect{601, 0, 800, 600},
                          Rect{580, 585, 600, 600}, Rect{3, 0, 29, 11}};
    for (ScalerPath path : {ScalerPath::Plain, ScalerPath::Sse2, ScalerPath::Avx2}) {
        if (!CanRunScalerPath(path))
            continue;
        SharpScaler plain(800, 600, 1440, 1080, path);
        std::vector<uint32_t> want(size_t(1440) * 1080, 0);
        plain.Scale(drawn, Rect{0, 0, 1440, 1080}, want.data(), 1440, false);
        SharpScaler layered(800, 600, 1440, 1080, path);
        std::vector<uint32_t> got(want.size(), 0);
        for (const Rect& r : rects) {
            std::fill(got.begin(), got.end(), 0u);
            const Rect out = layered.PictureRect(r);
            layered.Scale(frame, out, got.data(), 1440, false, &layer);
            for (int32_t y = out.top; y < out.bottom; ++y)
                for (int32_t x = out.left; x < out.right; ++x)
                    ASSERT_EQ(got[size_t(y) * 1440 + x], want[size_t(y) * 1440 + x])
                        << ScalerPathName(path) << " at " << x << ", " << y;
        }
    }
}

// Every path this CPU runs gives the plain path's pixels, for whole pictures and for
// rectangles whose edges fall anywhere in a step of four or eight columns.
TEST(SharpScaler, EverySimdPathGivesThePlainPixels)
{
    const Surface frame = Varied(800, 600);
    struct Size
    {
        int32_t w, h;
    };
    for (Size size : {Size{1440, 1080}, Size{1920, 1080}, Size{1001, 757}}) {
        for (bool redLow : {false, true}) {
            SharpScaler plain(800, 600, size.w, size.h, ScalerPath::Plain);
            std::vector<uint32_t> want(size_t(size.w) * size.h, 0);
            plain.Scale(frame, Rect{0, 0, size.w, size.h}, want.data(), size.w, redLow);
            for (ScalerPath path : {ScalerPath::Sse2, ScalerPath::Avx2}) {
                if (!CanRunScalerPath(path))
                    continue;
                SharpScaler fast(800, 600, size.w, size.h, path);
                ASSERT_EQ(fast.Path(), path);
                std::vector<uint32_t> got(want.size(), 0);
                fast.Scale(frame, Rect{0, 0, size.w, size.h}, got.data(), size.w, redLow);
                ASSERT_EQ(got, want) << ScalerPathName(path) << " " << size.w << "x" << size.h;
                const Rect parts[] = {Rect{3, 5, 3 + 13, 5 + 2}, Rect{size.w - 11, 0, size.w, 9},
                                      Rect{7, 7, 7 + 8, 8}, Rect{1, 100, size.w - 1, 103}};
                for (const Rect& r : parts) {
                    std::fill(got.begin(), got.end(), 0u);
                    fast.Scale(frame, r, got.data(), size.w, redLow);
                    for (int32_t y = r.top; y < r.bottom; ++y)
                        for (int32_t x = r.left; x < r.right; ++x)
                            ASSERT_EQ(got[size_t(y) * size.w + x], want[size_t(y) * size.w + x])
                                << ScalerPathName(path) << " at " << x << ", " << y;
                }
            }
        }
    }
    EXPECT_TRUE(CanRunScalerPath(ScalerPath::Plain));
    EXPECT_TRUE(CanRunScalerPath(FastestScalerPath()));
}

} // namespace
