// The input seam: once per frame the game asks its input source for everything read
// since the last frame (the keys, the pad and the window's messages) in one InputFrame.
// The SDL source reads the window system; the key script of a headless run is another.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/keys.h"
#include "platform/pad.h"

struct InputFrame
{
    // False while the window is in the background: like a foreground keyboard, the keys
    // read as not readable then (the pad and the messages still come).
    bool keysReadable = true;
    uint8_t keysDown[KeyCount] = {};    // KeyDownBit for every key held now
    uint8_t keysPressed[KeyCount] = {}; // KeyDownBit for every key that went down since
                                        // the last frame, even if it is up again
    PadState pad;
    // In the order they happened; at most one MouseMove, the last position, at the end.
    std::vector<Event> events;
    // Lines of the settings file for the controls ("key.left = A") that hold from this
    // frame on: a recording says with them which keys the player had bound.
    std::vector<std::string> controlLines;
};

class InputSource
{
public:
    virtual ~InputSource() = default;
    // Replaces `frame` with what was read since the last call. Never blocks.
    virtual void Read(InputFrame& frame) = 0;
    // What the next Read will hand over, without taking it: true where the source knows
    // it beforehand (a script), false where it cannot tell (a player's devices).
    virtual bool Peek(InputFrame& frame) const
    {
        (void)frame;
        return false;
    }
    // Blocks until input may have arrived or `ms` have passed, whichever comes first; a
    // source that has nothing to wait for returns at once. For a game whose picture stands
    // still, which need not wake every frame.
    virtual void Wait(uint32_t ms) { (void)ms; }
};

class Video;

// Keys, pads, mouse and window messages from SDL's event queue; null when SDL cannot
// start its event queue. CreateSdlVideo starts the rest of the video subsystem. Mouse
// positions are turned into frame pixels through `display` (not owned; may be null).
std::unique_ptr<InputSource> CreateSdlInput(const Video* display = nullptr);
