// The bitmap font: glyph rectangles on the tile sheet, and text written with it at a
// position, inside a clip rectangle, or centred in a rectangle.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gfx/sprite.h"

class ScreenDevice;

struct GlyphTable
{
    std::array<Sprite, 256> glyphs; // by character code; no surface = no glyph
};

// Codes 32..125 get their rectangles on the sheet's surface; every other code has none.
// Run again whenever the tile sheet is loaded anew, so no glyph keeps an old surface.
void BuildGlyphTable(GlyphTable& glyphs, const Sprite& sheet);
// Writes the text (up to its first zero byte) with the top of every glyph at y, the
// first at x; the pen moves on by each glyph's width plus spacing. Bytes without a glyph
// are skipped and do not move the pen. A glyph that does not fit the back buffer is
// dropped whole, and the pen moves on as if it had been drawn.
void DrawText(const GlyphTable& glyphs, ScreenDevice& screen, const std::string& text, int32_t x,
              int32_t y, int32_t spacing);
// As DrawText, each glyph cut to `clip` (right and bottom exclusive).
void DrawTextClipped(const GlyphTable& glyphs, ScreenDevice& screen, const Rect& clip,
                     const std::string& text, int32_t x, int32_t y, int32_t spacing);
// Centres the text's width in `rect` (never left of its left edge) and a fixed text
// height of 22 in its height, both divisions truncating; nothing is clipped to `rect`.
void DrawTextCentred(const GlyphTable& glyphs, ScreenDevice& screen, const Rect& rect,
                     const std::string& text, int32_t spacing);
// The width DrawTextCentred centres: every glyph's width plus spacing, the last one's too.
int32_t TextWidth(const GlyphTable& glyphs, const std::string& text, int32_t spacing);
