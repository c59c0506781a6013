// The player's binding of keys and pad buttons to the game's controls, and its
// translation into the keys the rules read.
#include "input/controls.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace {

// Turns the keys and pad buttons a player has bound into the fixed ones the rules read, and
// converts bindings to and from text. ApplyControls rewrites an input frame in place: what is
// held, what was pressed, and the events. Keys go through RuleKeyFor and buttons through
// RuleButtons; both weigh the player's map against the default one, because a default input bound
// to nothing must fall silent while one that neither map names passes through. FindConflicts only
// reports inputs shared by two controls; it changes nothing.
struct ControlInfo
{
    const char* name;
    uint8_t ruleKey;     // the key the rules read for it
    uint16_t ruleButton; // ... and the pad button; 0: the pad sends the key instead
};

// The rows must stand in the order of the Control values, for Info indexes the table by them.
constexpr ControlInfo controlInfo[ControlCount] = {
    {"left", key::Left, PadLeft}, {"right", key::Right, PadRight}, {"up", key::Up, PadUp},
    {"down", key::Down, PadDown}, {"start", key::Space, PadA},     {"menu", key::F10, PadBack},
    {"quit", key::Escape, 0},     {"screenshot", key::F12, 0},
};

const ControlInfo& Info(Control c)
{
    return controlInfo[static_cast<size_t>(c)];
}

Control ControlAt(int i)
{
    return static_cast<Control>(i);
}

bool Has(const std::vector<uint8_t>& keys, uint8_t k)
{
    return std::find(keys.begin(), keys.end(), k) != keys.end();
}

