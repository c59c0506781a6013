// Writing recordings, in the lines keys_script.cpp reads and writes. The lines for a frame
// are chosen so that ScriptInput, reading them,
// hands the game the same events in the same order, the same keys held and pressed, the
// same pad and the same focus: a key that goes down again while held (the window
// system's key repeat) is written "up" then "down", which is how the script says
// "pressed once more".
#include "recording/recorder.h"

#include <cerrno>
#include <cstring>

#include "recording/keys_script.h"
#include "recording/recording.h"

namespace {

// More than a minute of play; written out early so that the buffer stays small.
constexpr size_t FlushAtBytes = size_t(1) << 20;

// A line's event in `frame`, its values still to be filled in.
ScriptEvent At(int64_t frame, ScriptAction action)
{
    ScriptEvent e;
    e.frame = frame;
    e.action = action;
    return e;
}

} // namespace

Recorder::~Recorder() = default;

bool Recorder::Open(const std::string& to, const std::string& dataPath, int64_t calendar,
                    std::string& error, std::optional<uint32_t> seed)
{
    std::string reason;
    if (!file.Create(to, reason)) {
        error = "cannot write the recording " + to + ": " + reason;
        return false;
    }
    path = to;
    pending = RecordingPreamble(dataPath, calendar, seed);
    // A disk already full says so here, and the game plays on unrecorded.
    Flush();
    return true;
}

void Recorder::OpenInMemory(const std::string& preamble)
{
    inMemory = true;
    pending = preamble;
}

std::string Recorder::TakeText()
{
    std::string text;
    text.swap(pending);
    return text;
}

void Recorder::Hold(int64_t frame, const InputFrame& in)
{
    if (in.pad.connected && !padConnected) {
        padConnected = true;
        Line(frame, ScriptAction::PadIn);
    }
    for (int k = 0; k < KeyCount; ++k)
        if (down[k] == 0 && in.keysDown[k] != 0)
            Key(frame, static_cast<uint8_t>(k), true);
    for (uint16_t bit = 1; bit != 0 && bit <= PadLastButton; bit = static_cast<uint16_t>(bit << 1))
        if ((padDown & bit) == 0 && (in.pad.down & bit) != 0)
            Button(frame, bit, true);
    if (in.pad.stickX != stickX || in.pad.stickY != stickY) {
        stickX = in.pad.stickX;
        stickY = in.pad.stickY;
        Stick(frame);
    }
}

void Recorder::Line(const ScriptEvent& e)
{
    if (stopped)
        return;
    pending += ScriptLine(e);
    pending += '\n';
    if (pending.size() >= FlushAtBytes && !inMemory)
        Flush();
}

void Recorder::Line(int64_t frame, ScriptAction action)
{
    Line(At(frame, action));
}

void Recorder::Reading(int64_t frame, ScriptAction action, int64_t value)
{
    ScriptEvent e = At(frame, action);
    e.value = value;
    Line(e);
}

void Recorder::Point(int64_t frame, ScriptAction action, int32_t x, int32_t y)
{
    ScriptEvent e = At(frame, action);
    e.x = x;
    e.y = y;
    Line(e);
}

void Recorder::Stick(int64_t frame)
{
    ScriptEvent e = At(frame, ScriptAction::Stick);
    e.stickX = stickX;
    e.stickY = stickY;
    Line(e);
}

void Recorder::BeginFrame(int64_t frame, uint32_t clock, int64_t calendar)
{
    Reading(frame, ScriptAction::Clock, clock);
    if (!haveCalendar || calendar != lastCalendar)
        Reading(frame, ScriptAction::Time, calendar);
    haveCalendar = true;
    lastCalendar = calendar;
}

void Recorder::Controls(int64_t frame, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        ScriptEvent e = At(frame, ScriptAction::Map);
        e.text = line;
        Line(e);
    }
}

