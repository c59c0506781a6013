// The player's controls: the defaults change nothing, a bound key reads as the control's
// key and the old one no longer does, conflicts are found, and the lists read back.
#include <gtest/gtest.h>

#include "input/controls.h"
#include "input/keyboard.h"

namespace {

InputFrame Pressing(std::initializer_list<uint8_t> keys, uint16_t buttons = 0)
{
    InputFrame f;
    for (uint8_t k : keys) {
        f.keysDown[k] = KeyDownBit;
        f.keysPressed[k] = KeyDownBit;
        f.events.push_back(Event{EventType::KeyDown, k});
    }
    f.pad.connected = buttons != 0;
    f.pad.down = f.pad.pressed = buttons;
    for (uint16_t bit = 1; bit != 0 && bit <= PadBack; bit = static_cast<uint16_t>(bit << 1))
        if ((buttons & bit) != 0)
            f.events.push_back(Event{EventType::PadButtonDown, 0, bit});
    return f;
}

InputCode CodeOf(const InputFrame& f)
{
    return BuildInputCode(f.keysDown, f.pad.down, true, 0);
}

ControlMap Wasd()
{
    ControlMap map = DefaultControls();
    map[Control::Left].keys = {key::A};
    map[Control::Right].keys = {key::D};
    map[Control::Up].keys = {key::W};
    map[Control::Down].keys = {key::S};
    map[Control::Start].keys = {key::Enter};
    map[Control::Quit].keys = {key::Q};
    map[Control::Quit].pad = PadB;
    map[Control::Left].pad = PadRight;
    map[Control::Right].pad = PadLeft;
    return map;
}

} // namespace

TEST(Controls, TheDefaultsChangeNothing)
{
    InputFrame f = Pressing({key::Left, key::Pad8, key::Space, key::F10, key::A}, PadA | PadB);
    const InputFrame before = f;
    ApplyControls(DefaultControls(), false, f);
    for (int k = 0; k < KeyCount; ++k)
        EXPECT_EQ(f.keysDown[k], before.keysDown[k]) << k;
    EXPECT_EQ(f.pad.down, before.pad.down);
    ASSERT_EQ(f.events.size(), before.events.size());
    for (size_t i = 0; i < f.events.size(); ++i)
        EXPECT_EQ(f.events[i].key, before.events[i].key);
    EXPECT_TRUE(FindConflicts(DefaultControls()).empty());
}

TEST(Controls, ABoundKeyReadsAsItsControlAndTheOldOneNoLonger)
{
    const struct
    {
        std::initializer_list<uint8_t> keys;
        uint16_t buttons;
        bool typing;
        InputCode expected;
    } cases[] = {
        {{key::A}, 0, false, DirLeft}, // the new key steers ...
        {{key::Left}, 0, false, 0},    // ... the old one does not
        {{key::Pad4}, 0, false, 0},    // ... nor its keypad twin
        {{key::W, key::D}, 0, false, DirUp | DirRight},
        {{key::Enter}, 0, false, ' '},      // start is Space to the rules
        {{key::Space}, 0, false, 0},        // and Space starts nothing now
        {{key::A}, 0, true, DirLeft | 'a'}, // a name still takes every letter
        {{key::Enter}, 0, true, 13},        // and Enter still ends it
        {{key::X}, 0, false, 'x'},          // an unbound letter types as ever
        {{}, PadRight, false, DirLeft},     // the pad's buttons likewise
        {{}, PadLeft, false, DirRight},
        {{}, PadA, false, ' '},
    };
    for (const auto& c : cases) {
        InputFrame f = Pressing(c.keys, c.buttons);
        ApplyControls(Wasd(), c.typing, f);
        EXPECT_EQ(CodeOf(f), c.expected) << CodeOf(f);
    }
    // Messages: Q quits (as Escape), Escape itself no longer does, Pad B sends Escape.
    InputFrame f = Pressing({key::Q, key::Escape, key::F10}, PadB);
    ApplyControls(Wasd(), false, f);
    ASSERT_EQ(f.events.size(), 4u);
    EXPECT_EQ(f.events[0].key, key::Escape);
    EXPECT_EQ(f.events[1].key, 0);
    EXPECT_EQ(f.events[2].key, key::F10);
    EXPECT_EQ(f.events[3].type, EventType::KeyDown);
    EXPECT_EQ(f.events[3].key, key::Escape);
}

TEST(Controls, ConflictsAreFound)
{
    ControlMap map = DefaultControls();
    map[Control::Up].keys = {key::Left};
    map[Control::Menu].pad = PadA;
    const std::vector<ControlConflict> conflicts = FindConflicts(map);
    ASSERT_EQ(conflicts.size(), 2u);
    EXPECT_EQ(conflicts[0].first, Control::Left);
    EXPECT_EQ(conflicts[0].second, Control::Up);
    EXPECT_EQ(conflicts[0].key, key::Left);
    EXPECT_EQ(conflicts[1].first, Control::Start);
    EXPECT_EQ(conflicts[1].second, Control::Menu);
    EXPECT_EQ(conflicts[1].button, PadA);
}

TEST(Controls, ListsReadBack)
{
    std::vector<uint8_t> keys;
    uint16_t buttons = 0;
    std::string error;
    ASSERT_TRUE(ParseKeyList("Left, keypad 4", keys, error)) << error;
    EXPECT_EQ(keys, (std::vector<uint8_t>{key::Left, key::Pad4}));
    EXPECT_EQ(KeyListText(keys), "Left, Keypad 4");
    ASSERT_TRUE(ParseKeyList("none", keys, error));
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(KeyListText(keys), "none");
    ASSERT_TRUE(ParsePadList("Pad A,Pad Start", buttons, error)) << error;
    EXPECT_EQ(buttons, PadA | PadStart);
    EXPECT_EQ(PadListText(buttons), "Pad A, Pad Start");
    EXPECT_FALSE(ParsePadList("Pad A, Pad Q", buttons, error));
    EXPECT_EQ(buttons, PadA | PadStart); // unchanged by a bad list
}
