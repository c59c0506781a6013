// Key scripts: their lines, and how a script plays out frame by frame as an input source.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/pad.h"
#include "recording/keys_script.h"

namespace {

// A refused script fails the test but does not stop it, and the list may then be short. Tests that
// index the result check its size with ASSERT_EQ first.
std::vector<ScriptEvent> Parsed(const std::string& text)
{
    std::vector<ScriptEvent> events;
    std::string error;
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
        {"\n# c\n5 sideways Left\n", "line 3: expected \"down\", \"up\", \"stick\", \"clock\""},
        {"5 mouse 10\n", "line 1: expected a pointer position"},
        {"5 pad sideways\n", "line 1: expected \"pad in\" or \"pad out\""},
        {"5 click 10 -2\n", "line 1: expected a pointer position"},
        {"5 mouse 1 2 3\n", "line 1: expected a pointer position"},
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
        // rfind with position 0 can match only at the start, so the message must begin with the
        // expected text but may go on after it.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
    }
}

TEST(KeyScript, PadButtonsAndTheStickAreRead)
{
    // Names are matched without regard to case, so "pad a" is PadA. The stick line takes both ends
    // of the 16-bit range, and "-0" reads as plain 0.
    const std::vector<ScriptEvent> events =
        Parsed("3 down pad a\n4 up Pad Start\n5 stick -32768 32767\n6 stick 0 -0\n");
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].button, PadA);
    // A pad button leaves the key code at 0; that is how an event tells a button from a key.
    EXPECT_EQ(events[0].key, 0);
    EXPECT_EQ(events[1].action, ScriptAction::Up);
    EXPECT_EQ(events[1].button, PadStart);
    EXPECT_EQ(events[2].action, ScriptAction::Stick);
    EXPECT_EQ(events[2].stickX, -32768);
    EXPECT_EQ(events[2].stickY, 32767);
    EXPECT_EQ(events[3].stickY, 0);
}

TEST(KeyScript, EveryPadButtonHasOneNameThatReadsBackAsIt)
{
    // Walks the button bits from 1 up to PadLastButton. The cast drops a bit shifted out of the
    // 16, and the test for 0 then ends the loop; without it, 0 would stay below the last button
    // for good.
    uint16_t named = 0;
    for (uint16_t bit = 1; bit != 0 && bit <= PadLastButton;
         bit = static_cast<uint16_t>(bit << 1)) {
        const char* name = NameOfPadButton(bit);
        ASSERT_NE(name, nullptr) << "button bit " << bit << " has no name";
        EXPECT_EQ(PadButtonFromName(name), bit) << name;
        named |= bit;
    }
    // With PadLastButton as the highest bit, twice its value less one has that bit and every lower
    // one set: 8 would give 15. A new button therefore needs a name, and PadLastButton must move
    // with it.
    EXPECT_EQ(named, static_cast<uint16_t>(PadLastButton * 2 - 1)) << "no bit is left out";
    const std::vector<ScriptEvent> events =
        Parsed("3 down Pad X\n4 down pad left shoulder\n5 up Pad Right Shoulder\n");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].button, PadX);
    EXPECT_EQ(events[1].button, PadLeftShoulder);
    EXPECT_EQ(events[2].button, PadRightShoulder);
}

