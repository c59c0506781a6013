// The prompts, per state and platform.
#include "app/prompts.h"

#include <cctype>

#include "app/text.h"

namespace {

// The cast matters: isalnum is undefined for a negative char, and the bytes of "·" or an accented
// letter are negative where char is signed.
bool IsWordByte(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// `text` with the first (or with `last` the last) whole-word `word` replaced by `with`;
// as it was when the word is not there.
std::string Replaced(std::string text, const std::string& word, const std::string& with,
                     bool last = false)
{
    // Each hit counts only with no letter or digit on either side: "Esc" is passed over in
    // "Escape" and found in "Esc quits". One occurrence at most is replaced.
    size_t at = last ? text.rfind(word) : text.find(word);
    while (at != std::string::npos) {
        const size_t end = at + word.size();
        if ((at == 0 || !IsWordByte(text[at - 1])) &&
            (end >= text.size() || !IsWordByte(text[end])))
            return text.replace(at, word.size(), with);
        // Searching backwards, a hit at 0 must end the loop: `at - 1` would wrap round to npos,
        // and rfind would start from the end again.
        if (last)
            at = at == 0 ? std::string::npos : text.rfind(word, at - 1);
        else
            at = text.find(word, at + 1);
    }
    return text;
}

// A key as a prompt names it: Space and Escape in the prompts' own words, the others by
// the names key scripts use.
std::string KeyWord(uint8_t k)
{
    if (k == key::Space)
        return Text("Space");
    if (k == key::Escape)
        return Text("Esc");
    const KeyInfo* info = FindKey(k);
    return info != nullptr ? info->name : "";
}

// Compares the whole key list, order included. The default keys in another order, or one key
// added, count as rebound and are then spelled out.
bool Rebound(const ControlMap& map, Control c)
{
    return map[c].keys != DefaultControls()[c].keys;
}

// The keys bound to a control, "Space/Return".
std::string KeysOf(const ControlMap& map, Control c)
{
    std::string names;
    for (uint8_t k : map[c].keys) {
        const std::string word = KeyWord(k);
        // A key FindKey does not know has no name and is skipped, so no empty place shows between
        // slashes. If no name is left, the control reads as "no key".
        if (word.empty())
            continue;
        names += (names.empty() ? "" : "/") + word;
    }
    return names.empty() ? Text("no key") : names;
}

// One changed direction is enough, because the prompts name all four with a single word.
bool SteeringRebound(const ControlMap& map)
{
    return Rebound(map, Control::Up) || Rebound(map, Control::Left) ||
           Rebound(map, Control::Down) || Rebound(map, Control::Right);
}

// The first key of each direction, "W/A/S/D" (up, left, down, right).
std::string SteeringKeys(const ControlMap& map)
{
    std::string names;
    for (Control c : {Control::Up, Control::Left, Control::Down, Control::Right}) {
        const std::vector<uint8_t>& keys = map[c].keys;
        // A direction without keys shows "-", so that the other three keep their places: with no
        // key for left, "W/-/S/D".
        const std::string word = keys.empty() ? std::string("-") : KeyWord(keys.front());
        names += (names.empty() ? "" : "/") + word;
    }
    return names;
}

// `text` naming the keys bound to `c` where it names its default key `word`.
std::string Naming(const std::string& text, const ControlMap& map, Control c, const char* word,
                   bool last = false)
{
    return Rebound(map, c) ? Replaced(text, Text(word), KeysOf(map, c), last) : text;
}

// Puts all four names in place of the one word, even if only one direction was changed.
std::string NamingSteering(const std::string& text, const ControlMap& map, const char* word)
{
    return SteeringRebound(map) ? Replaced(text, Text(word), SteeringKeys(map)) : text;
}

} // namespace

// Chooses the English sentence by platform first and then puts the bound keys into it. The pad's
// "A" stays as written, since only the word for the keyboard's key is replaced.
std::string ListPrompt(const PromptPlatform& on)
{
    std::string text;
    if (on.pad)
        text = on.escapeQuits
                   ? Text("A or Space to start · type your name · Enter to play · Esc quits")
                   : Text("A or Space to start · type your name · Enter to play");
    else
        text = on.escapeQuits ? Text("Space to start · type your name · Enter to play · Esc quits")
                              : Text("Space to start · type your name · Enter to play");
    text = Naming(text, on.controls, Control::Start, TextMark("Space"));
    // Quit is looked for from the end, because the start key was put in before it. With Start on
    // Escape the text already reads "Esc to start", and a search from the front would replace that
    // word instead.
    return on.escapeQuits ? Naming(text, on.controls, Control::Quit, TextMark("Esc"), true) : text;
}

std::string NamePrompt(const PromptPlatform& on)
{
    return on.escapeQuits ? Naming(Text("Type your name · Enter to play · Esc quits"), on.controls,
                                   Control::Quit, TextMark("Esc"), true)
                          : Text("Type your name · Enter to play");
}

std::string NameHint(const PromptPlatform& on)
{
    if (on.pad)
        return Text("Up/Down: letter · A: keep it · B: delete · Start plays");
    return Text("Backspace deletes · Enter plays");
}

// The steering keys go in first and the menu key goes into the result: with W, A, S, D and the
// menu on M, "Arrows steer · F10: menu" becomes "W/A/S/D steer · M: menu".
std::string PlayPrompt(const PromptPlatform& on)
{
    const std::string text =
        on.pad ? Text("Arrows or pad steer · F10 or Back: menu") : Text("Arrows steer · F10: menu");
    return Naming(NamingSteering(text, on.controls, TextMark("Arrows")), on.controls, Control::Menu,
                  "F10");
}

// The key that leads back to the list is the Start control's, so its binding is named: with Start
// on P, "P: back to the list".
std::string GameOverPrompt(const PromptPlatform& on)
{
    return Naming(on.pad ? Text("Space or A: back to the list") : Text("Space: back to the list"),
                  on.controls, Control::Start, TextMark("Space"));
}

// Builds seven lines, and an eighth where Escape quits. DrawHelpPage sets them 17 pixels apart
// from 404 down, so the eighth starts at 523 and the page's last line at 552; a longer list has to
// fit between.
std::vector<std::string> HelpKeyLines(const PromptPlatform& on)
{
    const ControlMap& map = on.controls;
    std::vector<std::string> lines = {
        Text("The ghosts set off after your eleventh pellet"),
        NamingSteering(Text("Arrows or keypad 8 4 6 2: steer"), map,
                       TextMark("Arrows or keypad 8 4 6 2")),
        Naming(Text("On the list: Space, a letter or a digit starts"), map, Control::Start,
               TextMark("Space")),
        Text("Name: type it, Backspace deletes, Enter plays"),
        Naming(Text("After a game: Space goes back to the list"), map, Control::Start,
               TextMark("Space")),
        Naming(Naming(on.escapeQuits ? Text("F10: menu · F12: screenshot · Alt+Enter: full screen")
                                     : Text("F10: menu · F12: screenshot"),
                      map, Control::Menu, "F10"),
               map, Control::Screenshot, "F12"),
        Text("Pad: D-pad or stick steers · A starts · Back: menu"),
    };
    // A page cannot quit, so there this line is left out.
    if (on.escapeQuits)
        lines.push_back(Naming(Text("Esc: quit"), map, Control::Quit, TextMark("Esc")));
    return lines;
}

const char* ControlText(Control control)
{
    switch (control) {
    case Control::Left:
        return Text("Left");
    case Control::Right:
        return Text("Right");
    case Control::Up:
        return Text("Up");
    case Control::Down:
        return Text("Down");
    case Control::Start:
        return Text("Start / continue");
    case Control::Menu:
        return Text("Menu");
    case Control::Quit:
        return Text("Quit");
    case Control::Screenshot:
        return Text("Screenshot");
    }
    // Reached only by a value that none of the cases names; the caller still gets a valid, empty
    // text.
    return "";
}
