// Placeholder until the SDL display lands.
#include <SDL.h>

#include "platform/video.h"

std::unique_ptr<Video> CreateSdlVideo(const VideoOptions&) { return nullptr; }
