// The key snapshot to InputCode table and the repeat limiter.
#include <gtest/gtest.h>

#include <initializer_list>

#include "input/keyboard.h"
#include "platform/keys.h"

namespace {

// Checks how held keys and pad buttons become one input code, with direction bits in the high byte
// and a character in the low byte, and how Keyboard hands it out over time. The helper Code marks
// keys as down and calls BuildInputCode with no pad. Other tests Feed a frame, then Poll to update
// currentCode and padPresses; Read limits how often an unchanged code comes out.
InputCode Code(std::initializer_list<uint8_t> keys, InputCode old = 0)
{
    uint8_t state[256] = {};
    for (uint8_t k : keys)
        state[k] = 0x80;
    return BuildInputCode(state, 0, true, old);
}

constexpr uint8_t Digit7 = key::Digit7, KeyA = key::A, KeyZ = key::Z, KeyY = key::Y,
                  CapsLock = key::CapsLock;

} // namespace

// Left is 0x0800 and Up 0x0200, so Pad4 with Pad8 gives 0x0A00. Opposites do not cancel: Right
// beats Left and Up beats Down. Shift moves 7 from 0x37 to 0x27, while Caps Lock leaves a letter
// small.
TEST(Keyboard, SnapshotToInputCode)
{
    const struct
    {
        std::initializer_list<uint8_t> keys;
        // Only the direction of the old code can survive, and only while no direction key is down:
        // 0x1061 without keys leaves 0x1000.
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
    InputFrame frame;
    Keyboard keyboard;
    keyboard.Poll(); // nothing fed yet: nothing happens
    EXPECT_EQ(keyboard.currentCode, 0);
    frame.keysDown[KeyA] = KeyDownBit;
    keyboard.Feed(frame);
    keyboard.Poll();
    EXPECT_EQ(keyboard.currentCode, 0x61);
    // The unreadable frame also shows A as up, so a Poll that used its keys would give 0 instead
    // of staying at 0x61.
    frame.keysReadable = false;
    frame.keysDown[KeyA] = 0;
    keyboard.Feed(frame);
    keyboard.Poll();
    EXPECT_EQ(keyboard.currentCode, 0x61);
    frame.keysReadable = true;
    keyboard.Feed(frame);
    keyboard.Poll();
    EXPECT_EQ(keyboard.currentCode, 0);
}

// Presses in keysPressed are gathered over several Feeds until a Poll uses them up, while keysDown
// counts only from the latest frame.
TEST(Keyboard, APressIsKeptUntilTheNextPoll)
{
    Keyboard keyboard;
    InputFrame tapped; // down and up again within the frame
    tapped.keysPressed[KeyA] = KeyDownBit;
    keyboard.Feed(tapped);
    keyboard.Feed(InputFrame{}); // a frame in which the game did not poll (menu open)
    keyboard.Poll();
    EXPECT_EQ(keyboard.currentCode, 0x61);
    keyboard.Feed(InputFrame{});
    keyboard.Poll();
    EXPECT_EQ(keyboard.currentCode, 0) << "seen once only";

    InputFrame held;
    held.keysDown[key::Right] = KeyDownBit;
    keyboard.Feed(held);
    keyboard.Feed(InputFrame{}); // released before the game polled
    keyboard.Poll();
    EXPECT_EQ(keyboard.currentCode, 0) << "a key held and released unpolled is not a press";
}

// The second argument is repeats per second: 4 means 250 ms apart. The wait runs from the last
// hand-out, at t + 1, so t + 250 is 1 ms early and t + 251 is due. Reads that return 0 in between
// do not restart it.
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
    // The letter is the same but the added direction makes it a changed code, so it need not wait
    // out the 250 ms.
    keyboard.currentCode = 0x1061;
    EXPECT_EQ(keyboard.Read(t + 253, 4), 0x1061);
    EXPECT_EQ(keyboard.Read(t + 1252, 1), 0);
    EXPECT_EQ(keyboard.Read(t + 1253, 1), 0x1061);
}

// From 0xFFFFFF00 to the wrap is 256 ms, and 0x2E7 adds 743, making 999. Elapsed time has to be an
// unsigned 32-bit difference for this to work.
TEST(Keyboard, ReadAcrossTheTickWrap)
{
    Keyboard keyboard;
    keyboard.currentCode = 0x20;
    EXPECT_EQ(keyboard.Read(0xFFFFFF00u, 1), 0x20);
    EXPECT_EQ(keyboard.Read(0x000002E7u, 1), 0);    // 999 ms later, across the wrap
    EXPECT_EQ(keyboard.Read(0x000002E8u, 1), 0x20); // 1000 ms later
}

