// Placeholder until SDL input lands.
#include "platform/input_sdl.h"

std::unique_ptr<WindowInput> CreateSdlInput() { return nullptr; }
