// The lines the game writes for the player beside the rules: prompts, hints, notices.
// They are UTF-8 (a translation may need more than ASCII) and are written with the
// game's font at full size or with a smaller cut of it, made from the same glyphs, for
// the sidebar and the hint lines. The font has ASCII only: a middle dot and a dash are
// drawn as marks, the German umlauts as their letter with two dots above it, and
// anything else without a glyph is left out.
#pragma once

#include <string>

#include "gfx/font.h"

class ScreenDevice;

class UiFonts
{
public:
    // Cuts the small font out of the tile sheet's glyphs; again after every load of the
    // sheet (the glyph table must have been built for it).
    void Build(const GlyphTable& full);
    const GlyphTable& Full() const { return *full; }
    const GlyphTable& Small() const { return small; }
    bool Ready() const { return full != nullptr; }

private:
    const GlyphTable* full = nullptr;
    GlyphTable small;
    BitmapSurface smallSheet;
};

enum class UiSize
{
    Full,
    Small,
};

// The width the line takes.
int32_t UiTextWidth(const UiFonts& fonts, UiSize size, const std::string& text);
// Writes the line centred across `rect` and, for the full size, as DrawTextCentred
// places text in its height; the small size sits centred in the height by its own.
// Every pixel written is damage.
void DrawUiText(const UiFonts& fonts, UiSize size, ScreenDevice& screen, const Rect& rect,
                const std::string& text);
// Writes the line with its first glyph's top left at (x, y).
void DrawUiTextAt(const UiFonts& fonts, UiSize size, ScreenDevice& screen, int32_t x, int32_t y,
                  const std::string& text);
