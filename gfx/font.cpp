// The bitmap font: a proportional face whose glyphs are rectangles on the tile sheet,
// written by moving a pen by each glyph's width plus the caller's letter spacing.
#include "gfx/font.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "gfx/screen_device.h"

namespace {

struct GlyphRect
{
    int32_t left, top, right, bottom;
};

// Codes 32..125 in order. The first two lines of the font are 24 pixels high, the third
// 25; the capital J was fitted in last and sits at the end of the third line, 23 high.
// K and L share the column 204, as the letters were drawn.
constexpr int32_t FirstGlyph = 32;
constexpr int32_t LastGlyph = 125;
constexpr GlyphRect FontRects[LastGlyph - FirstGlyph + 1] = {
    {0, 398, 6, 422},     // space
    {22, 398, 37, 422},   // !
    {38, 398, 49, 422},   // "
    {50, 398, 72, 422},   // #
    {73, 398, 93, 422},   // $
    {94, 398, 112, 422},  // %
    {114, 398, 133, 422}, // &
    {134, 398, 140, 422}, // '
    {141, 398, 151, 422}, // (
    {151, 398, 161, 422}, // )
    {164, 398, 175, 422}, // *
    {179, 398, 195, 422}, // +
    {198, 398, 206, 422}, // ,
    {209, 398, 218, 422}, // -
    {219, 398, 227, 422}, // .
    {229, 398, 242, 422}, // /
    {243, 398, 263, 422}, // 0
    {263, 398, 276, 422}, // 1
    {276, 398, 295, 422}, // 2
    {296, 398, 315, 422}, // 3
    {316, 398, 337, 422}, // 4
    {339, 398, 358, 422}, // 5
    {359, 398, 379, 422}, // 6
    {380, 398, 399, 422}, // 7
    {400, 398, 420, 422}, // 8
    {421, 398, 441, 422}, // 9
    {464, 398, 472, 422}, // :
    {475, 398, 483, 422}, // ;
    {486, 398, 497, 422}, // <
    {501, 398, 516, 422}, // =
    {520, 398, 531, 422}, // >
    {533, 398, 552, 422}, // ?
    {553, 398, 577, 422}, // @
    {577, 398, 599, 422}, // A
    {3, 424, 24, 448},    // B
    {25, 424, 44, 448},   // C
    {44, 424, 64, 448},   // D
    {64, 424, 84, 448},   // E
    {84, 424, 104, 448},  // F
    {105, 424, 126, 448}, // G
    {126, 424, 148, 448}, // H
    {148, 424, 164, 448}, // I
    {485, 454, 506, 477}, // J
    {182, 424, 205, 448}, // K
    {204, 424, 221, 448}, // L
    {222, 424, 249, 448}, // M
    {249, 424, 273, 448}, // N
    {273, 424, 293, 448}, // O
    {293, 424, 313, 448}, // P
    {314, 424, 335, 448}, // Q
    {336, 424, 355, 448}, // R
    {356, 424, 376, 448}, // S
    {377, 424, 396, 448}, // T
    {396, 424, 417, 448}, // U
    {417, 424, 437, 448}, // V
    {437, 424, 462, 448}, // W
    {462, 424, 484, 448}, // X
    {484, 424, 507, 448}, // Y
    {507, 424, 527, 448}, // Z
    {529, 424, 540, 448}, // [
    {540, 424, 553, 448}, // backslash
    {553, 424, 563, 448}, // ]
    {564, 424, 577, 448}, // ^
    {577, 424, 590, 448}, // _
    {590, 424, 598, 448}, // `
    {4, 454, 19, 479},    // a
    {19, 454, 34, 479},   // b
    {35, 454, 49, 479},   // c
    {51, 454, 66, 479},   // d
    {66, 454, 82, 479},   // e
    {82, 454, 97, 479},   // f
    {99, 454, 114, 479},  // g
    {115, 454, 130, 479}, // h
    {131, 454, 143, 479}, // i
    {149, 454, 164, 479}, // j
    {165, 454, 183, 479}, // k
    {183, 454, 191, 479}, // l
    {192, 454, 212, 479}, // m
    {213, 454, 228, 479}, // n
    {229, 454, 244, 479}, // o
    {244, 454, 260, 479}, // p
    {262, 454, 276, 479}, // q
    {276, 454, 291, 479}, // r
    {291, 454, 306, 479}, // s
    {307, 454, 322, 479}, // t
    {323, 454, 339, 479}, // u
    {340, 454, 359, 479}, // v
    {359, 454, 383, 479}, // w
    {383, 454, 402, 479}, // x
    {403, 454, 419, 479}, // y
    {420, 454, 436, 479}, // z
    {437, 454, 447, 479}, // {
    {451, 454, 456, 479}, // |
    {460, 454, 471, 479}, // }
};

// Centring uses one fixed text height rather than the glyphs' own, so a line does not
// jump when its letters change.
constexpr int32_t TextHeight = 22;

// The text is a C string at heart: it ends at its first zero byte, if any.
size_t TextLength(const std::string& text)
{
    const size_t zero = text.find('\0');
    return zero == std::string::npos ? text.size() : zero;
}

const Sprite* GlyphOf(const GlyphTable& glyphs, char c)
{
    const Sprite& g = glyphs.glyphs[static_cast<unsigned char>(c)];
    return g.surface != nullptr ? &g : nullptr;
}

// No surface comes near this size; a glyph placed beyond it cannot show, and keeping
// positions inside it lets the blit's own arithmetic (position plus width) never overflow.
constexpr int64_t FarOff = int64_t(1) << 30;

bool WithinReach(int64_t v)
{
    return v > -FarOff && v < FarOff;
}

int32_t ClampToInt32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Walks the glyphs of the text with the pen, which moves on by the full glyph width plus
// spacing whether or not the glyph could be drawn. The pen is 64-bit so that no length
// of text can overflow it.
template <typename DrawGlyph>
void WalkText(const GlyphTable& glyphs, const std::string& text, int32_t x, int32_t y,
              int32_t spacing, DrawGlyph draw)
{
    if (!WithinReach(y))
        return;
    int64_t pen = x;
    const size_t n = TextLength(text);
    for (size_t i = 0; i < n; ++i) {
        const Sprite* g = GlyphOf(glyphs, text[i]);
        if (g == nullptr)
            continue; // a byte without a glyph neither draws nor moves the pen
        if (WithinReach(pen))
            draw(*g, static_cast<int32_t>(pen));
        pen += int64_t(spacing) + g->Width();
    }
}

int64_t TextWidth64(const GlyphTable& glyphs, const std::string& text, int32_t spacing)
{
    int64_t w = 0;
    const size_t n = TextLength(text);
    for (size_t i = 0; i < n; ++i)
        if (const Sprite* g = GlyphOf(glyphs, text[i]))
            w += int64_t(g->Width()) + spacing;
    return w;
}

} // namespace

