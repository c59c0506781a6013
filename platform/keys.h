// Keys by position: every key the game knows, in one table. The key codes are the
// classic PC scan-code numbering (named after the US layout's positions), the names are
// SDL's names for the same scancodes and the browser's for the same positions, and the
// characters are what the key types on a US layout, without and with Shift (0: the key
// types nothing). The constants in `key::`, the key names of key scripts, SDL's scancode
// mapping, the page's key mapping and the keyboard's characters all come from this one
// list.
#pragma once

#include <cstdint>
#include <string>

// KEY(constant, code, SDL's name, the browser's name, plain character, shifted character)
#define VOKRA_KEY_TABLE(KEY)                                                                       \
    KEY(Escape, 0x01, "Escape", "Escape", 0, 0)                                                    \
    KEY(Digit1, 0x02, "1", "Digit1", '1', '!')                                                     \
    KEY(Digit2, 0x03, "2", "Digit2", '2', '"')                                                     \
    KEY(Digit3, 0x04, "3", "Digit3", '3', '#')                                                     \
    KEY(Digit4, 0x05, "4", "Digit4", '4', '$')                                                     \
    KEY(Digit5, 0x06, "5", "Digit5", '5', '%')                                                     \
    KEY(Digit6, 0x07, "6", "Digit6", '6', '&')                                                     \
    KEY(Digit7, 0x08, "7", "Digit7", '7', '\'')                                                    \
    KEY(Digit8, 0x09, "8", "Digit8", '8', '(')                                                     \
    KEY(Digit9, 0x0A, "9", "Digit9", '9', ')')                                                     \
    KEY(Digit0, 0x0B, "0", "Digit0", '0', '=')                                                     \
    KEY(Minus, 0x0C, "-", "Minus", 0, 0)                                                           \
    KEY(Equals, 0x0D, "=", "Equal", 0, 0)                                                          \
    KEY(Backspace, 0x0E, "Backspace", "Backspace", 10, 10)                                         \
    KEY(Tab, 0x0F, "Tab", "Tab", 0, 0)                                                             \
    KEY(Q, 0x10, "Q", "KeyQ", 'q', 'Q')                                                            \
    KEY(W, 0x11, "W", "KeyW", 'w', 'W')                                                            \
    KEY(E, 0x12, "E", "KeyE", 'e', 'E')                                                            \
    KEY(R, 0x13, "R", "KeyR", 'r', 'R')                                                            \
    KEY(T, 0x14, "T", "KeyT", 't', 'T')                                                            \
    KEY(Y, 0x15, "Y", "KeyY", 'y', 'Y')                                                            \
    KEY(U, 0x16, "U", "KeyU", 'u', 'U')                                                            \
    KEY(I, 0x17, "I", "KeyI", 'i', 'I')                                                            \
    KEY(O, 0x18, "O", "KeyO", 'o', 'O')                                                            \
    KEY(P, 0x19, "P", "KeyP", 'p', 'P')                                                            \
    KEY(LeftBracket, 0x1A, "[", "BracketLeft", 0, 0)                                               \
    KEY(RightBracket, 0x1B, "]", "BracketRight", 0, 0)                                             \
    KEY(Enter, 0x1C, "Return", "Enter", 13, 13)                                                    \
    KEY(LeftControl, 0x1D, "Left Ctrl", "ControlLeft", 0, 0)                                       \
    KEY(A, 0x1E, "A", "KeyA", 'a', 'A')                                                            \
    KEY(S, 0x1F, "S", "KeyS", 's', 'S')                                                            \
    KEY(D, 0x20, "D", "KeyD", 'd', 'D')                                                            \
    KEY(F, 0x21, "F", "KeyF", 'f', 'F')                                                            \
    KEY(G, 0x22, "G", "KeyG", 'g', 'G')                                                            \
    KEY(H, 0x23, "H", "KeyH", 'h', 'H')                                                            \
    KEY(J, 0x24, "J", "KeyJ", 'j', 'J')                                                            \
    KEY(K, 0x25, "K", "KeyK", 'k', 'K')                                                            \
    KEY(L, 0x26, "L", "KeyL", 'l', 'L')                                                            \
    KEY(Semicolon, 0x27, ";", "Semicolon", 0, 0)                                                   \
    KEY(Apostrophe, 0x28, "'", "Quote", 0, 0)                                                      \
    KEY(Grave, 0x29, "`", "Backquote", 0, 0)                                                       \
    KEY(LeftShift, 0x2A, "Left Shift", "ShiftLeft", 0, 0)                                          \
    KEY(Backslash, 0x2B, "\\", "Backslash", 0, 0)                                                  \
    KEY(Z, 0x2C, "Z", "KeyZ", 'z', 'Z')                                                            \
    KEY(X, 0x2D, "X", "KeyX", 'x', 'X')                                                            \
    KEY(C, 0x2E, "C", "KeyC", 'c', 'C')                                                            \
    KEY(V, 0x2F, "V", "KeyV", 'v', 'V')                                                            \
    KEY(B, 0x30, "B", "KeyB", 'b', 'B')                                                            \
    KEY(N, 0x31, "N", "KeyN", 'n', 'N')                                                            \
    KEY(M, 0x32, "M", "KeyM", 'm', 'M')                                                            \
    KEY(Comma, 0x33, ",", "Comma", 0, 0)                                                           \
    KEY(Period, 0x34, ".", "Period", 0, 0)                                                         \
    KEY(Slash, 0x35, "/", "Slash", 0, 0)                                                           \
    KEY(RightShift, 0x36, "Right Shift", "ShiftRight", 0, 0)                                       \
    KEY(PadMultiply, 0x37, "Keypad *", "NumpadMultiply", 0, 0)                                     \
    KEY(LeftAlt, 0x38, "Left Alt", "AltLeft", 0, 0)                                                \
    KEY(Space, 0x39, "Space", "Space", ' ', ' ')                                                   \
    KEY(CapsLock, 0x3A, "CapsLock", "CapsLock", 0, 0)                                              \
    KEY(F1, 0x3B, "F1", "F1", 0, 0)                                                                \
    KEY(F2, 0x3C, "F2", "F2", 0, 0)                                                                \
    KEY(F3, 0x3D, "F3", "F3", 0, 0)                                                                \
    KEY(F4, 0x3E, "F4", "F4", 0, 0)                                                                \
    KEY(F5, 0x3F, "F5", "F5", 0, 0)                                                                \
    KEY(F6, 0x40, "F6", "F6", 0, 0)                                                                \
    KEY(F7, 0x41, "F7", "F7", 0, 0)                                                                \
    KEY(F8, 0x42, "F8", "F8", 0, 0)                                                                \
    KEY(F9, 0x43, "F9", "F9", 0, 0)                                                                \
    KEY(F10, 0x44, "F10", "F10", 0, 0)                                                             \
    KEY(NumLock, 0x45, "Numlock", "NumLock", 0, 0)                                                 \
    KEY(ScrollLock, 0x46, "ScrollLock", "ScrollLock", 0, 0)                                        \
    KEY(Pad7, 0x47, "Keypad 7", "Numpad7", 0, 0)                                                   \
    KEY(Pad8, 0x48, "Keypad 8", "Numpad8", 0, 0)                                                   \
    KEY(Pad9, 0x49, "Keypad 9", "Numpad9", 0, 0)                                                   \
    KEY(PadMinus, 0x4A, "Keypad -", "NumpadSubtract", 0, 0)                                        \
    KEY(Pad4, 0x4B, "Keypad 4", "Numpad4", 0, 0)                                                   \
    KEY(Pad5, 0x4C, "Keypad 5", "Numpad5", 0, 0)                                                   \
    KEY(Pad6, 0x4D, "Keypad 6", "Numpad6", 0, 0)                                                   \
    KEY(PadPlus, 0x4E, "Keypad +", "NumpadAdd", 0, 0)                                              \
    KEY(Pad1, 0x4F, "Keypad 1", "Numpad1", 0, 0)                                                   \
    KEY(Pad2, 0x50, "Keypad 2", "Numpad2", 0, 0)                                                   \
    KEY(Pad3, 0x51, "Keypad 3", "Numpad3", 0, 0)                                                   \
    KEY(Pad0, 0x52, "Keypad 0", "Numpad0", 0, 0)                                                   \
    KEY(PadPeriod, 0x53, "Keypad .", "NumpadDecimal", 0, 0)                                        \
    KEY(F11, 0x57, "F11", "F11", 0, 0)                                                             \
    KEY(F12, 0x58, "F12", "F12", 0, 0)                                                             \
    KEY(PadEnter, 0x9C, "Keypad Enter", "NumpadEnter", 0, 0)                                       \
    KEY(RightControl, 0x9D, "Right Ctrl", "ControlRight", 0, 0)                                    \
    KEY(PadDivide, 0xB5, "Keypad /", "NumpadDivide", 0, 0)                                         \
    KEY(PrintScreen, 0xB7, "PrintScreen", nullptr, 0, 0)                                           \
    KEY(RightAlt, 0xB8, "Right Alt", "AltRight", 0, 0)                                             \
    KEY(Pause, 0xC5, "Pause", "Pause", 0, 0)                                                       \
    KEY(Home, 0xC7, "Home", "Home", 0, 0)                                                          \
    KEY(Up, 0xC8, "Up", "ArrowUp", 0, 0)                                                           \
    KEY(PageUp, 0xC9, "PageUp", "PageUp", 0, 0)                                                    \
    KEY(Left, 0xCB, "Left", "ArrowLeft", 0, 0)                                                     \
    KEY(Right, 0xCD, "Right", "ArrowRight", 0, 0)                                                  \
    KEY(End, 0xCF, "End", "End", 0, 0)                                                             \
    KEY(Down, 0xD0, "Down", "ArrowDown", 0, 0)                                                     \
    KEY(PageDown, 0xD1, "PageDown", "PageDown", 0, 0)                                              \
    KEY(Insert, 0xD2, "Insert", "Insert", 0, 0)                                                    \
    KEY(Delete, 0xD3, "Delete", "Delete", 0, 0)                                                    \
    KEY(LeftGui, 0xDB, "Left GUI", "MetaLeft", 0, 0)                                               \
    KEY(RightGui, 0xDC, "Right GUI", "MetaRight", 0, 0)                                            \
    KEY(Application, 0xDD, "Application", "ContextMenu", 0, 0)

