// Keys and window messages from SDL's event queue. The queue is drained on every call,
// so the key snapshot is current when the keyboard polls, and a key pressed and
// released between two polls is latched until the next one sees it.
#include "platform/input_sdl.h"
#include "platform/subsystem_sdl.h"

#include <SDL.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <deque>

namespace {

// SDL names its scancodes after the keys' US positions, the same positions our key
// codes are numbered by, so the one name table serves the key scripts and SDL alike.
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

// More than the shell can take in a second; beyond it key repeats are dropped rather
// than letting the queue grow while the game is stalled.
constexpr size_t MaxQueued = 256;

class SdlInput final : public WindowInput
{
public:
    SdlInput()
    {
        ScancodeTable();
        // The shell never looks at the mouse or at typed text; not queuing them keeps
        // the per-frame drain short and input methods out of the way.
        SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
        SDL_EventState(SDL_TEXTINPUT, SDL_IGNORE);
        SDL_EventState(SDL_TEXTEDITING, SDL_IGNORE);
        // The window is shown active, as the system activates a window it shows.
        Push(Event{EventType::Activate, 0});
    }

    ~SdlInput() override { StopSdlSubSystem(SDL_INIT_EVENTS); }

    bool ReadKeys(uint8_t state[KeyCount]) override
    {
        Drain();
        for (int k = 0; k < KeyCount; ++k)
            state[k] = static_cast<uint8_t>(down[k] | tapped[k]);
        std::memset(tapped, 0, sizeof tapped);
        // Like a foreground keyboard: no keys for a window in the background.
        return active;
    }

    bool PollEvent(Event& event) override
    {
        Drain();
        if (queue.empty())
            return false;
        event = queue.front();
        queue.pop_front();
        return true;
    }

private:
    void Push(const Event& event)
    {
        if (queue.size() < MaxQueued || event.type == EventType::Quit)
            queue.push_back(event);
    }

    void SetActive(bool nowActive)
    {
        if (nowActive == active)
            return;
        active = nowActive;
        Push(Event{nowActive ? EventType::Activate : EventType::Deactivate, 0});
    }

    void Drain()
    {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0)
            Take(e);
    }

    void Take(const SDL_Event& e)
    {
        switch (e.type) {
        case SDL_QUIT:
            Push(Event{EventType::Quit, 0});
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
                    Push(Event{EventType::ToggleFullscreen, 0});
                break;
            }
            const uint8_t code = KeyCodeFromScancode(sc);
            if (code == 0)
                break;
            down[code] = 0x80;
            tapped[code] = 0x80;
            // Repeats arrive as further presses, as the window system sends them.
            Push(Event{EventType::KeyDown, code});
            break;
        }
        case SDL_KEYUP: {
            const uint8_t code = KeyCodeFromScancode(e.key.keysym.scancode);
            if (code != 0)
                down[code] = 0;
            break;
        }
        default:
            break;
        }
    }

    uint8_t down[KeyCount] = {};
    uint8_t tapped[KeyCount] = {};
    bool active = true;
    std::deque<Event> queue;
};

} // namespace

uint8_t KeyCodeFromScancode(int scancode)
{
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return 0;
    return ScancodeTable()[static_cast<size_t>(scancode)];
}

std::unique_ptr<WindowInput> CreateSdlInput()
{
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "vokra: cannot read the keyboard: %s\n", SDL_GetError());
        return nullptr;
    }
    return std::make_unique<SdlInput>();
}
