// Keys and window messages from SDL: one object is both the key source (a snapshot by
// key position that remembers quick taps) and the message queue of the window shell.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/events.h"
#include "platform/keys.h"

class WindowInput : public KeySource, public EventSource
{
};

// Starts SDL's event queue itself (CreateSdlVideo starts the rest of the video
// subsystem); null when even that fails.
std::unique_ptr<WindowInput> CreateSdlInput();

// The key code (platform/keys.h) of an SDL scancode: the key at the same position on a
// PC keyboard; 0 for a key the game has no code for.
uint8_t KeyCodeFromScancode(int scancode);