namespace key {
#define VOKRA_KEY_CONSTANT(id, code, name, page, plain, shifted) constexpr uint8_t id = code;
VOKRA_KEY_TABLE(VOKRA_KEY_CONSTANT)
#undef VOKRA_KEY_CONSTANT
} // namespace key

struct KeyInfo
{
    uint8_t code;
    const char* name; // as SDL names the scancode at this position
    const char* page; // as the browser names the position (KeyboardEvent.code); null where
                      // the page leaves the key to the browser
    uint8_t plain;    // the character typed without Shift on a US layout; 0 none
    uint8_t shifted;  // ... and with Shift
};

constexpr KeyInfo keyTable[] = {
#define VOKRA_KEY_ROW(id, code, name, page, plain, shifted) {code, name, page, plain, shifted},
    VOKRA_KEY_TABLE(VOKRA_KEY_ROW)
#undef VOKRA_KEY_ROW
};

// A key state snapshot has one byte per key code; bit 0x80 is set while the key is down.
constexpr int KeyCount = 256;
constexpr uint8_t KeyDownBit = 0x80;

// The table's row for a key code; null for a code no key has.
const KeyInfo* FindKey(uint8_t code);

// The key code of a key named as SDL names scancodes ("Left", "A", "Keypad 4",
// "Left Shift", ...) or by a common other spelling ("Enter", "Esc"); 0 for an unknown
// name. Case is ignored.
uint8_t KeyCodeFromName(const std::string& name);

// The key code of the position the browser names ("KeyA", "ArrowLeft", "Numpad4", the
// exact KeyboardEvent.code); 0 for one the game has no code for or leaves to the browser.
uint8_t KeyCodeFromPageCode(const char* code);

// The key code a key gives under the player's layout: a key whose layout types a letter
// a-z counts as the US key of that letter (the key marked Z on a German keyboard types
// "z"); every other key, the arrows and the keypad among them, stays the key at its
// position. A US letter position whose layout types an ASCII sign there gives 0 (no
// key); one whose layout types a letter outside a-z (Cyrillic) stays by position.
// `layoutChar` is what the layout types on the key without modifiers (0 when unknown:
// the key stays by position).
uint8_t KeyCodeForLayout(uint8_t positionCode, uint32_t layoutChar);
