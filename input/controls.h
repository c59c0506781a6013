// The player's controls: which keys and pad buttons steer, start, open the menu, quit and
// take a screenshot. The rules read keys by position (the arrows, Space, F10, ...), so a
// player's own binding is turned into the keys the rules read before anything reads the
// frame: with the default binding nothing changes, and a recording, which keeps the keys
// as they were pressed together with the binding, replays the same under any binding.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input.h"

enum class Control : uint8_t
{
    Left,
    Right,
    Up,
    Down,
    Start, // start a game, continue after game over
    Menu,
    Quit,
    Screenshot,
};
constexpr int ControlCount = 8;

// "left", "right", "up", "down", "start", "menu", "quit", "screenshot": the names the
// settings file writes after "key." and "pad.".
// (What the screen calls each, in the player's language, is app/prompts.h's ControlText.)
const char* ControlName(Control control);

// A control's keys (key codes of platform/keys.h) and pad buttons (PadButton bits).
struct ControlBinding
{
    std::vector<uint8_t> keys;
    uint16_t pad = 0;
};

struct ControlMap
{
    std::array<ControlBinding, ControlCount> bindings;
    ControlBinding& operator[](Control c) { return bindings[static_cast<size_t>(c)]; }
    const ControlBinding& operator[](Control c) const { return bindings[static_cast<size_t>(c)]; }
    bool operator==(const ControlMap& other) const;
    bool operator!=(const ControlMap& other) const { return !(*this == other); }
};

// Up to this many keys per control: the settings file refuses longer lists.
constexpr size_t MaxKeysPerControl = 4;

// The keys the game has always read: the arrows and the keypad's 4 6 8 2, Space, F10,
// Escape, F12; the D-pad, A and Start, Back.
ControlMap DefaultControls();

// Two controls that share a key or a pad button, which the settings screen shows and
// makes the player resolve.
struct ControlConflict
{
    Control first;
    Control second;
    uint8_t key = 0;     // the shared key, or 0
    uint16_t button = 0; // the shared pad button, or 0
};
std::vector<ControlConflict> FindConflicts(const ControlMap& map);

// Turns a frame as the player pressed it into the keys and buttons the rules read: a key
// bound to a control reads as the control's own key (itself when it is one of the
// control's defaults, else the first default), a default key bound to nothing reads as
// up, every other key is left as it is. With `typing` (name entry) a bound key that types
// a character types it as well, so that a player who steers with letters can still enter
// every letter of a name. Key and pad messages are turned the same way; a key message that
// no longer does anything gets key 0, and a pad button bound to a control that has no
// button of its own (quit, screenshot) sends that control's key.
void ApplyControls(const ControlMap& map, bool typing, InputFrame& frame);
// The same for one key code; 0 when the key no longer does anything.
uint8_t ControlKeyFor(const ControlMap& map, uint8_t key);

// "Left, Keypad 4" / "Pad A, Pad Start": the names key scripts use, comma-separated.
std::string KeyListText(const std::vector<uint8_t>& keys);
std::string PadListText(uint16_t buttons);
// The reverse; false with the reason for an unknown name, a repeated one or too many.
// "none" (or an empty list) binds nothing.
bool ParseKeyList(const std::string& text, std::vector<uint8_t>& keys, std::string& error);
bool ParsePadList(const std::string& text, uint16_t& buttons, std::string& error);

// Text as a message shows it: control bytes as \xNN, cut after `maxShown` characters as
// shown (an escaped byte takes four), with "..." when cut.
std::string ShownText(const std::string& text, size_t maxShown);
