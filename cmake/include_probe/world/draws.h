// A rule that draws and plays: the include check must refuse each of these.
#pragma once

#include "gfx/sprite.h"
#include "platform/video.h"
#include "sound/sound_clip.h"
#include "world/world.h"
