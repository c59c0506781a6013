// The keyboard: turns the key snapshot into one InputCode per frame, and a limiter that
// reports a code at once when it changes and repeats an unchanged one at a given rate.
#pragma once

#include <cstdint>

#include "input/input_code.h"
#include "platform/result.h"

class KeySource;

// The code for a key snapshot (bit 0x80 of each byte = down), keeping the old code's
// direction when no direction key is down.
InputCode BuildInputCode(const uint8_t state[256], InputCode oldCode);

class Keyboard
{
public:
    KeySource* device = nullptr; // the window's key source; not owned
    InputCode currentCode = 0;
    InputCode lastCode = 0;
    int32_t lastTime = 0;

    HRESULT Create(KeySource* keys);
    void Destroy() { device = nullptr; }
    // Reads the keys once; the code is left as it was when they cannot be read.
    void Poll();
    // The current code, or 0 when the same code was handed out less than 1000 / rate ms ago.
    InputCode Read(uint32_t now, int32_t rate);
};
