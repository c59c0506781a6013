// The bitmap font: the glyph table, the pen, centring, and glyphs at the edges of the
// back buffer and of a clip rectangle. The sheet is synthetic: every pixel of the font
// lines carries its own sheet position, so a back-buffer pixel tells which glyph pixel
// landed there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "gfx/font.h"
#include "support/drawing_rig.h"

namespace {

constexpr uint16_t Key = 0;             // the sheet's colour key (its top-left pixel)
constexpr uint16_t Background = 0xFFFF; // the back buffer before any text
constexpr int32_t FontTop = 398;        // the font lines start here on the sheet
constexpr int32_t FontBottom = 480;
constexpr int FirstCode = 32; // the codes with a glyph
constexpr int LastCode = 125;

uint16_t Encode(int32_t x, int32_t y)
{
    return static_cast<uint16_t>(1 + x + (y - FontTop) * 600);
}

struct SheetPixel
{
    int32_t x, y;
    bool operator==(const SheetPixel& o) const { return x == o.x && y == o.y; }
};

std::ostream& operator<<(std::ostream& os, const SheetPixel& p)
{
    return os << "(" << p.x << ", " << p.y << ")";
}

class Font : public ::testing::Test, public DrawingRig
{
protected:
    void SetUp() override
    {
        Surface& s = Sheet();
        s.Fill(Key);
        for (int32_t y = FontTop; y < FontBottom; ++y)
            for (int32_t x = 0; x < 600; ++x)
                s.Row(y)[x] = Encode(x, y);
        KeySheet();
        BuildGlyphTable(glyphs, sheet);
        Back().Fill(Background);
    }

    // The sheet pixel shown at back-buffer pixel (x, y); (-1, -1) where nothing was drawn.
    SheetPixel At(int32_t x, int32_t y) const
    {
        const uint16_t v = screen.backBuffer->PixelAt(x, y);
        if (v == Background)
            return {-1, -1};
        const int32_t i = v - 1;
        return {i % 600, FontTop + i / 600};
    }
    // The top-left pixel of the glyph of `c` on the sheet.
    SheetPixel Corner(char c) const
    {
        const Rect& r = glyphs.glyphs[static_cast<unsigned char>(c)].source;
        return {r.left, r.top};
    }
    int32_t Width(char c) const { return glyphs.glyphs[static_cast<unsigned char>(c)].Width(); }
    size_t DrawnPixels() const
    {
        size_t n = 0;
        for (int32_t y = 0; y < 600; ++y)
            for (int32_t x = 0; x < 800; ++x)
                n += screen.backBuffer->Row(y)[x] != Background;
        return n;
    }

    GlyphTable glyphs;
};

const SheetPixel Nothing{-1, -1};

} // namespace

TEST_F(Font, TheTableCoversExactlyThePrintableCodes)
{
    for (int code = 0; code < 256; ++code) {
        const Sprite& g = glyphs.glyphs[code];
        if (code >= FirstCode && code <= LastCode) {
            EXPECT_EQ(g.surface, &sheetSurface) << code;
            EXPECT_GT(g.Width(), 0) << code;
            EXPECT_GE(g.source.left, 0) << code;
            EXPECT_LE(g.source.right, 600) << code;
        } else {
            EXPECT_EQ(g.surface, nullptr) << code;
            EXPECT_EQ(g.source.left | g.source.top | g.source.right | g.source.bottom, 0) << code;
        }
    }
}

// The large font stands on three lines of the sheet, code after code from left to right:
// space to A, B to the backquote, a to the closing brace; the capital J, fitted in last,
// after the brace, 23 pixels high where the third line's are 25. No glyph covers another's
// pixels (K and L share the column they were drawn in), so every glyph draws its own
// letter and nothing of its neighbours.
TEST_F(Font, GlyphsStandInCodeOrderOnTheLinesOfTheSheetAndNeverOverlap)
{
    struct Line
    {
        int32_t top, bottom;
        char first, last;
    };
    const Line lines[] = {{398, 422, ' ', 'A'}, {424, 448, 'B', '`'}, {454, 479, 'a', '}'}};
    auto rectOf = [&](int code) { return glyphs.glyphs[code].source; };
    for (const Line& line : lines) {
        int32_t penRight = 0; // the right edge of the glyph before on this line
        char before = 0;
        for (int code = line.first; code <= line.last; ++code) {
            if (code == 'J')
                continue;
            const Rect r = rectOf(code);
            EXPECT_EQ(r.top, line.top) << char(code);
            EXPECT_EQ(r.bottom, line.bottom) << char(code);
            EXPECT_GT(r.right, r.left) << char(code);
            EXPECT_LE(r.right, 600) << char(code);
            const int32_t shared = before == 'K' && code == 'L' ? 1 : 0;
            EXPECT_GE(r.left + shared, penRight) << char(code) << " runs into " << before;
            penRight = r.right;
            before = static_cast<char>(code);
        }
    }
    const Rect j = rectOf('J');
    EXPECT_EQ(j.top, lines[2].top);
    EXPECT_EQ(j.bottom, lines[2].bottom - 2);
    EXPECT_GE(j.left, rectOf('}').right);
    EXPECT_LE(j.right, 600);
    // No two glyphs share a pixel but K's last column, which is L's first.
    for (int a = FirstCode; a <= LastCode; ++a)
        for (int b = a + 1; b <= LastCode; ++b) {
            const Rect ra = rectOf(a), rb = rectOf(b);
            const int32_t w = std::min(ra.right, rb.right) - std::max(ra.left, rb.left);
            const int32_t h = std::min(ra.bottom, rb.bottom) - std::max(ra.top, rb.top);
            const bool overlap = w > 0 && h > 0;
            const bool kl = a == 'K' && b == 'L' && w == 1;
            EXPECT_TRUE(!overlap || kl) << char(a) << " and " << char(b) << " overlap";
        }
}