TEST(ScriptInput, EachReadIsTheNextFrame)
{
    // The lines are out of frame order on purpose: the parser sorts them by frame, and lines of
    // one frame keep their written order, so Escape goes down before it comes up in frame 1.
    ScriptInput input(Parsed("2 up A\n0 down A\n1 down Escape\n1 up Escape\n3 down A\n"));
    InputFrame frame;

    input.Read(frame); // frame 0: activated, A goes down
    // No line asks for the Activate event; the source puts it first in frame 0 by itself, so a
    // script starts with an active window.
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
    // A key that goes down and up within one frame is not held at the end of it, but its pressed
    // bit stays set for that frame, so a quick tap is not lost.
    EXPECT_EQ(frame.keysDown[key::Escape], 0);
    EXPECT_EQ(frame.keysPressed[key::Escape], KeyDownBit);
    EXPECT_EQ(frame.keysDown[key::A], KeyDownBit);
    // The pressed bit belongs to the frame of the key press alone; a key still held keeps only its
    // down bit.
    EXPECT_EQ(frame.keysPressed[key::A], 0);

    input.Read(frame); // frame 2: A up
    // Letting go of a key makes no event. It shows only in keysDown, which the game has to read
    // each frame.
    EXPECT_TRUE(frame.events.empty());
    EXPECT_EQ(frame.keysDown[key::A], 0);

    input.Read(frame); // frame 3: A again
    ASSERT_EQ(frame.events.size(), 1u);
}

TEST(ScriptInput, APadScriptHasAPadFromTheStart)
{
    ScriptInput input(Parsed("1 down Pad Back\n1 stick 20000 -5\n2 up Pad Back\n"));
    InputFrame frame;
    input.Read(frame);
    // The first pad line is for frame 1, yet the pad is there in frame 0: one pad button or stick
    // line anywhere in the script is enough.
    EXPECT_TRUE(frame.pad.connected);
    EXPECT_EQ(frame.pad.down, 0);
    input.Read(frame);
    ASSERT_EQ(frame.events.size(), 1u);
    EXPECT_EQ(frame.events[0].type, EventType::PadButtonDown);
    EXPECT_EQ(frame.events[0].button, PadBack);
    EXPECT_EQ(frame.pad.down, PadBack);
    EXPECT_EQ(frame.pad.pressed, PadBack);
    EXPECT_EQ(frame.pad.stickX, 20000);
    EXPECT_EQ(frame.pad.stickY, -5);
    input.Read(frame);
    // As with keys, the button's release adds no event and just clears its bit.
    EXPECT_EQ(frame.pad.down, 0);
    EXPECT_EQ(frame.pad.pressed, 0);
    EXPECT_EQ(frame.pad.stickX, 20000) << "the stick stays where it was put";
}

TEST(KeyScript, FrameNumbersAreAsciiDigitsOnly)
{
    // Bytes of 0x80 and above must not pass as digits, whatever the locale says about them. Where
    // char is signed they are negative, and the <cctype> functions may not be given such values
    // without a cast to unsigned char.
    const struct
    {
        const char* what;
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
        if (!c.accepted) {
            // Looks for the text anywhere in the message, so this test does not fix what surrounds
            // it.
            EXPECT_NE(error.find("line 1: expected a frame number"), std::string::npos) << c.what;
        }
    }
}

const std::string Head = std::string(RecordingHeader) + "\n";

// Uses the overload that fills a whole KeyScript, with its length, header fields and warning. A
// script that parses with a warning counts as accepted here, so tests that care must check the
// warning themselves.
KeyScript Parse(const std::string& text)
{
    KeyScript script;
    std::string error;
    EXPECT_TRUE(ParseKeyScript(text, script, error)) << error;
    return script;
}

TEST(KeyScript, EveryWordMeansWhatItSays)
{
    const KeyScript s = Parse(Head + "0 clock 1000016\n0 time 1797000000\n3 down Left Shift\n"
                                     "4 up Left Shift\n5 focus out\n6 focus in\n9 quit\n");
    EXPECT_TRUE(s.recording);
    ASSERT_EQ(s.events.size(), 7u);
    EXPECT_EQ(s.events[0].action, ScriptAction::Clock);
    EXPECT_EQ(s.events[0].value, 1000016);
    EXPECT_EQ(s.events[1].action, ScriptAction::Time);
    EXPECT_EQ(s.events[1].value, 1797000000);
    EXPECT_EQ(s.events[2].action, ScriptAction::Down);
    EXPECT_EQ(s.events[2].key, key::LeftShift);
    EXPECT_EQ(s.events[3].action, ScriptAction::Up);
    EXPECT_EQ(s.events[4].action, ScriptAction::FocusOut);
    EXPECT_EQ(s.events[5].action, ScriptAction::FocusIn);
    EXPECT_EQ(s.events[6].action, ScriptAction::Quit);
    EXPECT_EQ(s.events[6].line, 8);
    EXPECT_EQ(s.frames, 9); // the run ends before the quit's frame
    EXPECT_EQ(s.warning, "");
}

