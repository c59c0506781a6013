// The key script of a headless run: "FRAME down NAME" / "FRAME up NAME" lines, each
// taking effect at the start of its frame, before the keyboard is polled; "#" starts a
// comment. It is the key source and the message queue of the run, and moves the virtual
// clock on by the frame time after every frame.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/keys.h"

struct ScriptEvent
{
    int64_t frame = 0;
    bool down = false;
    uint8_t key = 0;
};

// Parses a key script; false with "line N: why" in `error` on the first bad line.
bool ParseKeyScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error);

class ScriptKeys final : public KeySource, public EventSource
{
public:
    ScriptKeys(std::vector<ScriptEvent> events, uint32_t frameMs);

    bool ReadKeys(uint8_t state[KeyCount]) override;
    bool PollEvent(Event& event) override;
    void EndFrame() override;

    // The application is activated once before the first frame, as when a window shows.
    void QueueActivation();

private:
    void ApplyDueEvents();

    std::vector<ScriptEvent> script;
    size_t next = 0;
    int64_t frame = 0;
    int64_t appliedFrame = -1;
    uint32_t frameMs;
    uint8_t down[KeyCount] = {};
    uint8_t tapped[KeyCount] = {};
    std::deque<Event> queue;
};