void BuildGlyphTable(GlyphTable& glyphs, const Sprite& sheet)
{
    for (Sprite& g : glyphs.glyphs)
        g.Set(nullptr, 0, 0, 0, 0);
    for (int32_t code = FirstGlyph; code <= LastGlyph; ++code) {
        const GlyphRect& r = FontRects[code - FirstGlyph];
        glyphs.glyphs[code].Set(sheet.surface, r.left, r.top, r.right, r.bottom);
    }
}

void DrawText(const GlyphTable& glyphs, ScreenDevice& screen, const std::string& text, int32_t x,
              int32_t y, int32_t spacing)
{
    // Unclipped: a glyph that would reach past the back buffer is refused whole.
    WalkText(glyphs, text, x, y, spacing,
             [&](const Sprite& g, int32_t at) { g.Draw(screen, at, y, DDBLTFAST_SRCCOLORKEY); });
}

void DrawTextClipped(const GlyphTable& glyphs, ScreenDevice& screen, const RECT& clip,
                     const std::string& text, int32_t x, int32_t y, int32_t spacing)
{
    WalkText(glyphs, text, x, y, spacing, [&](const Sprite& g, int32_t at) {
        g.DrawClipped(screen, clip, at, y, DDBLTFAST_SRCCOLORKEY);
    });
}

void DrawTextCentred(const GlyphTable& glyphs, ScreenDevice& screen, const RECT& rect,
                     const std::string& text, int32_t spacing)
{
    // The width counts one spacing after the last glyph too, so text sits half a
    // spacing left of true centre; the divisions truncate towards zero.
    const int64_t w = TextWidth64(glyphs, text, spacing);
    int64_t x = rect.left + (int64_t(rect.right) - rect.left - w) / 2;
    if (x < rect.left)
        x = rect.left; // too wide: start at the left edge and run on past the right
    const int64_t y = rect.top + (int64_t(rect.bottom) - rect.top - TextHeight) / 2;
    DrawText(glyphs, screen, text, ClampToInt32(x), ClampToInt32(y), spacing);
}

int32_t TextWidth(const GlyphTable& glyphs, const std::string& text, int32_t spacing)
{
    return ClampToInt32(TextWidth64(glyphs, text, spacing));
}
