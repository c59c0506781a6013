// The bitmap font: a proportional face whose glyphs are rectangles on the tile sheet,
// written by moving a pen by each glyph's width plus the caller's letter spacing.
#include "gfx/font.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "gfx/glyph_rects.h"
#include "gfx/screen_device.h"

namespace {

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
             [&](const Sprite& g, int32_t at) { g.Draw(screen, at, y, Keying::SkipColorKey); });
}

void DrawTextClipped(const GlyphTable& glyphs, ScreenDevice& screen, const Rect& clip,
                     const std::string& text, int32_t x, int32_t y, int32_t spacing)
{
    WalkText(glyphs, text, x, y, spacing, [&](const Sprite& g, int32_t at) {
        g.DrawClipped(screen, clip, at, y, Keying::SkipColorKey);
    });
}

void DrawTextCentred(const GlyphTable& glyphs, ScreenDevice& screen, const Rect& rect,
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
