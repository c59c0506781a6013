// Parsing and replaying key scripts.
#include "platform/keys_script.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>

namespace {

// Turns the text of a key script into events ordered by frame, then plays them back one frame per
// call. ParseKeyScript goes line by line and stops at the first bad one. ScriptInput relies on the
// order of that list, since Read walks it once with an index that never goes back. Held keys, held
// buttons and the stick carry over between calls, while presses are gathered afresh for each
// frame.
bool AllDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// A stick position: a whole number from -32768 to 32767.
bool ParseAxis(const std::string& text, int16_t& value)
{
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    // At most five digits keeps std::stol from overflowing; the range check below then turns down
    // what still does not fit, such as -32769.
    if (!AllDigits(digits) || digits.size() > 5)
        return false;
    const long v = (negative ? -1 : 1) * std::stol(digits);
    if (v < -32768 || v > 32767)
        return false;
    value = static_cast<int16_t>(v);
    return true;
}

std::string Trimmed(const std::string& text)
{
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return "";
    const size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

} // namespace

// Events are appended as lines are read, so after a false return `events` still holds those from
// before the bad line.
bool ParseKeyScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Trimmed strips only blanks and tabs, so the carriage return of a Windows line end would
        // otherwise stay in the key name.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        std::istringstream fields(line.substr(start));
        std::string frameText, action;
        fields >> frameText >> action;
        std::string rest;
        // Takes the whole remainder, because names such as "Keypad 4" contain a blank.
        std::getline(fields, rest);
        rest = Trimmed(rest);

        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (!AllDigits(frameText) || frameText.size() > 12) {
            error = where + "expected a frame number, got \"" + frameText + "\"";
            return false;
        }
        ScriptEvent e;
        e.frame = std::stoll(frameText);
        if (action == "stick") {
            std::istringstream axes(rest);
            std::string x, y, extra;
            axes >> x >> y >> extra;
            if (!ParseAxis(x, e.stickX) || !ParseAxis(y, e.stickY) || !extra.empty()) {
                error = where + "expected a stick position X Y, each from -32768 to 32767, got \"" +
                        rest + "\"";
                return false;
            }
            e.action = ScriptAction::Stick;
        } else if (action == "down" || action == "up") {
            e.action = action == "down" ? ScriptAction::Down : ScriptAction::Up;
            e.key = KeyCodeFromName(rest);
            // The pad is asked only when no key has the name, so an accepted event has just one of
            // the two set.
            e.button = e.key == 0 ? PadButtonFromName(rest) : 0;
            if (e.key == 0 && e.button == 0) {
                error = where + "unknown key \"" + rest + "\"";
                return false;
            }
        } else {
            error = where + "expected \"down\", \"up\" or \"stick\", got \"" + action + "\"";
            return false;
        }
        events.push_back(e);
    }
    // Lines may come in any frame order. The sort is stable so that a down and an up in the same
    // frame keep their script order.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

ScriptInput::ScriptInput(std::vector<ScriptEvent> events) : script(std::move(events))
{
    // Looks in `script`, as `events` has already been moved from.
    hasPad = std::any_of(script.begin(), script.end(), [](const ScriptEvent& e) {
        return e.button != 0 || e.action == ScriptAction::Stick;
    });
}

void ScriptInput::Read(InputFrame& in)
{
    in.events.clear();
    // The application is activated once before the first frame, as when a window shows.
    if (frame == 0)
        in.events.push_back(Event{EventType::Activate});
    in.keysReadable = true;
    std::memset(in.keysPressed, 0, sizeof in.keysPressed);
    pad.pressed = 0;
    pad.connected = hasPad;
    // A key that goes down and up within frame 10 ends with keysDown 0, but keysPressed 0x80 and a
    // KeyDown event still report the tap.
    for (; next < script.size() && script[next].frame <= frame; ++next) {
        const ScriptEvent& e = script[next];
        switch (e.action) {
        case ScriptAction::Down:
            if (e.key != 0) {
                // A repeated down without an up between sends no second event, though it marks the
                // key as pressed again.
                if (!down[e.key])
                    in.events.push_back(Event{EventType::KeyDown, e.key});
                down[e.key] = KeyDownBit;
                in.keysPressed[e.key] = KeyDownBit;
            } else {
                if ((pad.down & e.button) == 0)
                    in.events.push_back(Event{EventType::PadButtonDown, 0, e.button});
                pad.down |= e.button;
                pad.pressed |= e.button;
            }
            break;
        case ScriptAction::Up:
            if (e.key != 0)
                down[e.key] = 0;
            else
                pad.down &= static_cast<uint16_t>(~e.button);
            break;
        case ScriptAction::Stick:
            pad.stickX = e.stickX;
            pad.stickY = e.stickY;
            break;
        }
    }
    std::memcpy(in.keysDown, down, sizeof down);
    in.pad = pad;
    ++frame;
}
