// The window shell: the message loop that runs one frame after every message or idle
// pass, activation handling (pause, rebuilt pictures, no burst of ticks), the menu, and
// the orderly set-up and shut-down of the game's objects.
#pragma once

#include <cstdint>
#include <string>

#include "platform/events.h"

class Video;
class KeySource;
class EventSource;

struct ShellPlatform
{
    Video* video = nullptr;
    KeySource* keys = nullptr;
    EventSource* events = nullptr;
};

struct ShellOptions
{
    int64_t maxFrames = -1; // end after this many frames; -1 runs until quit
    std::string screenshot; // write the last presented frame here at exit
};

// Runs the game until it is ended; returns the process exit status.
int RunGame(const ShellPlatform& platform, const ShellOptions& options);

// Reacts to one event: activation, the full-screen toggle, Escape, F10 and the menu.
void MainWindowProc(const Event& event);
// The activation handling: pause or resume, and rebuild every picture on resume.
void ActivateApp(bool active);