TEST(KeyScript, TheCommentsSayWhereARecordingWasMade)
{
    // In a recording, comments that start with a known word fill fields of the script, and the
    // value runs to the end of the line, spaces included. Other comments are skipped without an
    // error.
    const KeyScript s = Parse(Head + "# version 1.0.0\n# data crc32 1a2b3c4d\n"
                                     "# date 2026-12-18 20:15:03 UTC\n# anything else\n0 quit\n");
    EXPECT_EQ(s.version, "1.0.0");
    EXPECT_EQ(s.dataCrc32, "1a2b3c4d");
    EXPECT_EQ(s.date, "2026-12-18 20:15:03 UTC");
}

// The recorder writes its lines with ScriptLine; each must read back as what was written.
TEST(KeyScript, EveryLineItWritesReadsBackAsTheSameEvent)
{
    // Fields not set by a case keep their defaults, so the comparisons below also show that a line
    // fills in nothing but its own values.
    auto event = [](ScriptAction action) {
        ScriptEvent e;
        e.frame = 12;
        e.action = action;
        return e;
    };
    std::vector<std::pair<ScriptEvent, const char*>> cases;
    ScriptEvent e = event(ScriptAction::Down);
    e.key = key::LeftShift;
    cases.push_back({e, "12 down Left Shift"});
    e = event(ScriptAction::Up);
    e.button = PadStart;
    cases.push_back({e, "12 up Pad Start"});
    e = event(ScriptAction::Stick);
    e.stickX = -32768;
    e.stickY = 32767;
    cases.push_back({e, "12 stick -32768 32767"});
    e = event(ScriptAction::Clock);
    // The largest 32-bit reading. One more, 4294967296, is refused as too large in a test below.
    e.value = 4294967295;
    cases.push_back({e, "12 clock 4294967295"});
    e = event(ScriptAction::Time);
    e.value = 1797000000;
    cases.push_back({e, "12 time 1797000000"});
    e = event(ScriptAction::Mouse);
    // A pointer move may carry -1, while a click with a negative coordinate is refused as a bad
    // pointer position.
    e.x = -1;
    e.y = -1;
    cases.push_back({e, "12 mouse -1 -1"});
    e = event(ScriptAction::Click);
    e.x = 799;
    e.y = 0;
    cases.push_back({e, "12 click 799 0"});
    cases.push_back({event(ScriptAction::FocusOut), "12 focus out"});
    cases.push_back({event(ScriptAction::FocusIn), "12 focus in"});
    cases.push_back({event(ScriptAction::Fullscreen), "12 fullscreen"});
    cases.push_back({event(ScriptAction::PadIn), "12 pad in"});
    cases.push_back({event(ScriptAction::PadOut), "12 pad out"});
    cases.push_back({event(ScriptAction::Quit), "12 quit"});
    e = event(ScriptAction::Map);
    e.text = "up = Pad Up";
    cases.push_back({e, "12 map up = Pad Up"});
    // Each case is checked against fixed text as well as read back. A round trip alone would still
    // pass if the writer and the parser changed together, and older recordings would then no
    // longer read the same.
    for (const auto& [written, line] : cases) {
        EXPECT_EQ(ScriptLine(written), line);
        const std::vector<ScriptEvent> read = Parsed(ScriptLine(written) + "\n");
        ASSERT_EQ(read.size(), 1u) << line;
        const ScriptEvent& r = read[0];
        EXPECT_EQ(r.frame, written.frame) << line;
        EXPECT_EQ(r.action, written.action) << line;
        EXPECT_EQ(r.key, written.key) << line;
        EXPECT_EQ(r.button, written.button) << line;
        EXPECT_EQ(r.stickX, written.stickX) << line;
        EXPECT_EQ(r.stickY, written.stickY) << line;
        EXPECT_EQ(r.value, written.value) << line;
        EXPECT_EQ(r.x, written.x) << line;
        EXPECT_EQ(r.y, written.y) << line;
        EXPECT_EQ(r.text, written.text) << line;
    }
    ScriptEvent nameless = event(ScriptAction::Down);
    nameless.key = 0x7F; // no key has this code
    // A key without a name cannot be written as a line the parser accepts, so the result is an
    // empty string.
    EXPECT_EQ(ScriptLine(nameless), "");
}

