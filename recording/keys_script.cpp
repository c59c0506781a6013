// Parsing and replaying key scripts and recordings.
#include "recording/keys_script.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/clock.h"

namespace {

// The recorder writes a clock line in every frame; a jump of more than this many frames
// is a damaged frame number, and replaying up to it would run for hours.
constexpr int64_t MaxRecordingGap = 1000000;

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
    if (!AllDigits(digits) || digits.size() > 5)
        return false;
    const long v = (negative ? -1 : 1) * std::stol(digits);
    if (v < -32768 || v > 32767)
        return false;
    value = static_cast<int16_t>(v);
    return true;
}

// A pointer position in frame pixels: -1 (off the frame) up to 99999.
bool ParsePixel(const std::string& text, int32_t& value)
{
    if (text == "-1") {
        value = -1;
        return true;
    }
    if (!AllDigits(text) || text.size() > 5)
        return false;
    value = static_cast<int32_t>(std::stol(text));
    return true;
}

// A whole number of at most `digits` ASCII digits and at most `max`.
bool ParseNumber(const std::string& text, size_t digits, uint64_t max, uint64_t& value)
{
    if (!AllDigits(text) || text.size() > digits)
        return false;
    value = std::stoull(text);
    return value <= max;
}

// The next word of `text` from `at` on, as a stream's `>>` reads one (words part at the
// C locale's white space); `at` moves past it. A string stream for every line cost a
// long recording's replay a tenth of its CPU in setting up its locale.
std::string NextWord(const std::string& text, size_t& at)
{
    constexpr const char* space = " \t\n\v\f\r";
    const size_t start = std::min(text.find_first_not_of(space, at), text.size());
    at = std::min(text.find_first_of(space, start), text.size());
    return text.substr(start, at - start);
}

// `text` without the spaces and tabs at either end.
std::string_view TrimmedView(std::string_view text)
{
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return {};
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

std::string Trimmed(const std::string& text)
{
    return std::string(TrimmedView(text));
}

// Text from the file as a message shows it: at most 80 characters, and every byte that is
// no printable ASCII as \xNN, so that neither a huge line nor escape sequences or NUL
// bytes reach the terminal.
std::string Shown(const std::string& text)
{
    constexpr size_t MaxShown = 80;
    std::string shown;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        char escaped[8];
        if (byte >= 0x20 && byte < 0x7f && byte != '\\')
            escaped[0] = c, escaped[1] = '\0';
        else
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
        if (shown.size() + std::strlen(escaped) > MaxShown) {
            shown += "...";
            break;
        }
        shown += escaped;
    }
    return shown;
}

