// Key state by key position: a 256-byte snapshot, one byte per key code of the table
// below (the classic PC scan-code numbering), bit 0x80 set while the key is down.
#pragma once

#include <cstdint>
#include <string>

namespace key {
constexpr uint8_t Escape = 0x01, Digit1 = 0x02, Digit0 = 0x0B, Backspace = 0x0E, Tab = 0x0F;
constexpr uint8_t Q = 0x10, Enter = 0x1C, LeftControl = 0x1D, A = 0x1E, LeftShift = 0x2A;
constexpr uint8_t Z = 0x2C, RightShift = 0x36, Space = 0x39, F10 = 0x44;
constexpr uint8_t Pad8 = 0x48, Pad4 = 0x4B, Pad6 = 0x4D, Pad2 = 0x50;
constexpr uint8_t PadEnter = 0x9C, Up = 0xC8, Left = 0xCB, Right = 0xCD, Down = 0xD0;
} // namespace key

constexpr int KeyCount = 256;

class KeySource
{
public:
    virtual ~KeySource() = default;
    // Fills `state` with the keys down now, and every key pressed since the last call
    // even if already released again, so that no quick tap is lost. False when the
    // keys cannot be read.
    virtual bool ReadKeys(uint8_t state[KeyCount]) = 0;
};

// The key code of a key named as SDL names scancodes ("Left", "A", "Keypad 4",
// "Left Shift", ...); 0 for an unknown name. Case is ignored.
uint8_t KeyCodeFromName(const std::string& name);