TEST(KeyScript, ARecordingsHeadReadsBackAsWhereItWasMade)
{
    // The head already ends its last line, so the first event can follow directly. "none" goes
    // through as text in place of a checksum.
    const KeyScript s =
        Parse(RecordingHead("1.2.3", "none", "2026-12-19 05:00:00 UTC") + "0 quit\n");
    EXPECT_TRUE(s.recording);
    EXPECT_EQ(s.version, "1.2.3");
    EXPECT_EQ(s.dataCrc32, "none");
    EXPECT_EQ(s.date, "2026-12-19 05:00:00 UTC");
}

TEST(KeyScript, APlainScriptHasNoLengthOfItsOwn)
{
    // Plain scripts are written by hand, so their lines may come in any order and are sorted: 20,
    // 5, 7 becomes 5, 7, 20. Blank lines and "\r\n" line ends are accepted.
    const KeyScript s = Parse("# steer\n20 down Left\n5 down A\n\n7 up A\r\n");
    EXPECT_FALSE(s.recording);
    // -1 stands for no length: without the recording header, nothing in the text says where the
    // run ends.
    EXPECT_EQ(s.frames, -1);
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_EQ(s.events[0].frame, 5);
    EXPECT_EQ(s.events[1].frame, 7);
    EXPECT_EQ(s.events[2].frame, 20);
    EXPECT_EQ(s.events[2].key, key::Left);
    // Without a line end at the end, a plain script is whole, as it always was.
    EXPECT_EQ(Parse("3 down A").events.size(), 1u);
}

TEST(KeyScript, UnusableLinesAreRefusedWithTheirLine)
{
    // In the recordings here a damaged line is followed by a good one wherever possible, because a
    // bad last line alone brings a warning and not a refusal. Keep that in mind when adding a
    // case. A recording cut before its first event is refused, as nothing in it can be replayed.
    struct Case
    {
        const char* name;
        std::string text;
        std::string expected; // the start of the message
    } cases[] = {
        {"unknown word", Head + "0 clock 5\n1 jump\n2 quit\n", "line 3: expected \"down\""},
        {"fullscreen with words", "0 fullscreen now\n", "line 1: unexpected \"now\""},
        {"unknown key", "3 down NoSuchKey\n", "line 1: unknown key \"NoSuchKey\""},
        {"no frame", "down A\n", "line 1: expected a frame number"},
        {"negative frame", "-4 down A\n", "line 1: expected a frame number"},
        {"clock too large", Head + "0 clock 4294967296\n1 quit\n", "line 2: expected a clock"},
        {"clock not a number", "0 clock soon\n", "line 1: expected a clock"},
        {"time not a number", "0 time -5\n", "line 1: expected a calendar time"},
        {"focus sideways", "0 focus sideways\n", "line 1: expected \"focus out\""},
        {"quit with words", Head + "0 quit now\n1 clock 3\n", "line 2: unexpected \"now\""},
        {"out of order", Head + "0 clock 5\n9 down A\n4 up A\n9 quit\n",
         "line 4: frame 4 comes after frame 9 (line 3)"},
        {"far beyond", Head + "0 clock 5\n5000000 down A\n5000001 quit\n",
         "line 3: frame 5000000 lies far beyond the run"},
        {"clock back", Head + "0 clock 5000\n1 clock 4000\n2 quit\n",
         "line 3: the clock goes backwards from 5000 to 4000 ms (line 2)"},
        {"clock wraps", Head + "0 clock 4294967290\n1 clock 10\n2 quit\n",
         "line 3: the clock wraps from 4294967290 to 10 ms (line 2)"},
        {"script clock back", "9 clock 50\n3 clock 80\n", "line 1: the clock goes backwards"},
        {"newer format", "vokra-recording 2\n0 quit\n", "line 1: \"vokra-recording 2\""},
        {"no frames", Head + "# version 1.0.0\n", "line 2: the recording ends before"},
        {"cut in the header", Head, "line 1: the recording ends before"},
        {"header cut", "vokra-recor", "line 1: expected a frame number"},
        {"a line too long", "0 down A\n" + std::string(5000, '7') + " up A\n1 up A\n",
         "line 2: longer than 4096 characters"},
    };
    for (const auto& c : cases) {
        KeyScript script;
        std::string error;
        EXPECT_FALSE(ParseKeyScript(c.text, script, error)) << c.name;
        // substr gives a shorter string when the message is shorter than expected, so such a
        // message fails the comparison and does not throw.
        EXPECT_EQ(error.substr(0, c.expected.size()), c.expected) << c.name << ": " << error;
    }
}

