// The headless key script: which lines are read and which are refused with a reason.
#include <gtest/gtest.h>

#include "platform/keys_script.h"

TEST(KeyScript, FrameNumbersAreAsciiDigitsOnly)
{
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
    EXPECT_TRUE(events[0].down);
    EXPECT_EQ(events[1].frame, 9);
}