TEST_F(Font, RebuildingPointsEveryGlyphAtTheNewSheet)
{
    BitmapSurface other;
    other.surface = std::make_unique<Surface>(600, 600);
    glyphs.glyphs[200].Set(&other, 1, 2, 3, 4); // stale entry from elsewhere
    Sprite newSheet;
    newSheet.Set(&other, 0, 0, 600, 600);
    BuildGlyphTable(glyphs, newSheet);
    EXPECT_EQ(glyphs.glyphs['A'].surface, &other);
    EXPECT_EQ(glyphs.glyphs[200].surface, nullptr);

    // Without a tile sheet there are no glyphs, and text draws nothing.
    Sprite none;
    BuildGlyphTable(glyphs, none);
    EXPECT_EQ(TextWidth(glyphs, "Enter Name", 1), 0);
    DrawTextCentred(glyphs, screen, Rect{0, 370, 800, 390}, "Enter Name", 1);
    EXPECT_EQ(DrawnPixels(), 0u);
}

TEST_F(Font, CentringOnTheScreensOfTheGame)
{
    struct Case
    {
        const char* text;
        Rect rect;
        int32_t width, x, y;
    };
    const Case cases[] = {
        // The height 22 does not fit 20: -2 / 2 truncates to -1.
        {"Enter Name", {0, 370, 800, 390}, 172, 314, 369},
        {"0", {600, 145, 800, 170}, 21, 689, 146},
        // A height of 21: -1 / 2 truncates to 0, not down to -1.
        {"0", {600, 100, 800, 121}, 21, 689, 100},
        // Wider than its rectangle: starts at the left edge and runs on past the right.
        {"Enter Name", {100, 0, 120, 30}, 172, 100, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        screen.backBuffer->Fill(Background);
        EXPECT_EQ(TextWidth(glyphs, k.text, 1), k.width);
        DrawTextCentred(glyphs, screen, k.rect, k.text, 1);
        EXPECT_EQ(At(k.x, k.y), Corner(k.text[0]));
        EXPECT_EQ(At(k.x - 1, k.y), Nothing);
        EXPECT_EQ(At(k.x, k.y - 1), Nothing);
    }
}

TEST_F(Font, ThePenMovesByWidthPlusSpacing)
{
    DrawText(glyphs, screen, "En m", 10, 20, 3);
    int32_t x = 10;
    EXPECT_EQ(At(x, 20), Corner('E'));
    x += Width('E') + 3;
    EXPECT_EQ(At(x, 20), Corner('n'));
    x += Width('n') + 3;
    EXPECT_EQ(At(x, 20), Corner(' ')); // the synthetic space is not key-coloured
    x += 6 + 3;
    EXPECT_EQ(At(x, 20), Corner('m'));
    EXPECT_EQ(TextWidth(glyphs, "En m", 3), x + Width('m') + 3 - 10);
}

TEST_F(Font, BytesWithoutAGlyphAreSkippedWithoutMovingThePen)
{
    const std::string noGlyphs = "\t\x01\x1f~\x7f\x80\xc4\xff";
    EXPECT_EQ(TextWidth(glyphs, noGlyphs, 1), 0);
    DrawText(glyphs, screen, noGlyphs, 0, 0, 1);
    EXPECT_EQ(DrawnPixels(), 0u);

    DrawText(glyphs, screen, "A" + noGlyphs + "B", 50, 50, 1);
    EXPECT_EQ(At(50, 50), Corner('A'));
    EXPECT_EQ(At(50 + Width('A') + 1, 50), Corner('B'));
    EXPECT_EQ(TextWidth(glyphs, "A" + noGlyphs + "B", 1), Width('A') + Width('B') + 2);
}

TEST_F(Font, EmptyTextDrawsNothing)
{
    EXPECT_EQ(TextWidth(glyphs, "", 1), 0);
    DrawText(glyphs, screen, "", 0, 0, 1);
    DrawTextCentred(glyphs, screen, Rect{0, 0, 800, 600}, "", 1);
    EXPECT_EQ(DrawnPixels(), 0u);
}

TEST_F(Font, TheTextEndsAtItsFirstZeroByte)
{
    const std::string text("A\0B", 3);
    EXPECT_EQ(TextWidth(glyphs, text, 1), Width('A') + 1);
    DrawText(glyphs, screen, text, 0, 0, 1);
    EXPECT_EQ(At(Width('A') + 1, 0), Nothing);
}

TEST_F(Font, AGlyphCrossingTheBackBufferEdgeIsDroppedWhole)
{
    // Left edge: the first glyph is lost, the second still stands where the pen put it.
    DrawText(glyphs, screen, "AB", -5, 100, 1);
    EXPECT_EQ(At(0, 100), Nothing);
    EXPECT_EQ(At(-5 + Width('A') + 1, 100), Corner('B'));

    // Right and bottom edges: nothing of the glyph reaches the buffer.
    screen.backBuffer->Fill(Background);
    DrawText(glyphs, screen, "W", 800 - Width('W') + 1, 10, 1);
    DrawText(glyphs, screen, "W", 10, 600 - 23, 1);
    EXPECT_EQ(DrawnPixels(), 0u);

    // A glyph that just fits is drawn.
    DrawText(glyphs, screen, "W", 800 - Width('W'), 600 - 24, 1);
    EXPECT_EQ(At(799, 599), (SheetPixel{Corner('W').x + Width('W') - 1, Corner('W').y + 23}));
}

TEST_F(Font, ClippedTextShowsOnlyWhatFallsInsideThePanel)
{
    const Rect panel{100, 287, 700, 533};
    // A row scrolling out at the top: only the lower part of its glyphs is left.
    DrawTextClipped(glyphs, screen, panel, "1.", 200, 280, 1);
    EXPECT_EQ(At(200, 286), Nothing);
    EXPECT_EQ(At(200, 287), (SheetPixel{Corner('1').x, Corner('1').y + 7}));
    EXPECT_EQ(At(200, 280 + 23), (SheetPixel{Corner('1').x, Corner('1').y + 23}));
    EXPECT_EQ(At(200, 280 + 24), Nothing);

    // At the left edge a cut glyph still moves the pen by its full width.
    DrawTextClipped(glyphs, screen, panel, "AB", 90, 400, 1);
    EXPECT_EQ(At(99, 400), Nothing);
    EXPECT_EQ(At(100, 400), (SheetPixel{Corner('A').x + 10, Corner('A').y}));
    EXPECT_EQ(At(90 + Width('A') + 1, 400), Corner('B'));

    // At the bottom edge only the top part shows; below the panel nothing at all.
    DrawTextClipped(glyphs, screen, panel, "C", 300, 530, 1);
    EXPECT_EQ(At(300, 532), (SheetPixel{Corner('C').x, Corner('C').y + 2}));
    EXPECT_EQ(At(300, 533), Nothing);
    const size_t before = DrawnPixels();
    DrawTextClipped(glyphs, screen, panel, "Unbekannt", 380, 600, 1);
    DrawTextClipped(glyphs, screen, panel, "Unbekannt", 380, 250, 1);
    EXPECT_EQ(DrawnPixels(), before);
}

TEST_F(Font, FarAwayPositionsAreHarmless)
{
    const std::string longText(100000, 'W');
    DrawText(glyphs, screen, longText, INT32_MAX - 10, 0, INT32_MAX);
    DrawText(glyphs, screen, longText, 0, INT32_MIN, 1);
    DrawTextClipped(glyphs, screen, Rect{0, 0, 800, 600}, longText, INT32_MIN, INT32_MAX, 1);
    DrawTextCentred(glyphs, screen, Rect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, "A", 1);
    EXPECT_EQ(DrawnPixels(), 0u);
    EXPECT_EQ(TextWidth(glyphs, longText, INT32_MAX), INT32_MAX);

    // Far too wide to centre: it starts at the left edge, and the next glyph is far away.
    DrawTextCentred(glyphs, screen, Rect{0, 0, 800, 600}, longText, INT32_MAX);
    EXPECT_EQ(At(0, 289), Corner('W'));
    EXPECT_EQ(DrawnPixels(), size_t(Width('W')) * 24);
}