// A file is read in pieces of whatever size; where they split it changes nothing.
TEST(KeyScript, PiecesOfAnySizeReadAsTheWholeText)
{
    const std::string text = Head + "# version 1.0.0\r\n  # seed 5 \n0 clock 5\r\n\n" + "# " +
                             std::string(5000, 'n') + "\n1 down A\n" + std::string(4100, '1') +
                             " up A\n3 quit\n";
    KeyScript whole;
    std::string wholeError;
    ASSERT_FALSE(ParseKeyScript(text, whole, wholeError));
    ASSERT_NE(wholeError.find("line 8: longer than 4096"), std::string::npos) << wholeError;
    EXPECT_EQ(whole.seed, "5");
    // Pieces of 1 split everywhere, even between "\r" and "\n"; 4095 and 4097 fall on either side
    // of the 4096 limit for a line.
    for (size_t piece : {size_t(1), size_t(3), size_t(4095), size_t(4097)}) {
        KeyScript read;
        std::string error;
        KeyScriptReader reader(read);
        bool fed = true;
        for (size_t at = 0; at < text.size() && fed; at += piece)
            fed = reader.Feed(text.data() + at, std::min(piece, text.size() - at), error);
        // Finish runs only if every piece was accepted, since Feed may already have reported the
        // error. Either way the message must be the one the whole text gives.
        EXPECT_FALSE(fed && reader.Finish(error)) << piece;
        EXPECT_EQ(error, wholeError) << piece;
        EXPECT_EQ(read.version, whole.version) << piece;
        EXPECT_EQ(read.seed, whole.seed) << piece;
        // The events read before the refusal stay in the script, and their number must not depend
        // on the splitting either.
        EXPECT_EQ(read.events.size(), whole.events.size()) << piece;
    }
}

TEST(KeyScript, DamageOnlyAtTheEndOfARecordingLeavesTheRestToReplay)
{
    // Damage at the end costs only the end. "3 clock 10" is a valid line, but without its line end
    // it could be the start of 1016, so it is dropped. After a quit line even several extra lines
    // are only warned about, and the warning names the first.
    struct Case
    {
        const char* name;
        std::string tail;     // after a sound start of three frames
        int64_t frames;       // what still replays
        std::string expected; // the start of the warning
    } cases[] = {
        {"cut inside a line", "3 clock 10", 3, "line 5: cut off"},
        {"cut before the quit", "", 3, "line 4: the recording ends without a quit line"},
        {"a bad last line", "3 clo\n", 3, "line 5: expected \"down\""},
        {"a last line out of order", "1 down A\n", 3, "line 5: frame 1 comes after frame 2"},
        {"a last clock backwards", "3 clock 1\n", 3, "line 5: the clock goes backwards"},
        {"beyond the quit", "3 quit\n7 down A\n8 up A\n", 3, "line 6: frame 7 lies beyond"},
    };
    for (const auto& c : cases) {
        const KeyScript s = Parse(Head + "0 clock 5\n1 clock 6\n2 clock 7\n" + c.tail);
        EXPECT_EQ(s.frames, c.frames) << c.name;
        EXPECT_EQ(s.warning.substr(0, c.expected.size()), c.expected)
            << c.name << ": " << s.warning;
        ASSERT_GE(s.events.size(), 3u) << c.name;
        // The last sound reading must survive the dropping of what follows it.
        EXPECT_EQ(s.events[2].value, 7) << c.name;
    }
}

