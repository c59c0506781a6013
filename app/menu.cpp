// The F10 menu: a small bevelled panel with the menu's title and its one item.
#include "app/menu.h"

#include "gfx/font.h"
#include "gfx/screen_device.h"
#include "platform/keys.h"
#include "platform/pad.h"

namespace {

void FillRect(Surface& s, int32_t l, int32_t t, int32_t r, int32_t b, uint16_t colour)
{
    for (int32_t y = t; y < b; ++y) {
        uint16_t* row = s.Row(y);
        for (int32_t x = l; x < r; ++x)
            row[x] = colour;
    }
}

constexpr int32_t Left = MenuPanel.left, Top = MenuPanel.top, Right = MenuPanel.right,
                  Bottom = MenuPanel.bottom;

} // namespace

MenuAction MenuKey(uint8_t key)
{
    switch (key) {
    case key::Enter:
    case key::PadEnter:
    case key::B: // the item's mnemonic
        return MenuAction::Quit;
    case key::Escape:
    case key::F10:
        return MenuAction::Close;
    default:
        return MenuAction::None;
    }
}

MenuAction MenuPadButton(uint16_t button)
{
    switch (button) {
    case PadA:
    case PadStart:
        return MenuAction::Quit;
    case PadB:
    case PadBack:
        return MenuAction::Close;
    default:
        return MenuAction::None;
    }
}

void DrawMenuOverlay(ScreenDevice& screen, const GlyphTable& glyphs)
{
    if (!screen.backBuffer)
        return;
    Surface& s = *screen.backBuffer;
    screen.damage.Add(MenuPanel);
    // Light from the top left: bright edges up and left, dark ones down and right.
    FillRect(s, Left, Top, Right, Bottom, Rgb565(200, 60, 40));
    FillRect(s, Left + 3, Top + 3, Right, Bottom, Rgb565(40, 6, 4));
    FillRect(s, Left + 3, Top + 3, Right - 3, Bottom - 3, Rgb565(96, 18, 12));
    FillRect(s, Left + 12, Top + 44, Right - 12, Top + 46, Rgb565(200, 60, 40));
    DrawTextCentred(glyphs, screen, RECT{Left, Top + 10, Right, Top + 40}, "Spiel", 1);
    DrawTextCentred(glyphs, screen, RECT{Left, Top + 56, Right, Top + 86}, "Beenden", 1);
}
