// The messages the window shell reacts to, from the window system or a key script.
#pragma once

#include <cstdint>

enum class EventType
{
    Quit,       // the window's close button: ends the program
    Activate,   // the application became active (focus gained, window shown)
    Deactivate, // the application lost focus or was minimised
    KeyDown,    // a key went down; `key` holds its key code (platform/keys.h)
    ToggleFullscreen,
};

struct Event
{
    EventType type = EventType::Quit;
    uint8_t key = 0;
};

class EventSource
{
public:
    virtual ~EventSource() = default;
    // Takes at most one event from the queue; false when it is empty.
    virtual bool PollEvent(Event& event) = 0;
    // Called once after every frame (the headless runner moves its clock and script).
    virtual void EndFrame() {}
};