void Recorder::Key(int64_t frame, uint8_t code, bool isDown)
{
    if (FindKey(code) == nullptr)
        return;
    ScriptEvent e = At(frame, isDown ? ScriptAction::Down : ScriptAction::Up);
    e.key = code;
    Line(e);
    down[code] = isDown ? KeyDownBit : 0;
}

void Recorder::Button(int64_t frame, uint16_t button, bool isDown)
{
    if (NameOfPadButton(button) == nullptr)
        return;
    ScriptEvent e = At(frame, isDown ? ScriptAction::Down : ScriptAction::Up);
    e.button = button;
    Line(e);
    padDown =
        isDown ? static_cast<uint16_t>(padDown | button) : static_cast<uint16_t>(padDown & ~button);
}

void Recorder::Input(int64_t frame, const InputFrame& in)
{
    if (in.pad.connected != padConnected) {
        padConnected = in.pad.connected;
        Line(frame, padConnected ? ScriptAction::PadIn : ScriptAction::PadOut);
    }
    for (size_t i = 0; i < in.events.size(); ++i) {
        const Event& e = in.events[i];
        switch (e.type) {
        case EventType::Activate:
            // The replay activates itself once before the first frame, as a window shows.
            if (!(frame == 0 && i == 0))
                Line(frame, ScriptAction::FocusIn);
            break;
        case EventType::Deactivate:
            Line(frame, ScriptAction::FocusOut);
            break;
        case EventType::KeyDown:
            if (down[e.key] != 0)
                Key(frame, e.key, false);
            Key(frame, e.key, true);
            break;
        case EventType::PadButtonDown:
            if ((padDown & e.button) != 0)
                Button(frame, e.button, false);
            Button(frame, e.button, true);
            break;
        case EventType::ToggleFullscreen:
            Line(frame, ScriptAction::Fullscreen);
            break;
        case EventType::MouseMove:
        case EventType::MouseButtonDown:
            Point(frame, e.type == EventType::MouseMove ? ScriptAction::Mouse : ScriptAction::Click,
                  e.x, e.y);
            break;
        case EventType::Quit:
            // The run ends where the shell takes it; Finish writes that frame.
            break;
        }
    }
    // Eight keys at a time are passed over while none of them is held (most frames).
    static_assert(KeyCount % 8 == 0, "keys in groups of eight");
    for (int first = 0; first < KeyCount; first += 8) {
        uint64_t held = 0;
        std::memcpy(&held, down + first, sizeof held);
        if (held == 0)
            continue;
        for (int k = first; k < first + 8; ++k)
            if (down[k] != 0 && in.keysDown[k] == 0)
                Key(frame, static_cast<uint8_t>(k), false);
    }
    for (uint16_t bit = 1; bit != 0 && bit <= PadLastButton; bit = static_cast<uint16_t>(bit << 1))
        if ((padDown & bit) != 0 && (in.pad.down & bit) == 0)
            Button(frame, bit, false);
    if (in.pad.stickX != stickX || in.pad.stickY != stickY) {
        stickX = in.pad.stickX;
        stickY = in.pad.stickY;
        Stick(frame);
    }
}

void Recorder::Flush()
{
    if (!file.IsOpen() || stopped || pending.empty())
        return;
    if (!file.Write(pending) || !file.Flush()) {
        // A full disk must not end the game: it plays on, unrecorded from here.
        std::fprintf(stderr, "vokra: recording stopped: cannot write %s: %s; play goes on\n",
                     path.c_str(), file.LastError().c_str());
        stopped = true;
    }
    pending.clear();
}

void Recorder::Finish(int64_t frames)
{
    Line(frames, ScriptAction::Quit);
    Flush();
    if (file.IsOpen() && !file.Close() && !stopped)
        std::fprintf(stderr, "vokra: recording stopped: cannot write %s: %s\n", path.c_str(),
                     file.LastError().c_str());
}

void RecordingInput::Read(InputFrame& in)
{
    source.Read(in);
    recorder.Input(frame++, in);
}
