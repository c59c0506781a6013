// A game pad: the buttons and the left stick of the first pad plugged in, read once per
// frame. Pads may come and go at any time; without one the state reads as not connected
// with every button up and the stick at rest, so nothing stays held.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// One bit per button the game uses. The D-pad is four buttons; Guide counts as Back.
enum PadButton : uint16_t
{
    PadUp = 1 << 0,
    PadDown = 1 << 1,
    PadLeft = 1 << 2,
    PadRight = 1 << 3,
    PadA = 1 << 4,
    PadB = 1 << 5,
    PadStart = 1 << 6,
    PadBack = 1 << 7,
    PadY = 1 << 8,              // the help page on the highscore list
    PadX = 1 << 9,              // today's maze on the highscore list
    PadLeftShoulder = 1 << 10,  // the lists on the highscore list, back ...
    PadRightShoulder = 1 << 11, // ... and on, as Tab
};
// The highest PadButton bit: loops over every button run up to it.
constexpr uint16_t PadLastButton = PadRightShoulder;

struct PadState
{
    bool connected = false;
    uint16_t down = 0;    // PadButton bits held now
    uint16_t pressed = 0; // PadButton bits that went down since the last read
    int16_t stickX = 0;   // left stick, -32768 (left) .. 32767 (right)
    int16_t stickY = 0;   // -32768 (up) .. 32767 (down)
};

class Pad
{
public:
    virtual ~Pad() = default;
    // The state of the pad that drives the game now.
    virtual void Read(PadState& state) = 0;
};

// A pad button named as key scripts name them ("Pad A", "Pad Start", ...; case is
// ignored); 0 for an unknown name.
uint16_t PadButtonFromName(const std::string& name);
// The name of one PadButton bit as key scripts write it ("Pad A"); null for no button.
const char* NameOfPadButton(uint16_t button);

// SDL's game controllers with hot-plug; a null pad when SDL cannot read them.
std::unique_ptr<Pad> CreateSdlPad();
// No pad at all.
std::unique_ptr<Pad> CreateNullPad();