// One "FRAME WORD ..." line; false with the reason in `error`.
bool ParseLine(const std::string& line, ScriptEvent& e, std::string& error)
{
    size_t at = 0;
    const std::string frameText = NextWord(line, at);
    const std::string action = NextWord(line, at);
    // The rest of the line after the action, without its surrounding blanks.
    const std::string rest = Trimmed(line.substr(at, line.find('\n', at) - at));

    if (!AllDigits(frameText) || frameText.size() > 12) {
        error = "expected a frame number, got \"" + Shown(frameText) + "\"";
        return false;
    }
    e.frame = std::stoll(frameText);
    auto nothingMore = [&]() {
        if (rest.empty())
            return true;
        error = "unexpected \"" + Shown(rest) + "\" after \"" + Shown(action) + "\"";
        return false;
    };
    // A clock or calendar reading: a whole number of at most `digits` digits up to `max`.
    auto reading = [&](ScriptAction kind, size_t digits, uint64_t max, const char* expected) {
        e.action = kind;
        uint64_t n = 0;
        if (!ParseNumber(rest, digits, max, n)) {
            error = std::string("expected ") + expected + ", got \"" + Shown(rest) + "\"";
            return false;
        }
        e.value = static_cast<int64_t>(n);
        return true;
    };
    if (action == "stick") {
        size_t axis = 0;
        const std::string x = NextWord(rest, axis);
        const std::string y = NextWord(rest, axis);
        const std::string extra = NextWord(rest, axis);
        if (!ParseAxis(x, e.stickX) || !ParseAxis(y, e.stickY) || !extra.empty()) {
            error = "expected a stick position X Y, each from -32768 to 32767, got \"" +
                    Shown(rest) + "\"";
            return false;
        }
        e.action = ScriptAction::Stick;
    } else if (action == "down" || action == "up") {
        e.action = action == "down" ? ScriptAction::Down : ScriptAction::Up;
        e.key = KeyCodeFromName(rest);
        e.button = e.key == 0 ? PadButtonFromName(rest) : 0;
        if (e.key == 0 && e.button == 0) {
            error = "unknown key \"" + Shown(rest) + "\"";
            return false;
        }
    } else if (action == "clock") {
        if (!reading(ScriptAction::Clock, 10, 0xFFFFFFFFull,
                     "a clock reading from 0 to 4294967295 ms"))
            return false;
    } else if (action == "time") {
        if (!reading(ScriptAction::Time, 18, 999999999999999999ull, "a calendar time in seconds"))
            return false;
    } else if (action == "focus") {
        if (rest != "out" && rest != "in") {
            error = "expected \"focus out\" or \"focus in\", got \"focus " + Shown(rest) + "\"";
            return false;
        }
        e.action = rest == "out" ? ScriptAction::FocusOut : ScriptAction::FocusIn;
    } else if (action == "mouse" || action == "click") {
        size_t pixel = 0;
        const std::string x = NextWord(rest, pixel);
        const std::string y = NextWord(rest, pixel);
        const std::string extra = NextWord(rest, pixel);
        if (!ParsePixel(x, e.x) || !ParsePixel(y, e.y) || !extra.empty()) {
            error = "expected a pointer position X Y in frame pixels, got \"" + Shown(rest) + "\"";
            return false;
        }
        e.action = action == "mouse" ? ScriptAction::Mouse : ScriptAction::Click;
    } else if (action == "pad") {
        if (rest != "in" && rest != "out") {
            error = "expected \"pad in\" or \"pad out\", got \"pad " + Shown(rest) + "\"";
            return false;
        }
        e.action = rest == "in" ? ScriptAction::PadIn : ScriptAction::PadOut;
    } else if (action == "fullscreen") {
        e.action = ScriptAction::Fullscreen;
        return nothingMore();
    } else if (action == "map") {
        // The settings line itself is read by the game, which knows the controls.
        if (rest.find('=') == std::string::npos || rest.size() > 200) {
            error = "expected \"map KEY = VALUE\", got \"map " + Shown(rest) + "\"";
            return false;
        }
        e.action = ScriptAction::Map;
        e.text = rest;
    } else if (action == "quit") {
        e.action = ScriptAction::Quit;
        return nothingMore();
    } else {
        error = "expected \"down\", \"up\", \"stick\", \"clock\", \"time\", \"focus\", "
                "\"fullscreen\", \"mouse\", \"click\", \"pad\", \"map\" or \"quit\", got \"" +
                Shown(action) + "\"";
        return false;
    }
    return true;
}

// A recording's comments on where it was made.
constexpr const char* VersionComment = "version ";
constexpr const char* DataComment = "data crc32 ";
constexpr const char* DateComment = "date ";

// What a recording's comment says about its origin and, for one game alone, its start.
void ReadOriginComment(std::string_view comment, KeyScript& script)
{
    const std::string_view text = TrimmedView(comment.substr(1));
    // Most comments are notes of the player's: a first letter no tag starts with ends the
    // look at them.
    auto take = [&](std::string_view prefix, std::string& out) {
        if (text.empty() || text[0] != prefix[0])
            return;
        if (text.substr(0, prefix.size()) == prefix && out.empty())
            out = std::string(TrimmedView(text.substr(prefix.size())));
    };
    take(VersionComment, script.version);
    take(DataComment, script.dataCrc32);
    take(DateComment, script.date);
    take("level crc32 ", script.levelCrc32);
    take("seed ", script.seed);
    take("steering ", script.steering);
    // The name stands in quotes: it may end in a space.
    const std::string_view nameTag = "name \"";
    if (!text.empty() && text[0] == nameTag[0] && text.substr(0, nameTag.size()) == nameTag &&
        text.size() > nameTag.size() && text.back() == '"' && !script.game) {
        script.game = true;
        script.name = std::string(text.substr(nameTag.size(), text.size() - nameTag.size() - 1));
    }
}

// The name a Down or Up line gives its key or pad button; null when it has none.
const char* PressedName(const ScriptEvent& e)
{
    if (e.key != 0) {
        const KeyInfo* info = FindKey(e.key);
        return info != nullptr ? info->name : nullptr;
    }
    return NameOfPadButton(e.button);
}

