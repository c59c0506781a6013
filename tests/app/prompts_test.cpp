// The prompts name the keys the player has bound: the default wording exactly as before
// when nothing is rebound, the bound keys' names in its place when something is.
#include <gtest/gtest.h>

#include <functional>

#include "app/game.h"
#include "app/prompts.h"
#include "app/text.h"
#include "platform/keys.h"

namespace {

// Each direction's key list is replaced, not added to, so the arrow and keypad keys no longer
// steer in this map. The other controls keep their defaults.
ControlMap Wasd()
{
    ControlMap map = DefaultControls();
    map[Control::Up].keys = {key::W};
    map[Control::Left].keys = {key::A};
    map[Control::Down].keys = {key::S};
    map[Control::Right].keys = {key::D};
    return map;
}

// Only the keyboard's start key changes. The pad's button stays bound, which is why the prompt
// with a pad reads "A or Tab".
ControlMap StartOnTab()
{
    ControlMap map = DefaultControls();
    map[Control::Start].keys = {key::Tab};
    return map;
}

// Start gets two keys here, which the prompts join with a slash as Space/Tab. The screenshot key
// shows up only on the help page, not in the short prompts.
ControlMap Others()
{
    ControlMap map = DefaultControls();
    map[Control::Menu].keys = {key::F9};
    map[Control::Quit].keys = {key::Q};
    map[Control::Screenshot].keys = {key::P};
    map[Control::Start].keys = {key::Space, key::Tab};
    return map;
}

// Builds the platform a prompt is worded for. The pad flag adds the pad's wording to the list and
// play prompts. With escapeQuits false the quit hint goes, and on the help page the full screen
// hint goes as well.
PromptPlatform On(const ControlMap& controls, bool pad = false, bool escapeQuits = true)
{
    PromptPlatform on;
    on.controls = controls;
    on.pad = pad;
    on.escapeQuits = escapeQuits;
    return on;
}

// Joined into one string, so that a single comparison checks the wording, the number and the order
// of the lines.
std::string HelpText(const PromptPlatform& on)
{
    std::string text;
    for (const std::string& line : HelpKeyLines(on))
        text += line + "\n";
    return text;
}

// The prompt is a function and not a finished string, so it is worded when the loop calls it,
// after the language has been chosen. A string would be made while the table is built, in whatever
// language was set before.
struct PromptCase
{
    const char* what;
    std::function<std::string()> prompt;
    const char* expected;
};

// The rows go through the maps above, with and without a pad. Some check that a prompt stays the
// same: rebinding the directions must not touch the list prompt, which does not mention them.
TEST(Prompts, NameTheBoundKeys)
{
    const PromptCase cases[] = {
        // Nothing rebound: the wording of the screenshots.
        {"list", [] { return ListPrompt(On(DefaultControls())); },
         "Space to start · type your name · Enter to play · Esc quits"},
        {"list on a page with a pad", [] { return ListPrompt(On(DefaultControls(), true, false)); },
         "A or Space to start · type your name · Enter to play"},
        {"name", [] { return NamePrompt(On(DefaultControls())); },
         "Type your name · Enter to play · Esc quits"},
        {"play", [] { return PlayPrompt(On(DefaultControls())); }, "Arrows steer · F10: menu"},
        {"play with a pad", [] { return PlayPrompt(On(DefaultControls(), true)); },
         "Arrows or pad steer · F10 or Back: menu"},
        {"game over", [] { return GameOverPrompt(On(DefaultControls())); },
         "Space: back to the list"},
        // The directions rebound.
        {"play, WASD", [] { return PlayPrompt(On(Wasd())); }, "W/A/S/D steer · F10: menu"},
        {"play with a pad, WASD", [] { return PlayPrompt(On(Wasd(), true)); },
         "W/A/S/D or pad steer · F10 or Back: menu"},
        {"list, WASD", [] { return ListPrompt(On(Wasd())); },
         "Space to start · type your name · Enter to play · Esc quits"},
        // The start key rebound.
        {"list, start on Tab", [] { return ListPrompt(On(StartOnTab())); },
         "Tab to start · type your name · Enter to play · Esc quits"},
        {"list with a pad, start on Tab", [] { return ListPrompt(On(StartOnTab(), true)); },
         "A or Tab to start · type your name · Enter to play · Esc quits"},
        {"game over, start on Tab", [] { return GameOverPrompt(On(StartOnTab())); },
         "Tab: back to the list"},
        // Menu, quit and a second start key.
        {"list, others", [] { return ListPrompt(On(Others())); },
         "Space/Tab to start · type your name · Enter to play · Q quits"},
        {"name, others", [] { return NamePrompt(On(Others())); },
         "Type your name · Enter to play · Q quits"},
        {"play, others", [] { return PlayPrompt(On(Others())); }, "Arrows steer · F9: menu"},
        {"start on no key",
         [] {
             // An empty key list is a valid binding. The prompt must then say "no key" and not
             // leave a gap before the colon.
             ControlMap map = DefaultControls();
             map[Control::Start].keys.clear();
             return GameOverPrompt(On(map));
         },
         "no key: back to the list"},
    };
    // The chosen language is kept between calls and tests, so each test here sets its own and does
    // not rely on what ran before.
    ChooseLanguage("en");
    for (const PromptCase& c : cases)
        EXPECT_EQ(c.prompt(), c.expected) << c.what;
}

// Three pages are compared whole: the defaults, a rebound map, and a platform where Esc does not
// quit.
TEST(Prompts, HelpPageNamesTheBoundKeys)
{
    ChooseLanguage("en");
    EXPECT_EQ(HelpText(On(DefaultControls())),
              "The ghosts set off after your eleventh pellet\n"
              "Arrows or keypad 8 4 6 2: steer\n"
              "On the list: Space, a letter or a digit starts\n"
              "Name: type it, Backspace deletes, Enter plays\n"
              "After a game: Space goes back to the list\n"
              "F10: menu · F12: screenshot · Alt+Enter: full screen\n"
              "Pad: D-pad or stick steers · A starts · Back: menu\n"
              "Esc: quit\n");
    // Only Up is rebound, yet the line changes from "Arrows or keypad 8 4 6 2" to all four names
    // in the order up, left, down, right. The directions left alone are named by their arrow key
    // only, without the keypad key that is also bound to them, while Start names both of its keys.
    ControlMap map = Others();
    map[Control::Up].keys = {key::W};
    EXPECT_EQ(HelpText(On(map)), "The ghosts set off after your eleventh pellet\n"
                                 "W/Left/Down/Right: steer\n"
                                 "On the list: Space/Tab, a letter or a digit starts\n"
                                 "Name: type it, Backspace deletes, Enter plays\n"
                                 "After a game: Space/Tab goes back to the list\n"
                                 "F9: menu · P: screenshot · Alt+Enter: full screen\n"
                                 "Pad: D-pad or stick steers · A starts · Back: menu\n"
                                 "Q: quit\n");
    // Without quitting by Esc the page loses its last line, and the menu line ends after the
    // screenshot key. The pad line stays although the pad flag is false.
    EXPECT_EQ(HelpText(On(DefaultControls(), false, false)),
              "The ghosts set off after your eleventh pellet\n"
              "Arrows or keypad 8 4 6 2: steer\n"
              "On the list: Space, a letter or a digit starts\n"
              "Name: type it, Backspace deletes, Enter plays\n"
              "After a game: Space goes back to the list\n"
              "F10: menu · F12: screenshot\n"
              "Pad: D-pad or stick steers · A starts · Back: menu\n");
}

// Key names are translated too where German has its own: Space becomes Leertaste, while Tab, F10
// and the letters stay as they are.
TEST(Prompts, GermanNamesTheBoundKeysToo)
{
    ChooseLanguage("de");
    EXPECT_EQ(ListPrompt(On(DefaultControls())),
              "Leertaste startet · Namen tippen · Enter spielt · Esc beendet");
    EXPECT_EQ(ListPrompt(On(Others())),
              "Leertaste/Tab startet · Namen tippen · Enter spielt · Q beendet");
    EXPECT_EQ(PlayPrompt(On(Wasd())), "W/A/S/D lenken · F10: Menü");
    EXPECT_EQ(GameOverPrompt(On(StartOnTab())), "Tab: zurück zur Liste");
    // ControlText gives a C string, so the text has to be compared and not the pointer.
    EXPECT_STREQ(ControlText(Control::Start), "Start / weiter");
    EXPECT_STREQ(ControlText(Control::Left), "Links");
    // Puts English back for whatever runs next. The check below also shows that the text is looked
    // up at each call and not fixed at the first one.
    ChooseLanguage("en");
    EXPECT_STREQ(ControlText(Control::Start), "Start / continue");
}

// What the screen draws asks Prompting(), which takes the controls in use: the player's
// own, changed at once on the settings screen.
TEST(Prompts, TheScreenAsksWithTheControlsInUse)
{
    // The same prompt is asked twice with only the controls changed in between. No frame is run
    // and nothing is reloaded, so a copy of the controls kept from the first call would fail the
    // second check.
    ChooseLanguage("en");
    const auto owned = std::make_unique<Game>();
    Game& game = *owned;
    // A new Game has the default controls and no pad, so this must match the plain default
    // wording.
    EXPECT_EQ(PlayPrompt(Prompting(game)), "Arrows steer · F10: menu");
    game.settings.controls = Wasd();
    EXPECT_EQ(PlayPrompt(Prompting(game)), "W/A/S/D steer · F10: menu");
}

} // namespace
