// Keys by position: every key the game knows, in one table. The key codes are the
// classic PC scan-code numbering (named after the US layout's positions), the names are
// SDL's names for the same scancodes, and the characters are what the key types on a US
// layout, without and with Shift (0: the key types nothing). The constants in `key::`,
// the key names of key scripts, SDL's scancode mapping and the keyboard's characters
// all come from this one list.
#pragma once

#include <cstdint>
#include <string>

// X(constant, code, SDL's name, plain character, shifted character)
#define VOKRA_KEY_TABLE(X)                                                                         \
    X(Escape, 0x01, "Escape", 0, 0)                                                                \
    X(Digit1, 0x02, "1", '1', '!')                                                                 \
    X(Digit2, 0x03, "2", '2', '"')                                                                 \
    X(Digit3, 0x04, "3", '3', '#')                                                                 \
    X(Digit4, 0x05, "4", '4', '$')                                                                 \
    X(Digit5, 0x06, "5", '5', '%')                                                                 \
    X(Digit6, 0x07, "6", '6', '&')                                                                 \
    X(Digit7, 0x08, "7", '7', '\'')                                                                \
    X(Digit8, 0x09, "8", '8', '(')                                                                 \
    X(Digit9, 0x0A, "9", '9', ')')                                                                 \
    X(Digit0, 0x0B, "0", '0', '=')                                                                 \
    X(Minus, 0x0C, "-", 0, 0)                                                                      \
    X(Equals, 0x0D, "=", 0, 0)                                                                     \
    X(Backspace, 0x0E, "Backspace", 10, 10)                                                        \
    X(Tab, 0x0F, "Tab", 0, 0)                                                                      \
    X(Q, 0x10, "Q", 'q', 'Q')                                                                      \
    X(W, 0x11, "W", 'w', 'W')                                                                      \
    X(E, 0x12, "E", 'e', 'E')                                                                      \
    X(R, 0x13, "R", 'r', 'R')                                                                      \
    X(T, 0x14, "T", 't', 'T')                                                                      \
    X(Y, 0x15, "Y", 'y', 'Y')                                                                      \
    X(U, 0x16, "U", 'u', 'U')                                                                      \
    X(I, 0x17, "I", 'i', 'I')                                                                      \
    X(O, 0x18, "O", 'o', 'O')                                                                      \
    X(P, 0x19, "P", 'p', 'P')                                                                      \
    X(LeftBracket, 0x1A, "[", 0, 0)                                                                \
    X(RightBracket, 0x1B, "]", 0, 0)                                                               \
    X(Enter, 0x1C, "Return", 13, 13)                                                               \
    X(LeftControl, 0x1D, "Left Ctrl", 0, 0)                                                        \
    X(A, 0x1E, "A", 'a', 'A')                                                                      \
    X(S, 0x1F, "S", 's', 'S')                                                                      \
    X(D, 0x20, "D", 'd', 'D')                                                                      \
    X(F, 0x21, "F", 'f', 'F')                                                                      \
    X(G, 0x22, "G", 'g', 'G')                                                                      \
    X(H, 0x23, "H", 'h', 'H')                                                                      \
    X(J, 0x24, "J", 'j', 'J')                                                                      \
    X(K, 0x25, "K", 'k', 'K')                                                                      \
    X(L, 0x26, "L", 'l', 'L')                                                                      \
    X(Semicolon, 0x27, ";", 0, 0)                                                                  \
    X(Apostrophe, 0x28, "'", 0, 0)                                                                 \
    X(Grave, 0x29, "`", 0, 0)                                                                      \
    X(LeftShift, 0x2A, "Left Shift", 0, 0)                                                         \
    X(Backslash, 0x2B, "\\", 0, 0)                                                                 \
    X(Z, 0x2C, "Z", 'z', 'Z')                                                                      \
    X(X, 0x2D, "X", 'x', 'X')                                                                      \
    X(C, 0x2E, "C", 'c', 'C')                                                                      \
    X(V, 0x2F, "V", 'v', 'V')                                                                      \
    X(B, 0x30, "B", 'b', 'B')                                                                      \
    X(N, 0x31, "N", 'n', 'N')                                                                      \
    X(M, 0x32, "M", 'm', 'M')                                                                      \
    X(Comma, 0x33, ",", 0, 0)                                                                      \
    X(Period, 0x34, ".", 0, 0)                                                                     \
    X(Slash, 0x35, "/", 0, 0)                                                                      \
    X(RightShift, 0x36, "Right Shift", 0, 0)                                                       \
    X(PadMultiply, 0x37, "Keypad *", 0, 0)                                                         \
    X(LeftAlt, 0x38, "Left Alt", 0, 0)                                                             \
    X(Space, 0x39, "Space", ' ', ' ')                                                              \
    X(CapsLock, 0x3A, "CapsLock", 0, 0)                                                            \
    X(F1, 0x3B, "F1", 0, 0)                                                                        \
    X(F2, 0x3C, "F2", 0, 0)                                                                        \
    X(F3, 0x3D, "F3", 0, 0)                                                                        \
    X(F4, 0x3E, "F4", 0, 0)                                                                        \
    X(F5, 0x3F, "F5", 0, 0)                                                                        \
    X(F6, 0x40, "F6", 0, 0)                                                                        \
    X(F7, 0x41, "F7", 0, 0)                                                                        \
    X(F8, 0x42, "F8", 0, 0)                                                                        \
    X(F9, 0x43, "F9", 0, 0)                                                                        \
    X(F10, 0x44, "F10", 0, 0)                                                                      \
    X(NumLock, 0x45, "Numlock", 0, 0)                                                              \
    X(ScrollLock, 0x46, "ScrollLock", 0, 0)                                                        \
    X(Pad7, 0x47, "Keypad 7", 0, 0)                                                                \
    X(Pad8, 0x48, "Keypad 8", 0, 0)                                                                \
    X(Pad9, 0x49, "Keypad 9", 0, 0)                                                                \
    X(PadMinus, 0x4A, "Keypad -", 0, 0)                                                            \
    X(Pad4, 0x4B, "Keypad 4", 0, 0)                                                                \
    X(Pad5, 0x4C, "Keypad 5", 0, 0)                                                                \
    X(Pad6, 0x4D, "Keypad 6", 0, 0)                                                                \
    X(PadPlus, 0x4E, "Keypad +", 0, 0)                                                             \
    X(Pad1, 0x4F, "Keypad 1", 0, 0)                                                                \
    X(Pad2, 0x50, "Keypad 2", 0, 0)                                                                \
    X(Pad3, 0x51, "Keypad 3", 0, 0)                                                                \
    X(Pad0, 0x52, "Keypad 0", 0, 0)                                                                \
    X(PadPeriod, 0x53, "Keypad .", 0, 0)                                                           \
    X(F11, 0x57, "F11", 0, 0)                                                                      \
    X(F12, 0x58, "F12", 0, 0)                                                                      \
    X(PadEnter, 0x9C, "Keypad Enter", 0, 0)                                                        \
    X(RightControl, 0x9D, "Right Ctrl", 0, 0)                                                      \
    X(PadDivide, 0xB5, "Keypad /", 0, 0)                                                           \
    X(PrintScreen, 0xB7, "PrintScreen", 0, 0)                                                      \
    X(RightAlt, 0xB8, "Right Alt", 0, 0)                                                           \
    X(Pause, 0xC5, "Pause", 0, 0)                                                                  \
    X(Home, 0xC7, "Home", 0, 0)                                                                    \
    X(Up, 0xC8, "Up", 0, 0)                                                                        \
    X(PageUp, 0xC9, "PageUp", 0, 0)                                                                \
    X(Left, 0xCB, "Left", 0, 0)                                                                    \
    X(Right, 0xCD, "Right", 0, 0)                                                                  \
    X(End, 0xCF, "End", 0, 0)                                                                      \
    X(Down, 0xD0, "Down", 0, 0)                                                                    \
    X(PageDown, 0xD1, "PageDown", 0, 0)                                                            \
    X(Insert, 0xD2, "Insert", 0, 0)                                                                \
    X(Delete, 0xD3, "Delete", 0, 0)                                                                \
    X(LeftGui, 0xDB, "Left GUI", 0, 0)                                                             \
    X(RightGui, 0xDC, "Right GUI", 0, 0)                                                           \
    X(Application, 0xDD, "Application", 0, 0)

namespace key {
#define VOKRA_KEY_CONSTANT(id, code, name, plain, shifted) constexpr uint8_t id = code;
VOKRA_KEY_TABLE(VOKRA_KEY_CONSTANT)
#undef VOKRA_KEY_CONSTANT
} // namespace key

struct KeyInfo
{
    uint8_t code;
    const char* name; // as SDL names the scancode at this position
    uint8_t plain;    // the character typed without Shift on a US layout; 0 none
    uint8_t shifted;  // ... and with Shift
};

constexpr KeyInfo keyTable[] = {
#define VOKRA_KEY_ROW(id, code, name, plain, shifted) {code, name, plain, shifted},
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

// The key code a key gives under the player's layout: a key whose layout types a letter
// a-z counts as the US key of that letter (the key marked Z on a German keyboard types
// "z"); every other key, the arrows and the keypad among them, stays the key at its
// position. A US letter position whose layout types an ASCII sign there gives 0 (no
// key); one whose layout types a letter outside a-z (Cyrillic) stays by position.
// `layoutChar` is what the layout types on the key without modifiers (0 when unknown:
// the key stays by position).
uint8_t KeyCodeForLayout(uint8_t positionCode, uint32_t layoutChar);
