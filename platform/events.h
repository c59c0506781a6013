// The messages the window shell reacts to, from the window system or a key script.
#pragma once

#include <cstdint>

enum class EventType
{
    Quit,             // the window's close button: ends the program
    Activate,         // the application became active (focus gained, window shown)
    Deactivate,       // the application lost focus or was minimised
    KeyDown,          // a key went down; `key` holds its key code (platform/keys.h)
    ToggleFullscreen, // Alt+Enter
    PadButtonDown,    // a pad button went down; `button` holds its PadButton bit
    MouseMove,        // the pointer moved to (`x`, `y`) in frame pixels (800 x 600)
    MouseButtonDown,  // the left button went down at (`x`, `y`)
};

struct Event
{
    EventType type = EventType::Quit;
    uint8_t key = 0;
    uint16_t button = 0;
    int32_t x = 0;
    int32_t y = 0;
};
