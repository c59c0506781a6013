// Placeholder: the bitmap font.
#include "gfx/font.h"

void BuildGlyphTable(GlyphTable&, const Sprite&) {}
void DrawText(const GlyphTable&, ScreenDevice&, const std::string&, int32_t, int32_t, int32_t) {}
void DrawTextClipped(const GlyphTable&, ScreenDevice&, const RECT&, const std::string&, int32_t, int32_t, int32_t) {}
void DrawTextCentred(const GlyphTable&, ScreenDevice&, const RECT&, const std::string&, int32_t) {}
int32_t TextWidth(const GlyphTable&, const std::string&, int32_t) { return 0; }
