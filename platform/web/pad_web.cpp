// The page's game pad through the browser's Gamepad API: the first pad in the standard
// layout, sampled once per frame. Browsers show a pad to the page only after one of its
// buttons has been pressed, so it comes and goes like a hot-plugged one.
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/page.h"

namespace {

struct ButtonBit
{
    int index; // in the standard layout
    uint16_t bit;
};

constexpr ButtonBit buttonBits[] = {
    {0, PadA},     {1, PadB},     {8, PadBack},         {9, PadStart},         {12, PadUp},
    {13, PadDown}, {14, PadLeft}, {15, PadRight},       {16, PadBack}, // the middle button
    {3, PadY},     {2, PadX},     {4, PadLeftShoulder}, {5, PadRightShoulder},
};

int16_t StickValue(double axis)
{
    const double v = std::clamp(axis, -1.0, 1.0) * 32767.0;
    return static_cast<int16_t>(std::lround(v));
}

class WebPad final : public Pad
{
public:
    void Read(PadState& state) override
    {
        state = PadState{};
        EmscriptenGamepadEvent pad{};
        if (!FirstPad(pad)) {
            heldBefore = 0;
            return;
        }
        state.connected = true;
        for (const ButtonBit& b : buttonBits)
            if (b.index < pad.numButtons && pad.digitalButton[b.index])
                state.down |= b.bit;
        state.pressed = static_cast<uint16_t>(state.down & ~heldBefore);
        heldBefore = state.down;
        if (pad.numAxes >= 2) {
            state.stickX = StickValue(pad.axis[0]);
            state.stickY = StickValue(pad.axis[1]);
        }
    }

private:
    static bool FirstPad(EmscriptenGamepadEvent& pad)
    {
        if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS)
            return false;
        const int count = emscripten_get_num_gamepads();
        for (int i = 0; i < count; ++i) {
            if (emscripten_get_gamepad_status(i, &pad) == EMSCRIPTEN_RESULT_SUCCESS &&
                pad.connected && std::strcmp(pad.mapping, "standard") == 0)
                return true;
        }
        return false;
    }

    uint16_t heldBefore = 0;
};

} // namespace

std::unique_ptr<Pad> CreatePagePad()
{
    return std::make_unique<WebPad>();
}
