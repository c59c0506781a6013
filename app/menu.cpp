// The F10 menu: a small bevelled panel with the menu's title and its one item, which is
// highlighted as the choice and has its shortcut letter underlined.
#include "app/menu.h"

#include <algorithm>
#include <string>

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
// The item's highlight bar, which is also where the mouse chooses it.
constexpr RECT ItemBar{Left + 9, Top + 51, Right - 9, Top + 91};
constexpr RECT ItemText{Left, Top + 56, Right, Top + 86};
const char* const ItemName = "Beenden"; // its first letter, B, is the shortcut

bool Inside(const RECT& r, int32_t x, int32_t y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// A raised bar: bright edges up and left, dark ones down and right.
void DrawBar(Surface& s, const RECT& r, uint16_t face, uint16_t light, uint16_t shade)
{
    FillRect(s, r.left, r.top, r.right, r.bottom, shade);
    FillRect(s, r.left, r.top, r.right - 1, r.bottom - 1, light);
    FillRect(s, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, face);
}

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

bool OnMenuItem(int32_t x, int32_t y)
{
    return Inside(ItemBar, x, y);
}

MenuAction MenuClick(int32_t x, int32_t y)
{
    if (OnMenuItem(x, y))
        return MenuAction::Quit;
    if (!Inside(RECT{Left, Top, Right, Bottom}, x, y))
        return MenuAction::Close;
    return MenuAction::None;
}

void DrawMenuOverlay(ScreenDevice& screen, const GlyphTable& glyphs, bool pointerOnItem)
{
    if (!screen.backBuffer)
        return;
    screen.DrawLayer(); // the panel is filled straight into the back buffer
    Surface& s = *screen.backBuffer;
    screen.damage.Add(MenuPanel);
    // Light from the top left: bright edges up and left, dark ones down and right.
    FillRect(s, Left, Top, Right, Bottom, Rgb565(200, 60, 40));
    FillRect(s, Left + 3, Top + 3, Right, Bottom, Rgb565(40, 6, 4));
    FillRect(s, Left + 3, Top + 3, Right - 3, Bottom - 3, Rgb565(96, 18, 12));
    FillRect(s, Left + 12, Top + 44, Right - 12, Top + 46, Rgb565(200, 60, 40));
    DrawTextCentred(glyphs, screen, RECT{Left, Top + 10, Right, Top + 40}, "Spiel", 1);
    if (pointerOnItem)
        DrawBar(s, ItemBar, Rgb565(196, 62, 28), Rgb565(240, 120, 60), Rgb565(60, 10, 6));
    else
        DrawBar(s, ItemBar, Rgb565(150, 36, 20), Rgb565(210, 84, 46), Rgb565(50, 8, 4));
    DrawTextCentred(glyphs, screen, ItemText, ItemName, 1);
    // The shortcut is underlined, as menus mark it: under the first letter, at the
    // baseline of the text that DrawTextCentred placed.
    const int32_t textLeft = std::max(
        ItemText.left,
        ItemText.left + (ItemText.right - ItemText.left - TextWidth(glyphs, ItemName, 1)) / 2);
    const int32_t letterWidth = TextWidth(glyphs, std::string(ItemName, 1), 0);
    FillRect(s, textLeft + 1, Top + 85, textLeft + letterWidth, Top + 87, Rgb565(250, 200, 60));
}
