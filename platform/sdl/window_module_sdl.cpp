// The SDL layer's entry point when it is loaded as the window module (vokra-sdl.so).
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/video.h"
#include "platform/window_module.h"

namespace {

constexpr WindowBackends SdlBackends{CreateSdlVideo, CreateSdlInput, CreateSdlAudio};

} // namespace

extern "C" __attribute__((visibility("default"))) const WindowBackends* VokraWindowBackends()
{
    return &SdlBackends;
}
