// The game menu, opened with F10 or the pad's Back and drawn over the frame in the
// game's own style: a list of items, the first ("Resume") chosen when it opens, so that
// a press meaning "go on" never ends a game. While it is open the game stands still.
//
// A new item is one more row of MenuItems (and one more MenuItem value, handled in the
// shell's Choose): the panel grows to fit, the keys, the pad and the mouse work it alike.
// An item's shortcut is the first letter of its label as shown (translated).
#pragma once

#include <cstdint>
#include <iterator>

#include "app/text.h"
#include "platform/surface.h"

class ScreenDevice;
struct GlyphTable;

enum class MenuItem
{
    Resume,
    Settings,
    Quit,
};

struct MenuEntry
{
    MenuItem item;
    const char* label; // English; shown through Text()
};

// In the order shown; the first is chosen when the menu opens.
inline constexpr MenuEntry MenuItems[] = {
    {MenuItem::Resume, TextMark("Resume")},
    {MenuItem::Settings, TextMark("Settings")},
    {MenuItem::Quit, TextMark("Quit")},
};
inline constexpr int32_t MenuItemCount = static_cast<int32_t>(std::size(MenuItems));

// What a key, a button or a click does while the menu is open.
struct MenuAction
{
    enum Kind
    {
        None,
        Close,  // closes the menu; the game goes on
        Move,   // makes `index` the choice
        Choose, // chooses the item at `index`
    };
    Kind kind = None;
    int32_t index = 0;
};

// A key (a key code of platform/keys.h), with `choice` the item chosen now: Up and Down
// move the choice (round), Enter chooses it, an item's shortcut letter chooses that
// item, Escape and F10 close the menu.
MenuAction MenuKey(uint8_t key, int32_t choice);
// A pad button (a PadButton bit): Up and Down move, A or Start chooses, B or Back closes.
MenuAction MenuPadButton(uint16_t button, int32_t choice);
// Where the panel lies; it covers this and nothing else.
Rect MenuPanel();
// The item under a frame pixel; -1 for none.
int32_t MenuItemAt(int32_t x, int32_t y);
// A click: on an item it chooses it, outside the panel it closes the menu, elsewhere on
// the panel nothing.
MenuAction MenuClick(int32_t x, int32_t y);
// The panel with the chosen item highlighted (brighter while the pointer is on it,
// `pointed` being the item under the pointer or -1) and each shortcut letter underlined.
void DrawMenuOverlay(ScreenDevice& screen, const GlyphTable& glyphs, int32_t choice,
                     int32_t pointed);
