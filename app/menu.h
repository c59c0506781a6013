// The game menu ("Spiel" with "Beenden"), opened with F10 and drawn over the frame in
// the game's own style. While it is open the game stands still, so a player can stop
// and look up how to quit without losing the game.
#pragma once

#include <cstdint>

#include "platform/surface.h"

class ScreenDevice;
struct GlyphTable;

enum class MenuAction
{
    None,
    Close,
    Quit,
};

// What a key (a key code of platform/keys.h) does while the menu is open.
MenuAction MenuKey(uint8_t key);
// What a pad button (a PadButton bit) does while the menu is open: A or Start chooses,
// B or Back closes.
MenuAction MenuPadButton(uint16_t button);
// Where the panel lies; it covers this and nothing else.
constexpr RECT MenuPanel{300, 250, 500, 350};
// Whether a frame pixel lies on the menu's item.
bool OnMenuItem(int32_t x, int32_t y);
// What a click at a frame pixel does while the menu is open: on the item it chooses it,
// outside the panel it closes the menu, elsewhere on the panel nothing.
MenuAction MenuClick(int32_t x, int32_t y);
// The panel with its item highlighted as the choice (brighter while the pointer is on
// it) and the item's shortcut letter underlined.
void DrawMenuOverlay(ScreenDevice& screen, const GlyphTable& glyphs, bool pointerOnItem);
