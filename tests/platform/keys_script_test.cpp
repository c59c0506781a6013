// Key scripts: their lines, and how a script plays out frame by frame as an input source.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/keys_script.h"

namespace {

// Parses short scripts held in strings, then plays some of them through ScriptInput. Parsed is the
// shortcut for scripts expected to be valid; tests of rejected lines call ParseKeyScript
// themselves and look at its error text. In the playing tests each Read moves on one frame and
// refills the same InputFrame, so the expectations after a Read describe that frame alone and the
// order of the calls matters.
std::vector<ScriptEvent> Parsed(const std::string& text)
{
    std::vector<ScriptEvent> events;
    std::string error;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(ParseKeyScript(text, events, error)) << error;
    return events;
}

TEST(KeyScript, BadLinesAreNamedByNumber)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"0 down Left\nx down Left\n", "line 2: expected a frame number"},
        {"-1 down Left\n", "line 1: expected a frame number"},
        {"1234567890123 down Left\n", "line 1: expected a frame number"},
        {"\n# c\n5 sideways Left\n", "line 3: expected \"down\", \"up\" or \"stick\""},
        {"5 down NoSuchKey\n", "line 1: unknown key \"NoSuchKey\""},
        {"5 down Pad Z\n", "line 1: unknown key \"Pad Z\""},
        {"5 up Pad\n", "line 1: unknown key \"Pad\""},
        {"5 stick 0\n", "line 1: expected a stick position"},
        {"5 stick 0 0 0\n", "line 1: expected a stick position"},
        {"5 stick 32768 0\n", "line 1: expected a stick position"},
        {"5 stick 0 -32769\n", "line 1: expected a stick position"},
        {"5 stick 1.5 0\n", "line 1: expected a stick position"},
        {"5 stick +5 0\n", "line 1: expected a stick position"},
        {"5 stick x y\n", "line 1: expected a stick position"},
        {"5 stick 00000000000000000001 0\n", "line 1: expected a stick position"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(ParseKeyScript(c.text, events, error)) << c.text;
        // Finding the message at position 0 makes this a prefix check, so the parser may add more
        // text after it.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
    }
}

TEST(KeyScript, PadButtonsAndTheStickAreRead)
{
    const std::vector<ScriptEvent> events =
        Parsed("3 down pad a\n4 up Pad Start\n5 stick -32768 32767\n6 stick 0 -0\n");
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].button, PadA);
    // A pad event carries its button and leaves the key code at 0.
    EXPECT_EQ(events[0].key, 0);
    EXPECT_EQ(events[1].action, ScriptAction::Up);
    EXPECT_EQ(events[1].button, PadStart);
    EXPECT_EQ(events[2].action, ScriptAction::Stick);
    EXPECT_EQ(events[2].stickX, -32768);
    EXPECT_EQ(events[2].stickY, 32767);
    EXPECT_EQ(events[3].stickY, 0);
}

