// The headless runner under Node has no window, keyboard or sound device: a windowed
// start reports that there is no display, as on a machine without one.
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/video.h"

std::unique_ptr<Video> CreateSdlVideo(const VideoOptions&)
{
    return nullptr;
}

std::unique_ptr<InputSource> CreateSdlInput(const Video*)
{
    return nullptr;
}

std::unique_ptr<Audio> CreateSdlAudio()
{
    return CreateSilentAudio();
}
