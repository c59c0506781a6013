// The key script of a headless run, read as the run's input source. Lines:
//   FRAME down NAME    a key ("Left", "A", "Keypad 4", ...) or pad button ("Pad A") goes down
//   FRAME up NAME      ... and up again
//   FRAME stick X Y    the pad's left stick moves to X, Y (each -32768..32767)
// "#" starts a comment. Each line takes effect at the start of its frame; a script that
// names the pad has a pad plugged in from the first frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input.h"

enum class ScriptAction
{
    Down,
    Up,
    Stick,
};

struct ScriptEvent
{
    int64_t frame = 0;
    ScriptAction action = ScriptAction::Down;
    uint8_t key = 0;     // Down/Up of a key
    uint16_t button = 0; // Down/Up of a pad button (then `key` is 0)
    int16_t stickX = 0;  // Stick
    int16_t stickY = 0;
};

// Parses a key script; false with "line N: why" in `error` on the first bad line.
bool ParseKeyScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error);

class ScriptInput final : public InputSource
{
public:
    explicit ScriptInput(std::vector<ScriptEvent> events);

    // Every call is the next frame, the first one frame 0.
    void Read(InputFrame& frame) override;

private:
    std::vector<ScriptEvent> script;
    size_t next = 0;
    int64_t frame = 0;
    bool hasPad = false;
    uint8_t down[KeyCount] = {};
    PadState pad;
};