std::string Pair(const char* word, int64_t a, int64_t b)
{
    return std::string(word) + std::to_string(a) + " " + std::to_string(b);
}

std::string ClockError(uint32_t now, uint32_t last, int lastLine)
{
    // Forward across 2^32 is a wrap; anything else smaller is a step back in time.
    const bool wraps = now - last < 0x80000000u;
    return "the clock " + std::string(wraps ? "wraps" : "goes backwards") + " from " +
           std::to_string(last) + " to " + std::to_string(now) + " ms (line " +
           std::to_string(lastLine) + ")";
}

// Whether a recording's next line fits after the lines before it: "" or the reason.
std::string OutOfPlace(const ScriptEvent& e, const ScriptEvent* before, const ScriptEvent* clock)
{
    if (before != nullptr && e.frame < before->frame)
        return "frame " + std::to_string(e.frame) + " comes after frame " +
               std::to_string(before->frame) + " (line " + std::to_string(before->line) +
               "); a recording is in frame order";
    const int64_t from = before != nullptr ? before->frame : 0;
    if (e.frame - from > MaxRecordingGap)
        return "frame " + std::to_string(e.frame) + " lies far beyond the run (the line before " +
               "is in frame " + std::to_string(from) + ")";
    if (e.action == ScriptAction::Clock && clock != nullptr && e.value < clock->value)
        return ClockError(static_cast<uint32_t>(e.value), static_cast<uint32_t>(clock->value),
                          clock->line);
    return "";
}

} // namespace

KeyScriptReader::KeyScriptReader(KeyScript& into) : script(into)
{
    script = KeyScript{};
}

bool KeyScriptReader::Feed(const char* data, size_t size, std::string& error)
{
    size_t at = 0;
    while (at < size && !failed) {
        const void* found = std::memchr(data + at, '\n', size - at);
        const size_t end = found != nullptr ? size_t(static_cast<const char*>(found) - data) : size;
        // A line longer than any the game writes is damage; only its start is kept.
        const size_t room = MaxLineBytes - std::min(partial.size(), MaxLineBytes);
        partial.append(data + at, std::min(end - at, room));
        if (end - at > room)
            overlong = true;
        if (found == nullptr)
            break;
        Line(error);
        at = end + 1;
    }
    return !failed;
}

void KeyScriptReader::Line(std::string& error)
{
    ++lineCount;
    whole.swap(partial);
    partial.clear();
    const bool tooLong = overlong;
    overlong = false;
    if (!whole.empty() && whole.back() == '\r')
        whole.pop_back();
    if (done)
        return;
    // Most lines of a long recording are comments: they are looked at in place.
    const std::string_view text = TrimmedView(whole);
    const int lineNumber = lineCount;
    if (lineNumber == 1 && text.substr(0, 15) == "vokra-recording") {
        if (text != RecordingHeader) {
            error = "line 1: \"" + Shown(std::string(text)) +
                    "\" is a recording format this game does not read (it reads \"" +
                    RecordingHeader + "\")";
            failed = true;
            return;
        }
        script.recording = true;
        return;
    }
    if (text.empty())
        return;
    // Damage is left out only on the last line that holds anything: a line after it
    // makes it an error after all.
    if (!deferred.empty()) {
        error = deferred;
        failed = true;
        return;
    }
    if (text[0] == '#') {
        if (script.recording)
            ReadOriginComment(text, script);
        return;
    }
    const std::string line(text);
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    ScriptEvent e;
    e.line = lineNumber;
    std::string why;
    if (tooLong) {
        why =
            "longer than " + std::to_string(MaxLineBytes) + " characters: \"" + Shown(line) + "\"";
    } else if (ParseLine(line, e, why) && script.recording) {
        if (quitIndex >= 0) {
            const ScriptEvent& quit = script.events[static_cast<size_t>(quitIndex)];
            script.warning = where + "frame " + std::to_string(e.frame) +
                             " lies beyond the end of the run (the quit in frame " +
                             std::to_string(quit.frame) + ", line " + std::to_string(quit.line) +
                             "); it and what follows left out";
            done = true;
            return;
        }
        why =
            OutOfPlace(e, script.events.empty() ? nullptr : &script.events.back(),
                       clockIndex < 0 ? nullptr : &script.events[static_cast<size_t>(clockIndex)]);
    }
    if (!why.empty()) {
        if (script.recording) {
            deferred = where + why;
            return;
        }
        error = where + why;
        failed = true;
        return;
    }
    if (e.action == ScriptAction::Clock)
        clockIndex = static_cast<int>(script.events.size());
    if (e.action == ScriptAction::Quit && quitIndex < 0)
        quitIndex = static_cast<int>(script.events.size());
    script.events.push_back(e);
}