std::string Trim(const std::string& text)
{
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return "";
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The comma-separated names of a list, trimmed; "none" or nothing is the empty list.
std::vector<std::string> Names(const std::string& text)
{
    std::vector<std::string> names;
    // "none" counts only when it is the whole text; within a list it is a name like any other.
    if (Lower(Trim(text)) == "none" || Trim(text).empty())
        return names;
    size_t from = 0;
    for (;;) {
        const size_t comma = text.find(',', from);
        // An empty stretch between commas, or after the last one, yields an empty name rather than
        // being skipped, so the parsers get to look it up too.
        names.push_back(Trim(text.substr(from, comma == std::string::npos ? comma : comma - from)));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    return names;
}

} // namespace

std::string ShownText(const std::string& text, size_t maxShown)
{
    std::string out;
    size_t used = 0;
    for (unsigned char c : text) {
        // The limit is tested before each byte, and an escape adds four characters, so the text
        // can overrun it by three: at 39 of 40, a newline (\x0a) makes 43. The dots come on top,
        // and only when input was left over.
        if (out.size() >= maxShown)
            break;
        ++used;
        if (c < 0x20 || c == 0x7F) {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return used < text.size() ? out + "..." : out;
}

namespace {

// A name as a message shows it.
std::string ShownName(const std::string& name)
{
    return ShownText(name, 40);
}

// What the rules read when `k` goes down: the control's own key, or 0 for a default key
// bound to nothing; -1 for a key the binding leaves alone.
int RuleKeyFor(const ControlMap& map, const ControlMap& defaults, uint8_t k)
{
    for (int i = 0; i < ControlCount; ++i) {
        const Control c = ControlAt(i);
        // The first control in order wins when a key is bound to several. A key that is already a
        // default of that control stays itself, so Pad4 on "left" is still read as Pad4; any other
        // key becomes the control's rule key.
        if (Has(map[c].keys, k))
            return Has(defaults[c].keys, k) ? k : Info(c).ruleKey;
    }
    // Reached only by keys bound to nothing. Testing the player's map first lets a default key
    // serve another control: Space bound to "left" gives Left, and gives 0 only when no control
    // has it.
    for (int i = 0; i < ControlCount; ++i)
        if (Has(defaults[ControlAt(i)].keys, k))
            return 0;
    return -1;
}

// The pad buttons the rules read for the buttons `held`, and the keys that buttons
// bound to a control without a button of its own stand for.
uint16_t RuleButtons(const ControlMap& map, const ControlMap& defaults, uint16_t held,
                     std::vector<uint8_t>* keys)
{
    uint16_t defaultButtons = 0, out = 0, bound = 0;
    // Unlike a key, a button bound to two controls acts for both, as the loop does not stop at the
    // first.
    for (int i = 0; i < ControlCount; ++i) {
        const Control c = ControlAt(i);
        defaultButtons |= defaults[c].pad;
        bound |= map[c].pad;
        const uint16_t mine = held & map[c].pad;
        if (mine == 0)
            continue;
        out |= mine & defaults[c].pad;
        // The control's own default buttons went through unchanged above; a foreign one is
        // replaced. PadStart bound to "left" gives PadLeft, and bound to "quit", which has no rule
        // button, it gives the key Escape.
        if ((mine & ~defaults[c].pad) != 0) {
            if (Info(c).ruleButton != 0)
                out |= Info(c).ruleButton;
            else if (keys != nullptr)
                keys->push_back(Info(c).ruleKey);
        }
    }
    // Buttons that are nobody's default and bound to nothing keep working (B in the
    // name picker).
    return static_cast<uint16_t>(out | (held & ~defaultButtons & ~bound));
}

} // namespace

bool ControlMap::operator==(const ControlMap& other) const
{
    // Key lists are compared in order, so the same keys listed differently make the maps unequal.
    for (size_t i = 0; i < bindings.size(); ++i)
        if (bindings[i].keys != other.bindings[i].keys || bindings[i].pad != other.bindings[i].pad)
            return false;
    return true;
}

const char* ControlName(Control control)
{
    return Info(control).name;
}

namespace {

// The bindings of a fresh install, as a table: DefaultControls builds the map from it and
// IsDefaultControls compares with it without building one (every frame asks).
struct DefaultBinding
{
    Control control;
    // Unused places hold 0; keyCount says how many are real.
    uint8_t keys[2];
    size_t keyCount;
    uint16_t pad;
};
constexpr DefaultBinding DefaultBindings[] = {
    {Control::Left, {key::Left, key::Pad4}, 2, PadLeft},
    {Control::Right, {key::Right, key::Pad6}, 2, PadRight},
    {Control::Up, {key::Up, key::Pad8}, 2, PadUp},
    {Control::Down, {key::Down, key::Pad2}, 2, PadDown},
    {Control::Start, {key::Space, 0}, 1, static_cast<uint16_t>(PadA | PadStart)},
    {Control::Menu, {key::F10, 0}, 1, PadBack},
    {Control::Quit, {key::Escape, 0}, 1, 0},
    {Control::Screenshot, {key::F12, 0}, 1, 0},
};
static_assert(std::size(DefaultBindings) == ControlCount, "a default for every control");

// Whether `map` is the map DefaultControls builds.
bool IsDefaultControls(const ControlMap& map)
{
    for (const DefaultBinding& d : DefaultBindings) {
        const ControlBinding& b = map[d.control];
        // Given both ends, std::equal also compares lengths, so a map with one default key missing
        // does not pass. Default keys in another order do not pass either, which merely sends
        // ApplyControls the longer way to the same result.
        if (b.pad != d.pad ||
            !std::equal(b.keys.begin(), b.keys.end(), d.keys, d.keys + d.keyCount))
            return false;
    }
    return true;
}

} // namespace

ControlMap DefaultControls()
{
    ControlMap map;
    for (const DefaultBinding& d : DefaultBindings)
        map[d.control] = {std::vector<uint8_t>(d.keys, d.keys + d.keyCount), d.pad};
    return map;
}

std::vector<ControlConflict> FindConflicts(const ControlMap& map)
{
    std::vector<ControlConflict> conflicts;
    for (int i = 0; i < ControlCount; ++i) {
        // Starting at i + 1 takes each pair once and never pairs a control with itself. A key
        // shared by three controls is therefore listed three times, once per pair.
        for (int j = i + 1; j < ControlCount; ++j) {
            const ControlBinding& a = map[ControlAt(i)];
            const ControlBinding& b = map[ControlAt(j)];
            for (uint8_t k : a.keys)
                if (Has(b.keys, k))
                    conflicts.push_back({ControlAt(i), ControlAt(j), k, 0});
            // A shift past the top bit leaves 0 in 16 bits, so the test for 0 ends the loop even
            // if the last button is the top bit.
            for (uint16_t bit = 1; bit != 0 && bit <= PadLastButton;
                 bit = static_cast<uint16_t>(bit << 1))
                if ((a.pad & b.pad & bit) != 0)
                    conflicts.push_back({ControlAt(i), ControlAt(j), 0, bit});
        }
    }
    return conflicts;
}

uint8_t ControlKeyFor(const ControlMap& map, uint8_t key)
{
    const int rule = RuleKeyFor(map, DefaultControls(), key);
    // A default key bound to nothing comes back as 0, not as itself.
    return rule < 0 ? key : static_cast<uint8_t>(rule);
}

void ApplyControls(const ControlMap& map, bool typing, InputFrame& frame)
{
    if (IsDefaultControls(map))
        return;
    const ControlMap defaults = DefaultControls();
    // Gathered apart from the frame, so that swapped bindings do not feed each other: with Left
    // and Right exchanged, writing in place would let one key's new state be read as the other's
    // old one.
    uint8_t down[KeyCount] = {}, pressed[KeyCount] = {};
    for (int k = 0; k < KeyCount; ++k) {
        const uint8_t code = static_cast<uint8_t>(k);
        const int rule = RuleKeyFor(map, defaults, code);
        // While typing, a key with a nonzero `plain` keeps its own code besides acting for its
        // control, even when the binding silences it.
        if (rule < 0 ||
            (typing && rule != code && FindKey(code) != nullptr && FindKey(code)->plain != 0)) {
            down[k] |= frame.keysDown[k];
            pressed[k] |= frame.keysPressed[k];
        }
        // States are joined with OR, so a control stays held while any one of its keys is. Neither
        // 0 nor -1 sends a key anywhere.
        if (rule > 0) {
            down[rule] |= frame.keysDown[k];
            pressed[rule] |= frame.keysPressed[k];
        }
    }
    std::copy(std::begin(down), std::end(down), frame.keysDown);
    std::copy(std::begin(pressed), std::end(pressed), frame.keysPressed);

    // Keys that stand for buttons are added after the copy above, which would otherwise wipe them
    // out. They are rule keys already and must not be translated again.
    std::vector<uint8_t> padKeys;
    frame.pad.down = RuleButtons(map, defaults, frame.pad.down, &padKeys);
    for (uint8_t k : padKeys)
        frame.keysDown[k] |= KeyDownBit;
    padKeys.clear();
    frame.pad.pressed = RuleButtons(map, defaults, frame.pad.pressed, &padKeys);
    for (uint8_t k : padKeys)
        frame.keysPressed[k] |= KeyDownBit;

    for (Event& e : frame.events) {
        if (e.type == EventType::KeyDown) {
            e.key = ControlKeyFor(map, e.key);
        } else if (e.type == EventType::PadButtonDown) {
            std::vector<uint8_t> keys;
            e.button = RuleButtons(map, defaults, e.button, &keys);
            // An event carries either a button or one key, so it turns into a key event only when
            // no button is left, and then takes the first key found.
            if (e.button == 0 && !keys.empty()) {
                e.type = EventType::KeyDown;
                e.key = keys.front();
            }
        }
    }
}

std::string KeyListText(const std::vector<uint8_t>& keys)
{
    std::string text;
    for (uint8_t k : keys) {
        const KeyInfo* info = FindKey(k);
        if (info == nullptr)
            continue;
        if (!text.empty())
            text += ", ";
        text += info->name;
    }
    // "none" is what Names reads back as an empty list. It also results when FindKey knows none of
    // the keys, as those are left out.
    return text.empty() ? "none" : text;
}

std::string PadListText(uint16_t buttons)
{
    std::string text;
    for (uint16_t bit = 1; bit != 0 && bit <= PadLastButton;
         bit = static_cast<uint16_t>(bit << 1)) {
        if ((buttons & bit) == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += NameOfPadButton(bit);
    }
    return text.empty() ? "none" : text;
}

bool ParseKeyList(const std::string& text, std::vector<uint8_t>& keys, std::string& error)
{
    std::vector<uint8_t> parsed;
    for (const std::string& name : Names(text)) {
        const uint8_t k = KeyCodeFromName(name);
        if (k == 0) {
            error = "unknown key \"" + ShownName(name) + "\"";
            return false;
        }
        // Compared by code, not by spelling.
        if (Has(parsed, k)) {
            error = "the key \"" + ShownName(name) + "\" is named twice";
            return false;
        }
        parsed.push_back(k);
    }
    // Tested after all names were read, so an unknown or repeated name is reported before the
    // excess.
    if (parsed.size() > MaxKeysPerControl) {
        error = "more than " + std::to_string(MaxKeysPerControl) + " keys";
        return false;
    }
    // Assigned only now, so a refused text leaves the caller's keys as they were.
    keys = std::move(parsed);
    return true;
}

bool ParsePadList(const std::string& text, uint16_t& buttons, std::string& error)
{
    // An empty list or "none" is accepted and leaves this 0, a control without a button. Repeats
    // are found by their bit, and `buttons` is written only on success.
    uint16_t parsed = 0;
    for (const std::string& name : Names(text)) {
        const uint16_t b = PadButtonFromName(name);
        if (b == 0) {
            error = "unknown pad button \"" + ShownName(name) + "\"";
            return false;
        }
        if ((parsed & b) != 0) {
            error = "the pad button \"" + ShownName(name) + "\" is named twice";
            return false;
        }
        parsed = static_cast<uint16_t>(parsed | b);
    }
    buttons = parsed;
    return true;
}
