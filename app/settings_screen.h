// The settings screen, opened from the game menu: the volumes, the look, the view, the
// flashes and every control's keys and pad buttons, each change taking effect at once.
// It is worked with the arrows (or the keypad's 8 2 4 6), Enter and Escape, with the
// pad's D-pad, A and B, and with the mouse, whatever the controls are bound to, so that a
// player can never bind their way out of it. A control whose key or button another
// control has too is marked, and the screen is not left before every such conflict is
// resolved.
#pragma once

#include <cstdint>
#include <string>

#include "app/player_settings.h"
#include "platform/surface.h"

class ScreenDevice;
class UiFonts;

enum class SettingsRow : int32_t
{
    Music,
    Effects,
    Look,
    View,
    Flashes,
    FirstControl,                        // one row per control, in the order of Control
    Share = FirstControl + ControlCount, // sharing scores on the world board: ask, yes, no
    Reset,
    Back,
};
constexpr int32_t SettingsRowCount = static_cast<int32_t>(SettingsRow::Back) + 1;

struct SettingsScreen
{
    bool open = false; // shown in place of the menu
    int32_t row = 0;
    int32_t pointed = -1; // the row under the mouse, or -1
    // Waiting for the key or pad button to bind to the chosen control's row.
    bool binding = false;
    // What the screen says under its rows: a conflict to resolve, a file that could not
    // be written, what to press.
    std::string notice;
};

enum class SettingsOutcome
{
    None,
    Changed, // `settings` holds a changed setting: to be used and kept at once
    Close,   // back to the menu
};

// One key (as the player pressed it, before the controls), pad button or click.
SettingsOutcome SettingsKey(SettingsScreen& screen, PlayerSettings& settings, uint8_t key);
SettingsOutcome SettingsPadButton(SettingsScreen& screen, PlayerSettings& settings,
                                  uint16_t button);
SettingsOutcome SettingsClick(SettingsScreen& screen, PlayerSettings& settings, int32_t x,
                              int32_t y);
// The row under a frame pixel; -1 for none.
int32_t SettingsRowAt(int32_t x, int32_t y);
// Where the screen lies; it covers this and nothing else.
Rect SettingsPanel();
// The text a row shows for its value ("80 %", "Colour-blind", "Left, Keypad 4 / Pad Left").
std::string SettingsValueText(const PlayerSettings& settings, int32_t row);

void DrawSettingsScreen(ScreenDevice& screen, const UiFonts& fonts, const SettingsScreen& state,
                        const PlayerSettings& settings);