bool KeyScriptReader::Finish(std::string& error)
{
    if (failed)
        return false;
    // The recorder ends every line; a file that ends inside one was cut off there.
    if (!partial.empty() || overlong) {
        const std::string last = Trimmed(partial);
        const bool content = overlong || (!last.empty() && last[0] != '#');
        if (script.recording && content && !done && deferred.empty() && lineCount >= 1) {
            ++lineCount;
            partial.clear();
            overlong = false;
            script.warning = "line " + std::to_string(lineCount) +
                             ": cut off (the file ends inside it); left out";
            done = true;
        } else {
            Line(error);
            if (failed)
                return false;
        }
    }
    if (!deferred.empty() && !done) {
        script.warning = deferred + "; left out";
        done = true;
    }

    if (!script.recording) {
        std::stable_sort(
            script.events.begin(), script.events.end(),
            [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
        // Clocks in a hand-written script are checked in the order they take effect.
        const ScriptEvent* last = nullptr;
        for (const ScriptEvent& e : script.events) {
            if (e.action != ScriptAction::Clock)
                continue;
            if (last != nullptr && e.value < last->value) {
                error = "line " + std::to_string(e.line) + ": " +
                        ClockError(static_cast<uint32_t>(e.value),
                                   static_cast<uint32_t>(last->value), last->line);
                return false;
            }
            last = &e;
        }
        return true;
    }

    if (script.events.empty()) {
        error = "line " + std::to_string(lineCount) + ": the recording ends before its first frame";
        return false;
    }
    if (quitIndex >= 0) {
        script.frames = script.events[static_cast<size_t>(quitIndex)].frame;
    } else {
        script.frames = script.events.back().frame + 1;
        if (script.warning.empty())
            script.warning = "line " + std::to_string(lineCount) +
                             ": the recording ends without a quit line (cut off?); the " +
                             std::to_string(script.frames) + " frames it holds replay";
    }
    return true;
}

bool ParseKeyScript(const std::string& text, KeyScript& script, std::string& error)
{
    KeyScriptReader reader(script);
    return reader.Feed(text.data(), text.size(), error) && reader.Finish(error);
}

std::string ScriptLine(const ScriptEvent& e)
{
    std::string text;
    switch (e.action) {
    case ScriptAction::Down:
    case ScriptAction::Up: {
        const char* name = PressedName(e);
        if (name == nullptr)
            return "";
        text = std::string(e.action == ScriptAction::Down ? "down " : "up ") + name;
        break;
    }
    case ScriptAction::Stick:
        text = Pair("stick ", e.stickX, e.stickY);
        break;
    case ScriptAction::Clock:
        text = "clock " + std::to_string(e.value);
        break;
    case ScriptAction::Time:
        text = "time " + std::to_string(e.value);
        break;
    case ScriptAction::FocusOut:
        text = "focus out";
        break;
    case ScriptAction::FocusIn:
        text = "focus in";
        break;
    case ScriptAction::Fullscreen:
        text = "fullscreen";
        break;
    case ScriptAction::Mouse:
        text = Pair("mouse ", e.x, e.y);
        break;
    case ScriptAction::Click:
        text = Pair("click ", e.x, e.y);
        break;
    case ScriptAction::PadIn:
        text = "pad in";
        break;
    case ScriptAction::PadOut:
        text = "pad out";
        break;
    case ScriptAction::Quit:
        text = "quit";
        break;
    case ScriptAction::Map:
        text = "map " + e.text;
        break;
    }
    return std::to_string(e.frame) + " " + text;
}

std::string RecordingHead(const std::string& version, const std::string& dataCrc32,
                          const std::string& date)
{
    return std::string(RecordingHeader) + "\n# " + VersionComment + version + "\n# " + DataComment +
           dataCrc32 + "\n# " + DateComment + date + "\n";
}

bool ParseKeyScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error)
{
    KeyScript script;
    if (!ParseKeyScript(text, script, error))
        return false;
    events = std::move(script.events);
    return true;
}

ScriptInput::ScriptInput(std::vector<ScriptEvent> events) : script(std::move(events))
{
    position.hasPad = std::any_of(script.begin(), script.end(), [](const ScriptEvent& e) {
        return e.button != 0 || e.action == ScriptAction::Stick;
    });
    padPlugged = std::any_of(script.begin(), script.end(), [](const ScriptEvent& e) {
        return e.action == ScriptAction::PadIn || e.action == ScriptAction::PadOut;
    });
    // A script that says when the pad comes starts without one.
    if (padPlugged)
        position.hasPad = false;
}

void ScriptInput::Read(InputFrame& in)
{
    ReadAt(position, in);
}

bool ScriptInput::Peek(InputFrame& in) const
{
    Position at = position;
    ReadAt(at, in);
    return true;
}

void ScriptInput::ReadAt(Position& at, InputFrame& in) const
{
    in.events.clear();
    in.controlLines.clear();
    // The application is activated once before the first frame, as when a window shows.
    if (at.frame == 0)
        in.events.push_back(Event{EventType::Activate});
    std::memset(in.keysPressed, 0, sizeof in.keysPressed);
    at.pad.pressed = 0;
    at.pad.connected = at.hasPad;
    for (; at.next < script.size() && script[at.next].frame <= at.frame; ++at.next) {
        const ScriptEvent& e = script[at.next];
        switch (e.action) {
        case ScriptAction::Down:
            if (e.key != 0) {
                if (!at.down[e.key])
                    in.events.push_back(Event{EventType::KeyDown, e.key});
                at.down[e.key] = KeyDownBit;
                in.keysPressed[e.key] = KeyDownBit;
            } else {
                if ((at.pad.down & e.button) == 0)
                    in.events.push_back(Event{EventType::PadButtonDown, 0, e.button});
                at.pad.down |= e.button;
                at.pad.pressed |= e.button;
            }
            break;
        case ScriptAction::Up:
            if (e.key != 0)
                at.down[e.key] = 0;
            else
                at.pad.down &= static_cast<uint16_t>(~e.button);
            break;
        case ScriptAction::Stick:
            at.pad.stickX = e.stickX;
            at.pad.stickY = e.stickY;
            break;
        case ScriptAction::FocusOut:
        case ScriptAction::FocusIn:
            at.focused = e.action == ScriptAction::FocusIn;
            in.events.push_back(Event{at.focused ? EventType::Activate : EventType::Deactivate});
            break;
        case ScriptAction::Fullscreen:
            in.events.push_back(Event{EventType::ToggleFullscreen});
            break;
        case ScriptAction::Mouse:
        case ScriptAction::Click: {
            Event pointer{e.action == ScriptAction::Mouse ? EventType::MouseMove
                                                          : EventType::MouseButtonDown};
            pointer.x = e.x;
            pointer.y = e.y;
            in.events.push_back(pointer);
            break;
        }
        case ScriptAction::PadIn:
        case ScriptAction::PadOut:
            at.hasPad = e.action == ScriptAction::PadIn;
            at.pad.connected = at.hasPad;
            break;
        case ScriptAction::Quit:
            in.events.push_back(Event{EventType::Quit});
            break;
        case ScriptAction::Map:
            in.controlLines.push_back(e.text);
            break;
        case ScriptAction::Clock:
        case ScriptAction::Time:
            break;
        }
    }
    // Like a window in the background: its keys do not reach the game.
    in.keysReadable = at.focused;
    std::memcpy(in.keysDown, at.down, sizeof at.down);
    in.pad = at.pad;
    ++at.frame;
}

ScriptClock::ScriptClock(const std::vector<ScriptEvent>& events)
{
    for (const ScriptEvent& e : events)
        if (e.action == ScriptAction::Clock || e.action == ScriptAction::Time)
            readings.push_back(e);
}

void ScriptClock::Apply(int64_t frame, Clock& clock)
{
    for (; next < readings.size() && readings[next].frame <= frame; ++next) {
        const ScriptEvent& e = readings[next];
        if (e.action == ScriptAction::Clock)
            clock.SetVirtual(static_cast<uint32_t>(e.value));
        else
            clock.SetVirtualCalendar(e.value);
    }
}
