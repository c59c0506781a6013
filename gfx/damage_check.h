// VOKRA_DAMAGE_CHECK=1: a debugging aid that proves the damage of every frame. It keeps
// its own copy of what the window shows (each frame's damaged rectangles laid over the
// one before), draws every frame once more from nothing, and reports on stderr each
// frame whose window picture differs from that whole frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/surface.h"

class ScreenDevice;

class DamageCheck
{
public:
    // Whether the environment asks for the check.
    static bool Wanted();

    // Call after a frame is drawn and before it is presented. `drawWhole` draws the same
    // frame into the back buffer from nothing, changing no state of the game, and says
    // whether it wrote every pixel with opaque pictures (then what the buffer held counts
    // for nothing; otherwise the pixels it left are the frame's). The back buffer and the
    // damage are as before afterwards. Returns the pixels that differ.
    int64_t Verify(ScreenDevice& screen, const std::function<bool()>& drawWhole, int64_t frame);
    int64_t FaultyFrames() const { return faultyFrames; }

private:
    std::unique_ptr<Surface> shown; // what the window shows
    std::unique_ptr<Surface> drawn; // the frame as drawn, kept while the whole one is made
    int64_t faultyFrames = 0;
};
