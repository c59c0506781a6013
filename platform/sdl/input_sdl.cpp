// Keys, pads and window messages from SDL's event queue. The queue is drained once per
// frame; a key pressed and released between two frames is reported as pressed, so the
// game sees every quick tap. The pad is read after the drain, which brings SDL's view
// of it up to date.
#include "platform/input.h"
#include "platform/sdl/input_sdl.h"
#include "platform/sdl/subsystem_sdl.h"
#include "platform/video.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

// SDL names its scancodes after the keys' US positions, the same positions our key
// codes are numbered by, so the one key table serves the key scripts and SDL alike.
const std::array<uint8_t, SDL_NUM_SCANCODES>& ScancodeTable()
{
    static const std::array<uint8_t, SDL_NUM_SCANCODES> table = [] {
        std::array<uint8_t, SDL_NUM_SCANCODES> codes{};
        for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
            const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(sc));
            if (name != nullptr && name[0] != '\0')
                codes[sc] = KeyCodeFromName(name);
        }
        return codes;
    }();
    return table;
}

class SdlInput final : public InputSource
{
public:
    SdlInput(std::unique_ptr<Pad> p, const Video* d) : pad(std::move(p)), display(d)
    {
        ScancodeTable();
        // The game never takes typed text; not queuing it keeps input methods out of
        // the way.
        SDL_EventState(SDL_TEXTINPUT, SDL_IGNORE);
        SDL_EventState(SDL_TEXTEDITING, SDL_IGNORE);
        // The window is shown active, as the system activates a window it shows.
        events.push_back(Event{EventType::Activate});
    }

    ~SdlInput() override
    {
        pad.reset();
        StopSdlSubSystem(SDL_INIT_EVENTS);
    }

    void Read(InputFrame& frame) override
    {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0)
            Take(e);
        // Like a foreground keyboard: no keys for a window in the background.
        frame.keysReadable = active;
        std::memcpy(frame.keysDown, down, sizeof down);
        std::memcpy(frame.keysPressed, pressed, sizeof pressed);
        std::memset(pressed, 0, sizeof pressed);
        pad->Read(frame.pad);
        for (uint16_t bit = 1; bit != 0; bit = static_cast<uint16_t>(bit << 1)) {
            if ((frame.pad.pressed & bit) != 0)
                events.push_back(Event{EventType::PadButtonDown, 0, bit});
        }
        // Only where the pointer ended up counts; a moving mouse sends dozens a frame.
        if (pointerMoved)
            events.push_back(pointer);
        pointerMoved = false;
        frame.events.swap(events);
        events.clear();
    }

    void Wait(uint32_t ms) override
    {
        // With a pad open SDL waits by polling it every millisecond, which costs more than
        // the frames it would spare; the frames then go on at their pace.
        if (SDL_NumJoysticks() > 0 || ms == 0)
            return;
        // The event stays queued for the next Read.
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<uint32_t>(ms, 1000)));
    }

private:
    void SetActive(bool nowActive)
    {
        if (nowActive == active)
            return;
        active = nowActive;
        events.push_back(Event{nowActive ? EventType::Activate : EventType::Deactivate});
    }

    void Take(const SDL_Event& e)
    {
        switch (e.type) {
        case SDL_QUIT:
            events.push_back(Event{EventType::Quit});
            break;
        case SDL_WINDOWEVENT:
            // Only focus counts: a window that is shown, hidden and shown again while
            // it first appears has not been left by the player.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                SetActive(true);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                     e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                SetActive(false);
            break;
        case SDL_KEYDOWN: {
            const SDL_Scancode sc = e.key.keysym.scancode;
            if ((e.key.keysym.mod & KMOD_ALT) != 0 &&
                (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER)) {
                // Switching the display must not also type Enter into the game.
                if (e.key.repeat == 0)
                    events.push_back(Event{EventType::ToggleFullscreen});
                break;
            }
            if (sc < 0 || sc >= SDL_NUM_SCANCODES)
                break;
            // Letters follow the player's layout, everything else the key's position.
            const uint8_t code =
                KeyCodeForLayout(KeyCodeFromScancode(sc), static_cast<uint32_t>(e.key.keysym.sym));
            if (code == 0)
                break;
            // The key goes up under the code it went down with, even if the layout
            // changed in between: no key stays held.
            heldAs[sc] = code;
            down[code] = KeyDownBit;
            pressed[code] = KeyDownBit;
            // Repeats arrive as further presses, as the window system sends them.
            events.push_back(Event{EventType::KeyDown, code});
            break;
        }
        case SDL_MOUSEMOTION:
            pointer = PointerEvent(EventType::MouseMove, e.motion.x, e.motion.y);
            pointerMoved = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                events.push_back(PointerEvent(EventType::MouseButtonDown, e.button.x, e.button.y));
            break;
        case SDL_KEYUP: {
            const SDL_Scancode sc = e.key.keysym.scancode;
            if (sc < 0 || sc >= SDL_NUM_SCANCODES || heldAs[sc] == 0)
                break;
            down[heldAs[sc]] = 0;
            heldAs[sc] = 0;
            break;
        }
        default:
            break;
        }
    }

    // A point of the window as a frame pixel; (-1, -1) outside the frame.
    Event PointerEvent(EventType type, int32_t x, int32_t y) const
    {
        if (display != nullptr && !display->WindowToFrame(x, y))
            x = y = -1;
        return Event{type, 0, 0, x, y};
    }

    std::unique_ptr<Pad> pad;
    const Video* display;
    Event pointer;
    bool pointerMoved = false;
    uint8_t down[KeyCount] = {};
    uint8_t pressed[KeyCount] = {};
    uint8_t heldAs[SDL_NUM_SCANCODES] = {};
    bool active = true;
    std::vector<Event> events;
};

} // namespace

uint8_t KeyCodeFromScancode(int scancode)
{
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return 0;
    return ScancodeTable()[static_cast<size_t>(scancode)];
}

std::unique_ptr<InputSource> CreateSdlInput(const Video* display)
{
    if (StartSdlSubSystem(SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "vokra: cannot read the keyboard: %s\n", SDL_GetError());
        return nullptr;
    }
    return std::make_unique<SdlInput>(CreateSdlPad(), display);
}
