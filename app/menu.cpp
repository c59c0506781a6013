// The game menu: a small bevelled panel with the menu's title and its items, the chosen
// one highlighted and every shortcut letter underlined.
#include "app/menu.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "app/text.h"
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

constexpr int32_t PanelLeft = 300, PanelRight = 500;
constexpr int32_t TitleHeight = 51; // title and rule above the first item
constexpr int32_t ItemPitch = 44;   // from one item's bar to the next
constexpr int32_t BarHeight = 40;
constexpr int32_t BottomMargin = 9;

int32_t PanelHeight()
{
    return TitleHeight + ItemPitch * (MenuItemCount - 1) + BarHeight + BottomMargin;
}

// The item's highlight bar, which is also where the mouse chooses it.
Rect ItemBar(int32_t i)
{
    const Rect p = MenuPanel();
    const int32_t top = p.top + TitleHeight + ItemPitch * i;
    return Rect{p.left + 9, top, p.right - 9, top + BarHeight};
}

Rect ItemText(int32_t i)
{
    const Rect bar = ItemBar(i);
    return Rect{PanelLeft, bar.top + 5, PanelRight, bar.top + 35};
}

bool Inside(const Rect& r, int32_t x, int32_t y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// A raised bar: bright edges up and left, dark ones down and right.
void DrawBar(Surface& s, const Rect& r, uint16_t face, uint16_t light, uint16_t shade)
{
    FillRect(s, r.left, r.top, r.right, r.bottom, shade);
    FillRect(s, r.left, r.top, r.right - 1, r.bottom - 1, light);
    FillRect(s, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, face);
}

// The key whose letter starts the item's label as shown; 0 when it starts otherwise.
uint8_t ShortcutKey(int32_t i)
{
    const char first = Text(MenuItems[i].label)[0];
    const int lower = std::tolower(static_cast<unsigned char>(first));
    for (const KeyInfo& k : keyTable)
        if (lower >= 'a' && lower <= 'z' && k.plain == lower)
            return k.code;
    return 0;
}

int32_t Step(int32_t choice, int32_t by)
{
    return (choice + by + MenuItemCount) % MenuItemCount;
}

} // namespace

MenuAction MenuKey(uint8_t key, int32_t choice)
{
    switch (key) {
    case key::Enter:
    case key::PadEnter:
        return MenuAction{MenuAction::Choose, choice};
    case key::Up:
    case key::Pad8:
        return MenuAction{MenuAction::Move, Step(choice, -1)};
    case key::Down:
    case key::Pad2:
        return MenuAction{MenuAction::Move, Step(choice, 1)};
    case key::Escape:
    case key::F10:
        return MenuAction{MenuAction::Close};
    default:
        for (int32_t i = 0; i < MenuItemCount; ++i)
            if (key != 0 && ShortcutKey(i) == key)
                return MenuAction{MenuAction::Choose, i};
        return MenuAction{};
    }
}

MenuAction MenuPadButton(uint16_t button, int32_t choice)
{
    switch (button) {
    case PadA:
    case PadStart:
        return MenuAction{MenuAction::Choose, choice};
    case PadUp:
        return MenuAction{MenuAction::Move, Step(choice, -1)};
    case PadDown:
        return MenuAction{MenuAction::Move, Step(choice, 1)};
    case PadB:
    case PadBack:
        return MenuAction{MenuAction::Close};
    default:
        return MenuAction{};
    }
}

Rect MenuPanel()
{
    const int32_t top = 300 - PanelHeight() / 2;
    return Rect{PanelLeft, top, PanelRight, top + PanelHeight()};
}

int32_t MenuItemAt(int32_t x, int32_t y)
{
    for (int32_t i = 0; i < MenuItemCount; ++i)
        if (Inside(ItemBar(i), x, y))
            return i;
    return -1;
}

MenuAction MenuClick(int32_t x, int32_t y)
{
    const int32_t item = MenuItemAt(x, y);
    if (item >= 0)
        return MenuAction{MenuAction::Choose, item};
    if (!Inside(MenuPanel(), x, y))
        return MenuAction{MenuAction::Close};
    return MenuAction{};
}

void DrawMenuOverlay(ScreenDevice& screen, const GlyphTable& glyphs, int32_t choice,
                     int32_t pointed)
{
    if (!screen.backBuffer)
        return;
    screen.DrawLayer(); // the panel is filled straight into the back buffer
    Surface& s = *screen.backBuffer;
    const Rect p = MenuPanel();
    screen.damage.Add(p);
    // Light from the top left: bright edges up and left, dark ones down and right.
    FillRect(s, p.left, p.top, p.right, p.bottom, Rgb565(200, 60, 40));
    FillRect(s, p.left + 3, p.top + 3, p.right, p.bottom, Rgb565(40, 6, 4));
    FillRect(s, p.left + 3, p.top + 3, p.right - 3, p.bottom - 3, Rgb565(96, 18, 12));
    FillRect(s, p.left + 12, p.top + 44, p.right - 12, p.top + 46, Rgb565(200, 60, 40));
    DrawTextCentred(glyphs, screen, Rect{p.left, p.top + 10, p.right, p.top + 40}, Text("Game"), 1);
    for (int32_t i = 0; i < MenuItemCount; ++i) {
        const Rect bar = ItemBar(i);
        if (i == choice && i == pointed)
            DrawBar(s, bar, Rgb565(196, 62, 28), Rgb565(240, 120, 60), Rgb565(60, 10, 6));
        else if (i == choice)
            DrawBar(s, bar, Rgb565(150, 36, 20), Rgb565(210, 84, 46), Rgb565(50, 8, 4));
        else if (i == pointed)
            DrawBar(s, bar, Rgb565(118, 26, 16), Rgb565(160, 52, 30), Rgb565(50, 8, 4));
        const Rect text = ItemText(i);
        const std::string label = Text(MenuItems[i].label);
        DrawTextCentred(glyphs, screen, text, label, 1);
        if (ShortcutKey(i) == 0)
            continue;
        // The shortcut is underlined, as menus mark it: under the first letter, at the
        // baseline of the text that DrawTextCentred placed.
        const int32_t textLeft = std::max(
            text.left, text.left + (text.right - text.left - TextWidth(glyphs, label, 1)) / 2);
        const int32_t letterWidth = TextWidth(glyphs, label.substr(0, 1), 0);
        FillRect(s, textLeft + 1, bar.top + 34, textLeft + letterWidth, bar.top + 36,
                 Rgb565(250, 200, 60));
    }
}