// The script as the runner drives it: each Read is the next frame, and the clock lines
// are set by the runner before the frame.
TEST(ScriptInput, FocusFullscreenAndQuitReachTheGameAndTheClockIsTheRunners)
{
    Clock time;
    // Starts far from the script's first reading, so the 500 below can only have come from the
    // script.
    time.UseVirtual(1000000);
    KeyScript s = Parse(Head + "0 clock 500\n0 time 1234\n2 clock 900\n3 focus out\n"
                               "3 down A\n4 focus in\n4 fullscreen\n5 quit\n");
    // One event list feeds two readers: the input source plays keys, focus and quit, and the clock
    // reader sets the time. Both must be moved on frame by frame together.
    ScriptInput input(s.events);
    ScriptClock readings(s.events);
    InputFrame frame;
    readings.Apply(0, time);
    EXPECT_EQ(time.Ms(), 500u) << "frame 0's reading holds before it";
    EXPECT_EQ(time.CalendarSeconds(), 1234);
    input.Read(frame); // 0
    // The order for each frame is advance, apply, read. Frame 1 has no reading, so 500 + 16 gives
    // 516; frame 2 would be at 532, but its own reading replaces that with 900.
    time.AdvanceVirtual(16);
    readings.Apply(1, time);
    input.Read(frame); // 1
    EXPECT_EQ(time.Ms(), 516u) << "frames without a reading go on by the frame time";
    time.AdvanceVirtual(16);
    readings.Apply(2, time);
    input.Read(frame); // 2
    EXPECT_EQ(time.Ms(), 900u);

    input.Read(frame); // 3
    ASSERT_EQ(frame.events.size(), 2u);
    EXPECT_EQ(frame.events[0].type, EventType::Deactivate);
    EXPECT_EQ(frame.events[1].type, EventType::KeyDown);
    // A key line still makes its event while the window is in the background; only the flag tells
    // the game not to read the held keys.
    EXPECT_FALSE(frame.keysReadable) << "a window in the background reads no keys";

    input.Read(frame); // 4
    ASSERT_EQ(frame.events.size(), 2u);
    EXPECT_EQ(frame.events[0].type, EventType::Activate);
    EXPECT_EQ(frame.events[1].type, EventType::ToggleFullscreen);
    EXPECT_TRUE(frame.keysReadable);
    // A was pressed while the focus was away and no line has let it go, so it counts as held once
    // the focus is back.
    EXPECT_EQ(frame.keysDown[key::A], KeyDownBit);

    input.Read(frame); // 5
    ASSERT_EQ(frame.events.size(), 1u);
    EXPECT_EQ(frame.events[0].type, EventType::Quit);
    EXPECT_EQ(time.CalendarSeconds(), 1234);
}

TEST(KeyScript, EventsAreSortedByFrame)
{
    std::vector<ScriptEvent> events;
    std::string error;
    // The order of the lines does not matter to the result: the release is written first and still
    // comes out second.
    ASSERT_TRUE(ParseKeyScript("9 up Left\n3 down Left\n", events, error)) << error;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].frame, 3);
    EXPECT_EQ(events[0].action, ScriptAction::Down);
    EXPECT_EQ(events[1].frame, 9);
}

} // namespace
