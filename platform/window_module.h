// The window, its input and its sound as the native game opens them. The SDL layer
// (platform/sdl/ and platform/x11/, on SDL2 and X11) is built as a module of its own,
// vokra-sdl.so, that the game loads when its first window opens: a headless run,
// --verify and --help never map SDL and the fifty libraries it brings. The module takes
// the rest of the game's code from the executable, which exports it.
#pragma once

#include <memory>
#include <string>

class Audio;
class InputSource;
class Video;
struct VideoOptions;

struct WindowBackends
{
    std::unique_ptr<Video> (*video)(const VideoOptions& options);
    std::unique_ptr<InputSource> (*input)(const Video* display);
    std::unique_ptr<Audio> (*audio)();
};

// The module's entry point, a C function of this name (platform/sdl/window_module_sdl.cpp).
extern "C" const WindowBackends* VokraWindowBackends();
constexpr const char* WindowModuleEntry = "VokraWindowBackends";
// The module's file name; it stands beside the executable in a build tree.
constexpr const char* WindowModuleFile = "vokra-sdl.so";

// The module's backends, found beside the executable or where it is installed from
// there; null with a one-line reason in `error`. The module stays loaded once opened.
const WindowBackends* OpenWindowModule(std::string& error);