TEST(ScriptInput, EachReadIsTheNextFrame)
{
    // Sets a known time before any Read, so that the last check can tell whether reading moved the
    // clock.
    UseVirtualClock(5000);
    // The line for frame 2 comes first to show that playing follows frame numbers, not file order.
    // Escape's two lines share frame 1 and must keep their order, or the key would end up held.
    ScriptInput input(Parsed("2 up A\n0 down A\n1 down Escape\n1 up Escape\n3 down A\n"));
    InputFrame frame;

    input.Read(frame); // frame 0: activated, A goes down
    // Two events from one script line: the activation comes ahead of the frame's own key.
    ASSERT_EQ(frame.events.size(), 2u);
    EXPECT_EQ(frame.events[0].type, EventType::Activate);
    EXPECT_EQ(frame.events[1].type, EventType::KeyDown);
    EXPECT_EQ(frame.events[1].key, key::A);
    EXPECT_EQ(frame.keysDown[key::A], KeyDownBit);
    EXPECT_EQ(frame.keysPressed[key::A], KeyDownBit);
    EXPECT_FALSE(frame.pad.connected) << "a script without pad lines has no pad";

    input.Read(frame); // frame 1: Escape tapped, A held
    ASSERT_EQ(frame.events.size(), 1u);
    EXPECT_EQ(frame.events[0].key, key::Escape);
    // A tap within one frame is no longer down when the frame is read. Only keysPressed still
    // shows it, so code that looks at keysDown alone would miss it.
    EXPECT_EQ(frame.keysDown[key::Escape], 0);
    EXPECT_EQ(frame.keysPressed[key::Escape], KeyDownBit);
    EXPECT_EQ(frame.keysDown[key::A], KeyDownBit);
    // Pressed marks just the frame in which a key goes down; A is still held here but no longer
    // newly pressed.
    EXPECT_EQ(frame.keysPressed[key::A], 0);

    input.Read(frame); // frame 2: A up
    // A release makes no event and shows only as a cleared keysDown entry.
    EXPECT_TRUE(frame.events.empty());
    EXPECT_EQ(frame.keysDown[key::A], 0);

    input.Read(frame); // frame 3: A again
    ASSERT_EQ(frame.events.size(), 1u);
    EXPECT_EQ(GetTickCount(), 5000u) << "the runner moves the clock, not the script";
}

TEST(ScriptInput, APadScriptHasAPadFromTheStart)
{
    ScriptInput input(Parsed("1 down Pad Back\n1 stick 20000 -5\n2 up Pad Back\n"));
    InputFrame frame;
    input.Read(frame);
    // No line belongs to frame 0, so the pad is connected because later lines use it.
    EXPECT_TRUE(frame.pad.connected);
    EXPECT_EQ(frame.pad.down, 0);
    input.Read(frame);
    // Frame 1 has two lines but one event: moving the stick changes only the pad's state.
    ASSERT_EQ(frame.events.size(), 1u);
    EXPECT_EQ(frame.events[0].type, EventType::PadButtonDown);
    EXPECT_EQ(frame.events[0].button, PadBack);
    EXPECT_EQ(frame.pad.down, PadBack);
    EXPECT_EQ(frame.pad.pressed, PadBack);
    EXPECT_EQ(frame.pad.stickX, 20000);
    EXPECT_EQ(frame.pad.stickY, -5);
    input.Read(frame);
    EXPECT_EQ(frame.pad.down, 0);
    EXPECT_EQ(frame.pad.pressed, 0);
    EXPECT_EQ(frame.pad.stickX, 20000) << "the stick stays where it was put";
}

TEST(KeyScript, FrameNumbersAreAsciiDigitsOnly)
{
    const struct
    {
        const char* what;
        // In these literals the space after each hex escape also ends it; a following hex digit
        // would be taken into the escape.
        std::string text;
        bool accepted;
    } cases[] = {
        {"plain", "12 down Left\n", true},
        {"leading spaces and a comment", "  7 up Left\n# done\n", true},
        {"superscript two", "1\xb2 down Left\n", false},
        {"arabic-indic three", "\xd9\xa3 down Left\n", false},
        {"every high byte", std::string("\x80\xff\xa0 down Left\n"), false},
        {"sign", "+3 down Left\n", false},
    };
    for (const auto& c : cases) {
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_EQ(ParseKeyScript(c.text, events, error), c.accepted) << c.what << ": " << error;
        // The error text is checked only for refused lines.
        if (!c.accepted) {
            EXPECT_NE(error.find("line 1: expected a frame number"), std::string::npos) << c.what;
        }
    }
}

TEST(KeyScript, EventsAreSortedByFrame)
{
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseKeyScript("9 up Left\n3 down Left\n", events, error)) << error;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].frame, 3);
    EXPECT_EQ(events[0].action, ScriptAction::Down);
    EXPECT_EQ(events[1].frame, 9);
}

} // namespace
