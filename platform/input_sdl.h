// Keys and window messages from SDL: one object is both the key source (a snapshot by
// key position that remembers quick taps) and the message queue of the window shell.
#pragma once

#include <memory>

#include "platform/events.h"
#include "platform/keys.h"

class WindowInput : public KeySource, public EventSource
{
};

// Needs the SDL video subsystem, which CreateSdlVideo starts.
std::unique_ptr<WindowInput> CreateSdlInput();
