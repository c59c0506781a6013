// Placeholder until SDL_mixer output lands.
#include "platform/audio.h"

std::unique_ptr<Audio> CreateSdlAudio() { return CreateSilentAudio(); }
