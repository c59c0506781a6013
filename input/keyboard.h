// The keyboard: turns the keys and the pad of each frame into one InputCode, and a
// limiter that reports a code at once when it changes and repeats an unchanged one at a
// given rate.
#pragma once

#include <cstdint>
#include <vector>

#include "input/input_code.h"
#include "platform/input.h"

// How far the stick must lean before it steers (of 32767).
constexpr int32_t StickDeadZone = 8000;

// The steering of a pad as PadUp/PadDown/PadLeft/PadRight bits: the D-pad, and the left
// stick once it leans past the dead zone, as one of eight directions.
uint16_t PadSteering(const PadState& pad);

// The code for a key snapshot (bit 0x80 of each byte = down) and the pad's held buttons,
// keeping the old code's direction when nothing steers. The pad steers as the arrow keys
// do; with `padTypesSpace` its A and Start type a space, as the Space key does.
InputCode BuildInputCode(const uint8_t state[KeyCount], uint16_t padDown, bool padTypesSpace,
                         InputCode oldCode);

class Keyboard
{
public:
    InputCode currentCode = 0;
    InputCode lastCode = 0;
    int32_t lastTime = 0;
    // Pad buttons pressed since the last poll, the stick counting as the D-pad; for the
    // name picker and the menu.
    uint16_t padPresses = 0;
    // The pad's steering held now (D-pad and stick, as PadButton bits).
    uint16_t padSteering = 0;
    bool padConnected = false;
    // The characters of the character keys pressed since the last poll, in the order
    // they went down (Shift taken as held at the poll): every letter typed, even several
    // within one frame. A key the window system repeats while held is not pressed again.
    std::vector<uint8_t> typed;

    // Takes one frame's input. Presses are kept until the next Poll, so that a key tapped
    // while the game is not polling (the menu is open) is still seen afterwards.
    void Feed(const InputFrame& frame);
    // Builds the code from what was fed; the code is left as it was when the keys could
    // not be read. With `padTypesSpace` the pad's A and Start type a space.
    void Poll(bool padTypesSpace = true);
    // Forgets the pad buttons pressed since the last poll (they closed the menu).
    void ForgetPadPresses();
    // The key (a key code, 0 none) and the pad buttons count as up until they have been
    // released, and what was typed while the menu was open is dropped: what closed the
    // menu is not also a key in the game.
    void SwallowUntilReleased(uint8_t key, uint16_t padButtons);
    // The current code, or 0 when the same code was handed out less than 1000 / rate ms ago.
    InputCode Read(uint32_t now, int32_t rate);

private:
    bool keysReadable = false;
    uint8_t keysDown[KeyCount] = {};
    uint8_t keysPressed[KeyCount] = {};
    PadState pad;
    uint16_t pendingPadPresses = 0;
    uint16_t lastStickSteering = 0;
    uint8_t swallowedKeys[KeyCount] = {};
    uint8_t heldBefore[KeyCount] = {}; // the keys held at the last Feed
    std::vector<uint8_t> pendingTyped; // key codes, in order
    uint16_t swallowedPad = 0;
};
