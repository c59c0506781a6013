// The pad's name picker, press by press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/name_picker.h"
#include "platform/pad.h"

namespace {

// One press and its expected outcome. A step with zero presses changes nothing, so it can check
// what is offered before the first button, as the first case does.
struct Step
{
    uint16_t presses;
    std::string name;  // the name after the step
    std::string shown; // the name field after the step
};

// One picker serves a whole case, so the offered letter carries over from step to step. In the
// second case Up, Down, Down, Down moves the offer from A to B, A, space and 9; Right then fixes
// the 9 and the offer starts again at A. The start name of the twenty-letter case has 19 letters,
// so its first A fills the name and its second must change nothing.
TEST(NamePicker, PressesEditTheName)
{
    const struct
    {
        const char* what;
        std::string start;
        std::vector<Step> steps;
    } cases[] = {
        {"A is offered first; A fixes it", "", {{0, "", "A"}, {PadA, "A", "AA"}}},
        {"Up and Down go round the letters",
         "",
         {{PadUp, "", "B"},
          {PadDown, "", "A"},
          {PadDown, "", "_"}, // space, shown as _
          {PadDown, "", "9"},
          {PadRight, "9", "9A"}}},
        {"Left and B delete; the offer stays",
         "XY",
         {{PadUp, "XY", "XYB"}, {PadLeft, "X", "XB"}, {PadB, "", "B"}, {PadB, "", "B"}}},
        {"space can be fixed", "Jo", {{PadDown, "Jo", "Jo_"}, {PadA, "Jo ", "Jo A"}}},
        {"twenty letters: no more, and no offer",
         "ABCDEFGHIJKLMNOPQRS",
         {{PadA, "ABCDEFGHIJKLMNOPQRSA", "ABCDEFGHIJKLMNOPQRSA"},
          {PadA, "ABCDEFGHIJKLMNOPQRSA", "ABCDEFGHIJKLMNOPQRSA"},
          {PadLeft, "ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQRSA"}}},
        {"buttons that mean nothing here", "Q", {{PadBack, "Q", "QA"}, {0, "Q", "QA"}}},
    };
    for (const auto& c : cases) {
        NamePicker picker;
        std::string name = c.start;
        int n = 0;
        for (const Step& s : c.steps) {
            // Handle edits the name in place and returns true only when the entry is over, so each
            // of these steps must give false. Shown is asked afterwards because it adds the offer
            // as this press left it.
            EXPECT_FALSE(picker.Handle(name, s.presses)) << c.what << ", step " << n;
            EXPECT_EQ(name, s.name) << c.what << ", step " << n;
            EXPECT_EQ(picker.Shown(name), s.shown) << c.what << ", step " << n;
            ++n;
        }
    }
}

TEST(NamePicker, StartEndsTheEntryWithoutTheOfferedLetter)
{
    NamePicker picker;
    std::string name = "Ann";
    picker.Handle(name, PadUp);
    // Up has moved the offer to B, so if A counted beside Start in the same press, the name would
    // become AnnB.
    EXPECT_TRUE(picker.Handle(name, PadStart | PadA));
    EXPECT_EQ(name, "Ann");
}

TEST(NamePicker, TheOfferGoesRoundAllThirtySevenLetters)
{
    NamePicker picker;
    std::string name;
    std::string seen;
    for (int i = 0; i < NamePicker::LetterCount; ++i) {
        // Read before the press, so the first letter seen is A and the 37th Up wraps back to it:
        // 26 letters, 10 digits and the space.
        seen += picker.Offered();
        picker.Handle(name, PadUp);
    }
    EXPECT_EQ(seen, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
    EXPECT_EQ(picker.Offered(), 'A');
    // Moves the offer off A first; otherwise Reset would have nothing to undo.
    picker.Handle(name, PadUp);
    picker.Reset();
    EXPECT_EQ(picker.Offered(), 'A');
}

} // namespace

// The arguments are the buttons held, those newly pressed and the time in milliseconds. The press
// at t only starts the wait: the first repeat comes exactly RepeatDelayMs later, the next RepeatMs
// after that, and asking again 1 ms after a repeat gives nothing. A release ends it, and only a
// new press starts it again. Left held along with Up must not appear in the result.
TEST(NamePicker, UpOrDownHeldOnRepeats)
{
    NamePicker picker;
    const uint32_t t = 1000000;
    EXPECT_EQ(picker.Repeats(PadUp, PadUp, t), 0) << "the press itself steps once";
    EXPECT_EQ(picker.Repeats(PadUp, 0, t + NamePicker::RepeatDelayMs - 1), 0);
    EXPECT_EQ(picker.Repeats(PadUp, 0, t + NamePicker::RepeatDelayMs), PadUp);
    EXPECT_EQ(picker.Repeats(PadUp, 0, t + NamePicker::RepeatDelayMs + 1), 0);
    EXPECT_EQ(
        picker.Repeats(PadUp | PadLeft, 0, t + NamePicker::RepeatDelayMs + NamePicker::RepeatMs),
        PadUp);
    EXPECT_EQ(picker.Repeats(0, 0, t + 5000), 0) << "released: no more";
    EXPECT_EQ(picker.Repeats(PadUp, 0, t + 6000), 0) << "held again without a press";
    EXPECT_EQ(picker.Repeats(PadDown, PadDown, t + 7000), 0);
    EXPECT_EQ(picker.Repeats(PadDown, 0, t + 7000 + NamePicker::RepeatDelayMs), PadDown);
    EXPECT_EQ(picker.Repeats(PadRight, 0, t + 9000), 0) << "Right does not repeat";
}
