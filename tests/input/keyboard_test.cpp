// The key snapshot to InputCode table and the repeat limiter.
#include <gtest/gtest.h>

#include <initializer_list>

#include "input/keyboard.h"
#include "platform/keys.h"

namespace {

InputCode Code(std::initializer_list<uint8_t> keys, InputCode old = 0)
{
    uint8_t state[256] = {};
    for (uint8_t k : keys)
        state[k] = 0x80;
    return BuildInputCode(state, old);
}

class FixedKeys : public KeySource
{
public:
    uint8_t keys[256] = {};
    bool readable = true;
    bool ReadKeys(uint8_t state[KeyCount]) override
    {
        for (int i = 0; i < KeyCount; ++i)
            state[i] = keys[i];
        return readable;
    }
};

constexpr uint8_t Digit7 = 0x08, KeyA = 0x1E, KeyZ = 0x2C, KeyY = 0x15, CapsLock = 0x3A;

} // namespace

TEST(Keyboard, SnapshotToInputCode)
{
    const struct
    {
        std::initializer_list<uint8_t> keys;
        InputCode old;
        InputCode expected;
    } cases[] = {
        {{}, 0, 0},
        {{}, 0x1000, 0x1000}, // the last direction stays after release
        {{}, 0x1061, 0x1000}, // ... but not the character
        {{key::Right, key::Left}, 0, 0x1000},
        {{key::Up, key::Down}, 0, 0x0200},
        {{key::Right, key::Up}, 0, 0x1200},
        {{key::Pad4, key::Pad8}, 0, 0x0A00},
        {{key::Pad6}, 0, 0x1000},
        {{key::Pad2}, 0x0800, 0x0400}, // a new direction replaces the old
        {{key::Up}, 0x1200, 0x0200},   // only keys down now count
        {{KeyA}, 0x1000, 0x1061},
        {{key::LeftShift, Digit7}, 0, 0x27},
        {{key::RightShift, key::Digit0}, 0, 0x3D},
        {{key::LeftShift, KeyA}, 0, 0x41},
        {{CapsLock, KeyA}, 0, 0x61},
        {{KeyA, KeyZ}, 0, 0x7A},
        {{key::Enter, key::Backspace}, 0, 10},
        {{key::Space, key::Digit1}, 0, 0x31},
        {{KeyY}, 0, 0x79}, // by position: the US layout's Y
        {{key::Enter}, 0x0800, 0x080D},
        {{key::Escape}, 0, 0},
        {{key::Tab}, 0, 0},
        {{key::PadEnter}, 0, 0},
        {{0x47}, 0, 0},
        {{0x49}, 0, 0},
        {{0x4C}, 0, 0},
        {{0x52}, 0, 0}, // other keypad digits
        {{0x0C}, 0, 0},
        {{0x33}, 0, 0}, // punctuation keys type nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(Code(c.keys, c.old), c.expected) << "old " << c.old;
}

TEST(Keyboard, PollKeepsTheCodeWhenTheKeysCannotBeRead)
{
    FixedKeys keys;
    Keyboard keyboard;
    keyboard.Poll(); // no device yet: nothing happens
    EXPECT_EQ(keyboard.currentCode, 0);
    keyboard.Create(&keys);
    keys.keys[KeyA] = 0x80;
    keyboard.Poll();
    EXPECT_EQ(keyboard.currentCode, 0x61);
    keys.readable = false;
    keys.keys[KeyA] = 0;
    keyboard.Poll();
    EXPECT_EQ(keyboard.currentCode, 0x61);
    keys.readable = true;
    keyboard.Poll();
    EXPECT_EQ(keyboard.currentCode, 0);
}

TEST(Keyboard, ReadRateLimitsAnUnchangedCode)
{
    Keyboard keyboard;
    const uint32_t t = 1000000;
    // The first read with nothing ever pressed hands out 0.
    EXPECT_EQ(keyboard.Read(t, 4), 0);
    keyboard.currentCode = 0x61;
    EXPECT_EQ(keyboard.Read(t + 1, 4), 0x61); // a change is handed out at once
    EXPECT_EQ(keyboard.Read(t + 2, 4), 0);
    EXPECT_EQ(keyboard.Read(t + 250, 4), 0);
    EXPECT_EQ(keyboard.Read(t + 251, 4), 0x61);
    EXPECT_EQ(keyboard.Read(t + 252, 4), 0);
    keyboard.currentCode = 0x1061;
    EXPECT_EQ(keyboard.Read(t + 253, 4), 0x1061);
    EXPECT_EQ(keyboard.Read(t + 1252, 1), 0);
    EXPECT_EQ(keyboard.Read(t + 1253, 1), 0x1061);
}

TEST(Keyboard, ReadAcrossTheTickWrap)
{
    Keyboard keyboard;
    keyboard.currentCode = 0x20;
    EXPECT_EQ(keyboard.Read(0xFFFFFF00u, 1), 0x20);
    EXPECT_EQ(keyboard.Read(0x000002E7u, 1), 0);    // 999 ms later, across the wrap
    EXPECT_EQ(keyboard.Read(0x000002E8u, 1), 0x20); // 1000 ms later
}
