// The devices and the board line a program of the game opens beyond its headless parts,
// as its build picks them: the native game's SDL window and libcurl
// (app/backends_native.cpp), the Node runner's none (app/backends_node.cpp). Each backend
// keeps its own factory; the choice is made here, once per program, not by a backend
// standing in under another's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class Audio;
class BoardLink;
class InputSource;
class Video;
struct VideoOptions;

struct Backends
{
    // The window; null when none can be opened (the caller says so and stops).
    std::unique_ptr<Video> (*windowVideo)(const VideoOptions& options);
    // The window's input; null when its event queue cannot start.
    std::unique_ptr<InputSource> (*windowInput)(const Video* display);
    // Sound beside a window (silent where there is no device).
    std::unique_ptr<Audio> (*windowAudio)();
    // The line to a world board (one that never connects where the program has none).
    std::unique_ptr<BoardLink> (*boardLink)(uint32_t connectMs, uint32_t totalMs, size_t replyCap);
};

// This program's backends.
const Backends& ProgramBackends();