TEST(Keyboard, StickPositionsSteerAsTheArrowKeys)
{
    const struct
    {
        // The corners test the arithmetic: the squares of (-32768, -32768) add up to 2147483648,
        // one more than a signed 32-bit integer holds.
        int16_t x, y;
        uint16_t dpad;
        uint16_t expected;
    } cases[] = {
        {0, 0, 0, 0},
        {8000, 0, 0, 0}, // the edge of the dead zone
        {8001, 0, 0, PadRight},
        {0, -8001, 0, PadUp},
        {5000, 5000, 0, 0}, // the dead zone is round: 7071 from the centre
        {6000, 6000, 0, PadRight | PadDown},
        {32767, 0, 0, PadRight},
        {-32768, 0, 0, PadLeft},
        {0, -32768, 0, PadUp},
        {0, 32767, 0, PadDown},
        {32767, 32767, 0, PadRight | PadDown},
        {-32768, -32768, 0, PadLeft | PadUp},
        {32767, -32768, 0, PadRight | PadUp},
        {-32768, 32767, 0, PadLeft | PadDown},
        {30000, 12000, 0, PadRight},           // 21.8 degrees off the axis: straight
        {30000, 13000, 0, PadRight | PadDown}, // 23.4 degrees: a diagonal
        {-12000, -30000, 0, PadUp},
        {-13000, -30000, 0, PadLeft | PadUp},
        {0, 0, PadUp | PadLeft, PadUp | PadLeft}, // the D-pad
        {32767, 0, PadUp, PadUp | PadRight},      // D-pad and stick together
        {0, 0, PadA | PadStart, 0},               // buttons do not steer
    };
    for (const auto& c : cases) {
        PadState pad;
        pad.connected = true;
        pad.stickX = c.x;
        pad.stickY = c.y;
        pad.down = c.dpad;
        EXPECT_EQ(PadSteering(pad), c.expected) << c.x << ", " << c.y << " D-pad " << c.dpad;
    }
}

// Keys and pad directions count together before opposites are settled, so the Right key beats the
// pad's Left.
TEST(Keyboard, ThePadSteersAndTypesAsTheKeysDo)
{
    const uint8_t none[256] = {};
    uint8_t keyA[256] = {};
    keyA[KeyA] = KeyDownBit;
    uint8_t right[256] = {};
    right[key::Right] = KeyDownBit;
    EXPECT_EQ(BuildInputCode(none, PadRight, true, 0), DirRight);
    EXPECT_EQ(BuildInputCode(none, PadUp | PadLeft, true, 0), DirUp | DirLeft);
    EXPECT_EQ(BuildInputCode(right, PadLeft, true, 0), DirRight) << "Right wins over Left";
    EXPECT_EQ(BuildInputCode(none, PadDown | PadUp, true, 0), DirUp) << "Up wins over Down";
    EXPECT_EQ(BuildInputCode(none, 0, true, DirLeft | 'a'), DirLeft) << "the direction stays";
    EXPECT_EQ(BuildInputCode(none, PadA, true, 0), ' ');
    EXPECT_EQ(BuildInputCode(none, PadStart, true, DirUp), DirUp | ' ');
    EXPECT_EQ(BuildInputCode(none, PadA, false, 0), 0) << "name entry: the picker has A";
    EXPECT_EQ(BuildInputCode(keyA, PadA, true, 0), 'a') << "a letter beats space";
    EXPECT_EQ(BuildInputCode(none, PadB | PadBack, true, 0), 0);
}

// padPresses joins the frame's pressed buttons with directions the stick has newly taken, so a
// stick held up counts once.
TEST(Keyboard, StickMovesArePressesForThePicker)
{
    Keyboard keyboard;
    InputFrame frame;
    frame.pad.connected = true;
    frame.pad.stickY = -32768;
    keyboard.Feed(frame);
    keyboard.Poll();
    EXPECT_EQ(keyboard.padPresses, PadUp);
    EXPECT_EQ(keyboard.currentCode, DirUp);
    keyboard.Feed(frame);
    keyboard.Poll();
    EXPECT_EQ(keyboard.padPresses, 0) << "held, not pressed again";
    frame.pad.stickY = 0;
    keyboard.Feed(frame);
    keyboard.Poll();
    frame.pad.stickY = 30000;
    frame.pad.pressed = PadA;
    keyboard.Feed(frame);
    keyboard.Poll();
    EXPECT_EQ(keyboard.padPresses, PadDown | PadA);
    frame.pad = PadState{}; // unplugged
    keyboard.Feed(frame);
    keyboard.Poll();
    EXPECT_FALSE(keyboard.padConnected);
    EXPECT_EQ(keyboard.padPresses, 0);
    EXPECT_EQ(keyboard.currentCode, DirDown) << "the last direction stays, as after a key";
    // If the unplugged stick still counted as pushed down, Left would come out as DirDown |
    // DirLeft.
    uint8_t* keys = frame.keysDown;
    keys[key::Left] = KeyDownBit;
    keyboard.Feed(frame);
    keyboard.Poll();
    EXPECT_EQ(keyboard.currentCode, DirLeft) << "the keyboard goes on, nothing stuck";
}
