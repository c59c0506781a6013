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

void BuildGlyphTable(GlyphTable& glyphs, const Sprite& sheet);
void DrawText(const GlyphTable& glyphs, ScreenDevice& screen, const std::string& text, int32_t x,
              int32_t y, int32_t spacing);
void DrawTextClipped(const GlyphTable& glyphs, ScreenDevice& screen, const RECT& clip,
                     const std::string& text, int32_t x, int32_t y, int32_t spacing);
void DrawTextCentred(const GlyphTable& glyphs, ScreenDevice& screen, const RECT& rect,
                     const std::string& text, int32_t spacing);
// The width DrawTextCentred centres: every glyph's width plus spacing.
int32_t TextWidth(const GlyphTable& glyphs, const std::string& text, int32_t spacing);
