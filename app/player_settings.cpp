// Reading and writing the text of the player's settings file.
#include "app/player_settings.h"

#include <sstream>

namespace {

// A line longer than this is damage, never a setting; it is reported cut short.
constexpr size_t MaxShownLine = 80;

// Takes spaces and tabs off both ends and keeps those inside: " Pad A " gives "Pad A". A carriage
// return is not taken off, so ParseSettings removes it before calling this.
std::string Trim(const std::string& text)
{
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return "";
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

std::string Shown(const std::string& text)
{
    return ShownText(text, MaxShownLine);
}

// Text that is written back as it was read: no control bytes, which a line could not
// keep (a carriage return would be taken off, a zero byte cut it).
bool PlainText(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

// Accepts plain digits only, so "-10" and "+50" fail, as do "75" (not a multiple of 10) and "110"
// (over 100). `volume` is written only on success, so a bad value leaves the setting as it was.
bool ParseVolume(const std::string& value, int32_t& volume)
{
    // These checks must come before std::stoi, which throws on text without digits and on numbers
    // too large for an int. Three digits are enough for 100.
    if (value.empty() || value.size() > 3 ||
        value.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int32_t v = std::stoi(value);
    if (v > 100 || v % VolumeStep != 0)
        return false;
    volume = v;
    return true;
}

// The control named by "key.NAME" or "pad.NAME" after the prefix; false when none is.
bool ControlNamed(const std::string& name, Control& control)
{
    for (int i = 0; i < ControlCount; ++i) {
        if (name == ControlName(static_cast<Control>(i))) {
            control = static_cast<Control>(i);
            return true;
        }
    }
    return false;
}

// The return value and `known` answer two questions: whether the value was taken, and whether the
// key names a control at all. False with `known` false means the key belongs to somebody else and
// `error` is untouched; false with `known` true means the value did not fit.
bool ApplyControlSetting(const std::string& key, const std::string& value, ControlMap& controls,
                         bool& known, std::string& error)
{
    known = false;
    // rfind with position 0 tests only the start of the key. Both prefixes are four characters
    // long, which is why substr(4) serves either one; it runs only after a prefix matched, since
    // it would throw on a shorter key.
    const bool isKey = key.rfind("key.", 0) == 0, isPad = key.rfind("pad.", 0) == 0;
    Control control = Control::Left;
    if ((!isKey && !isPad) || !ControlNamed(key.substr(4), control))
        return false;
    known = true;
    if (isKey)
        return ParseKeyList(value, controls[control].keys, error);
    return ParsePadList(value, controls[control].pad, error);
}

} // namespace

// ApplySetting compares the file's value with these same words. Change one here alone and the line
// FormatSettings writes is refused at the next reading.
const char* ViewName(View view)
{
    return view == View::Double ? "2x" : "1x";
}

const char* LookName(Look look)
{
    return look == Look::ColourBlind ? "colour-blind" : "standard";
}

// `error` must be empty on entry: the controls and the two-way choices read success from it being
// empty, so an old message would make a good value look refused. Every value is matched exactly,
// capitals included.
bool ApplySetting(const std::string& key, const std::string& value, PlayerSettings& settings,
                  std::string& error)
{
    bool control = false;
    // A control key ends here whether its value fitted or not. Any other key goes on to the tests
    // below.
    if (ApplyControlSetting(key, value, settings.controls, control, error) || control)
        return error.empty();
    auto choice = [&](const char* a, const char* b, auto onA, auto onB) {
        if (value == a)
            onA();
        else if (value == b)
            onB();
        else
            error = key + " is \"" + a + "\" or \"" + b + "\", not \"" + Shown(value) + "\"";
        return error.empty();
    };
    if (key == "music" || key == "effects") {
        // The reference picks the field once, so that one check and one message serve both
        // volumes.
        int32_t& volume = key == "music" ? settings.music : settings.effects;
        if (!ParseVolume(value, volume)) {
            error = key + " is a volume from 0 to 100 in steps of 10, not \"" + Shown(value) + "\"";
            return false;
        }
        return true;
    }
    if (key == "look")
        return choice(
            "standard", "colour-blind", [&] { settings.look = Look::Standard; },
            [&] { settings.look = Look::ColourBlind; });
    if (key == "view")
        return choice(
            "1x", "2x", [&] { settings.view = View::Normal; },
            [&] { settings.view = View::Double; });
    if (key == "flashes")
        return choice(
            "on", "still", [&] { settings.stillFlashes = false; },
            [&] { settings.stillFlashes = true; });
    if (key == "board") {
        // An address never holds a control byte; one kept would neither reach the board
        // nor be read back the same (a carriage return is taken off a line).
        if (!PlainText(value)) {
            error = "board is an address without control characters, not \"" + Shown(value) + "\"";
            return false;
        }
        settings.board = value;
        return true;
    }
    if (key == "share") {
        if (!value.empty() && value != "yes" && value != "no") {
            error = "share is \"yes\", \"no\" or empty, not \"" + Shown(value) + "\"";
            return false;
        }
        settings.share = value;
        return true;
    }
    // ParseSettings recognises an unknown key by the first two words of this message. Reworded
    // here alone, a newer game's settings would be left out instead of kept.
    error = "unknown setting \"" + Shown(key) + "\"";
    return false;
}

// Lines are applied in order straight onto `settings`, so the later of two lines with the same key
// wins. A bad line adds a problem and reading goes on with the next.
void ParseSettings(const std::string& text, PlayerSettings& settings,
                   std::vector<std::string>& problems)
{
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines count too, so that the number in a problem matches the line an
        // editor shows.
        ++number;
        // getline splits at "\n" only. In a file with "\r\n" line ends, "share = yes" would
        // otherwise arrive with a "\r" after it and be refused.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        // The first "=" divides the line, so a value may hold more of them: "board = a=b" gives
        // the value "a=b".
        const size_t equals = trimmed.find('=');
        if (equals == std::string::npos) {
            problems.push_back(where + "\"" + Shown(trimmed) + "\" is no \"key = value\" line");
            continue;
        }
        const std::string key = Trim(trimmed.substr(0, equals));
        const std::string value = Trim(trimmed.substr(equals + 1));
        std::string error;
        if (ApplySetting(key, value, settings, error))
            continue;
        // An empty key ("= 5") and text with control bytes are left out rather than kept, as they
        // could not be written back as a line that reads the same.
        if (error.rfind("unknown setting", 0) == 0 && !key.empty() && PlainText(key) &&
            PlainText(value)) {
            // Perhaps a newer game's setting: kept for it, written back as it was.
            bool seen = false;
            // One entry is kept per key: a repeated key takes the later value but stays in its
            // first place.
            for (auto& kept : settings.unknown)
                if (kept.first == key) {
                    kept.second = value;
                    seen = true;
                }
            if (!seen)
                settings.unknown.emplace_back(key, value);
            problems.push_back(where + error + " (kept as it is)");
        } else {
            problems.push_back(where + error + "; left out");
        }
    }
}

// Writes lines that ParseSettings reads back into the same fields. Unknown settings come last, as
// plain lines without a mark, and are recognised as unknown again at the next reading.
std::string FormatSettings(const PlayerSettings& settings)
{
    std::string text = "# Vokra's settings, written by the game's settings screen.\n";
    for (const std::string& line : ControlLines(settings.controls))
        text += line + "\n";
    text += "music = " + std::to_string(settings.music) + "\n";
    text += "effects = " + std::to_string(settings.effects) + "\n";
    text += std::string("look = ") + LookName(settings.look) + "\n";
    text += std::string("view = ") + ViewName(settings.view) + "\n";
    text += std::string("flashes = ") + (settings.stillFlashes ? "still" : "on") + "\n";
    text += "board = " + settings.board + "\n";
    text += "share = " + settings.share + "\n";
    for (const auto& kept : settings.unknown)
        text += kept.first + " = " + kept.second + "\n";
    return text;
}

// All key lines come first, then all pad lines, each group in the order of the Control values.
// FormatSettings uses these lines for the settings file as well.
std::vector<std::string> ControlLines(const ControlMap& controls)
{
    std::vector<std::string> lines;
    for (int i = 0; i < ControlCount; ++i) {
        const Control c = static_cast<Control>(i);
        lines.push_back(std::string("key.") + ControlName(c) + " = " +
                        KeyListText(controls[c].keys));
    }
    for (int i = 0; i < ControlCount; ++i) {
        const Control c = static_cast<Control>(i);
        lines.push_back(std::string("pad.") + ControlName(c) + " = " +
                        PadListText(controls[c].pad));
    }
    return lines;
}

// Works on a map of its own and copies it out only after the last line passed, so a bad line
// leaves the caller's `controls` untouched. Controls that no line names get their defaults, not
// the caller's bindings.
bool ControlsFromLines(const std::vector<std::string>& lines, ControlMap& controls,
                       std::string& error)
{
    ControlMap map = DefaultControls();
    for (const std::string& line : lines) {
        const size_t equals = line.find('=');
        bool known = false;
        std::string why;
        // Without an "=" this takes the whole line, as substr accepts npos as a length. The test
        // for npos then stops before `equals + 1` is used, which would wrap round to 0.
        const std::string key = Trim(line.substr(0, equals));
        if (equals == std::string::npos ||
            !ApplyControlSetting(key, Trim(line.substr(equals + 1)), map, known, why)) {
            error = known ? why : "\"" + Shown(line) + "\" names no control";
            return false;
        }
    }
    controls = map;
    return true;
}
