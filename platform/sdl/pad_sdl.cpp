// Game pads through SDL's game controller API, which names the buttons by their place on
// an Xbox-style pad whatever the make. Pads are looked for again whenever the number of
// joysticks changes, so plugging one in or out during play just works; the first pad
// SDL lists drives the game, and when it goes the next one takes over.
#include "platform/pad.h"
#include "platform/sdl/subsystem_sdl.h"

#include <SDL.h>

#include <cstdio>
#include <set>

namespace {

struct ButtonBit
{
    SDL_GameControllerButton button;
    uint16_t bit;
};

constexpr ButtonBit buttonBits[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadRight},
    {SDL_CONTROLLER_BUTTON_A, PadA},
    {SDL_CONTROLLER_BUTTON_B, PadB},
    {SDL_CONTROLLER_BUTTON_START, PadStart},
    {SDL_CONTROLLER_BUTTON_BACK, PadBack},
    {SDL_CONTROLLER_BUTTON_GUIDE, PadBack},
    {SDL_CONTROLLER_BUTTON_Y, PadY},
    {SDL_CONTROLLER_BUTTON_X, PadX},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadRightShoulder},
};

class SdlPad final : public Pad
{
public:
    ~SdlPad() override
    {
        Close();
        StopSdlSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // SDL's state of the pads is brought up to date whenever its event queue is pumped,
    // which the input source does just before.
    void Read(PadState& state) override
    {
        if (controller != nullptr && !SDL_GameControllerGetAttached(controller))
            Close();
        const int count = SDL_NumJoysticks();
        if (controller == nullptr || count != joystickCount) {
            joystickCount = count;
            LookForPads(count);
        }
        state = PadState{};
        if (controller == nullptr) {
            heldBefore = 0;
            return;
        }
        state.connected = true;
        for (const ButtonBit& b : buttonBits) {
            if (SDL_GameControllerGetButton(controller, b.button) != 0)
                state.down |= b.bit;
        }
        state.pressed = static_cast<uint16_t>(state.down & ~heldBefore);
        heldBefore = state.down;
        state.stickX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
        state.stickY = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
    }

private:
    void Close()
    {
        if (controller != nullptr)
            SDL_GameControllerClose(controller);
        controller = nullptr;
        heldBefore = 0;
    }

    void LookForPads(int count)
    {
        for (int i = 0; i < count; ++i) {
            if (!SDL_IsGameController(i)) {
                // A joystick SDL has no button names for: said once, then left alone.
                const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
                if (reported.insert(id).second) {
                    const char* name = SDL_JoystickNameForIndex(i);
                    std::fprintf(stderr,
                                 "vokra: ignoring the joystick '%s': SDL does not know its "
                                 "buttons\n",
                                 name != nullptr ? name : "without a name");
                }
                continue;
            }
            if (controller == nullptr) {
                controller = SDL_GameControllerOpen(i);
                // Held buttons of a pad just plugged in count as pressed from now on.
                heldBefore = 0;
            }
        }
    }

    SDL_GameController* controller = nullptr;
    int joystickCount = -1;
    uint16_t heldBefore = 0;
    std::set<SDL_JoystickID> reported;
};

} // namespace

std::unique_ptr<Pad> CreateSdlPad()
{
    if (StartSdlSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "vokra: cannot read game pads: %s\n", SDL_GetError());
        return CreateNullPad();
    }
    return std::make_unique<SdlPad>();
}
