// The native game's backends: a window, input and sound on SDL from the window module
// (loaded when the first window opens, platform/window_module.h), the world board over
// libcurl.
#include "app/backends.h"

#include "platform/audio.h"
#include "platform/board_link.h"
#include "platform/input.h"
#include "platform/video.h"
#include "platform/window_module.h"

#include <cstdio>

namespace {

// The module's backends, or null after one line that says why there is no window.
const WindowBackends* Window(const char* without)
{
    std::string error;
    const WindowBackends* window = OpenWindowModule(error);
    if (window == nullptr)
        std::fprintf(stderr, "vokra: %s: %s\n", without, error.c_str());
    return window;
}

std::unique_ptr<Video> WindowVideo(const VideoOptions& options)
{
    const WindowBackends* window = Window("no window");
    return window != nullptr ? window->video(options) : nullptr;
}

std::unique_ptr<InputSource> WindowInput(const Video* display)
{
    const WindowBackends* window = Window("no window input");
    return window != nullptr ? window->input(display) : nullptr;
}

std::unique_ptr<Audio> WindowAudio()
{
    const WindowBackends* window = Window("no sound");
    return window != nullptr ? window->audio() : CreateSilentAudio();
}

} // namespace

const Backends& ProgramBackends()
{
    static const Backends native{WindowVideo, WindowInput, WindowAudio, CreateCurlBoardLink};
    return native;
}
