// The game reaching into a backend's folder instead of its interface at platform/'s root.
#pragma once

#include "platform/sdl/input_sdl.h"
#include "world/draws.h"
