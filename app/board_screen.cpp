// Drawing the board's band.
#include "app/board_screen.h"

#include <algorithm>

#include "platform/surface.h"

namespace {

// Clipped to the surface: the band is a fixed place on an 800 x 600 frame.
void FillRect(Surface& s, int32_t l, int32_t t, int32_t r, int32_t b, uint16_t colour)
{
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, s.Width());
    b = std::min(b, s.Height());
    for (int32_t y = t; y < b; ++y) {
        uint16_t* row = s.Row(y);
        for (int32_t x = l; x < r; ++x)
            row[x] = colour;
    }
}

} // namespace

void DrawBoardBand(ScreenDevice& screen, const GlyphTable& glyphs, const std::string& text)
{
    if (text.empty() || !screen.backBuffer)
        return;
    screen.DrawLayer(); // the band is filled straight into the back buffer
    Surface& s = *screen.backBuffer;
    const RECT b = BoardBand;
    screen.damage.Add(b);
    FillRect(s, b.left, b.top, b.right, b.bottom, Rgb565(12, 10, 24));
    FillRect(s, b.left, b.top, b.right, b.top + 1, Rgb565(120, 110, 170));
    FillRect(s, b.left, b.bottom - 1, b.right, b.bottom, Rgb565(120, 110, 170));
    const size_t split = text.find('\n');
    if (split == std::string::npos) {
        DrawTextCentred(glyphs, screen, RECT{b.left, b.top + 2, b.right, b.bottom - 2}, text, 1);
        return;
    }
    const int32_t middle = (b.top + b.bottom) / 2;
    DrawTextCentred(glyphs, screen, RECT{b.left, b.top + 1, b.right, middle}, text.substr(0, split),
                    1);
    DrawTextCentred(glyphs, screen, RECT{b.left, middle, b.right, b.bottom - 1},
                    text.substr(split + 1), 1);
}
