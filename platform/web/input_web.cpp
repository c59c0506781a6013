// The page's keys and the pointer over the picture. The browser names keys by position
// (KeyboardEvent.code), as our key codes are numbered, and the key table has the browser's
// names beside SDL's; letters follow what the player's layout types (KeyboardEvent.key).
// A key the game uses does not also scroll or navigate the page.
#include <emscripten/html5.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/page.h"

namespace {

// The character a key types, when KeyboardEvent.key is one character (UTF-8), lower
// case for A-Z as the layout types it without Shift; 0 otherwise.
uint32_t LayoutChar(const char* typed)
{
    const auto* b = reinterpret_cast<const unsigned char*>(typed);
    uint32_t c = 0;
    size_t length = 0;
    if (b[0] < 0x80)
        c = b[0], length = 1;
    else if ((b[0] & 0xE0) == 0xC0 && (b[1] & 0xC0) == 0x80)
        c = (b[0] & 0x1Fu) << 6 | (b[1] & 0x3Fu), length = 2;
    else if ((b[0] & 0xF0) == 0xE0 && (b[1] & 0xC0) == 0x80 && (b[2] & 0xC0) == 0x80)
        c = (b[0] & 0x0Fu) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu), length = 3;
    if (length == 0 || b[length] != 0)
        return 0;
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

const char* const Canvas = "#screen";

// The browser keeps these: reload, full screen, developer tools, and shortcuts with
// Control, Alt or the system key.
bool BrowserKeepsKey(const EmscriptenKeyboardEvent& e, uint8_t position)
{
    return e.ctrlKey || e.altKey || e.metaKey || position == key::F5 || position == key::F11 ||
           position == key::F12;
}

class WebInput final : public InputSource
{
public:
    WebInput() : pad(CreatePagePad())
    {
        const char* page = EMSCRIPTEN_EVENT_TARGET_WINDOW;
        emscripten_set_keydown_callback(page, this, true, &WebInput::OnKeyDown);
        emscripten_set_keyup_callback(page, this, true, &WebInput::OnKeyUp);
        // The window's own focus only: a capturing listener would also hear every field and
        // button of the page losing focus, and pause the game when a phone's name field does.
        emscripten_set_focus_callback(page, this, false, &WebInput::OnFocus);
        emscripten_set_blur_callback(page, this, false, &WebInput::OnFocus);
        emscripten_set_visibilitychange_callback(this, true, &WebInput::OnVisibility);
        emscripten_set_mousemove_callback(Canvas, this, true, &WebInput::OnMouse);
        emscripten_set_mousedown_callback(Canvas, this, true, &WebInput::OnMouse);
        // The page is shown active, as the system activates a window it shows.
        events.push_back(Event{EventType::Activate});
    }

    ~WebInput() override
    {
        const char* page = EMSCRIPTEN_EVENT_TARGET_WINDOW;
        emscripten_set_keydown_callback(page, nullptr, true, nullptr);
        emscripten_set_keyup_callback(page, nullptr, true, nullptr);
        emscripten_set_focus_callback(page, nullptr, false, nullptr);
        emscripten_set_blur_callback(page, nullptr, false, nullptr);
        emscripten_set_visibilitychange_callback(nullptr, true, nullptr);
        emscripten_set_mousemove_callback(Canvas, nullptr, true, nullptr);
        emscripten_set_mousedown_callback(Canvas, nullptr, true, nullptr);
    }

    void Read(InputFrame& frame) override
    {
        // Like a foreground keyboard: no keys for a page in the background.
        frame.keysReadable = active;
        std::memcpy(frame.keysDown, down, sizeof down);
        std::memcpy(frame.keysPressed, pressed, sizeof pressed);
        std::memset(pressed, 0, sizeof pressed);
        pad->Read(frame.pad);
        for (uint16_t bit = 1; bit != 0; bit = static_cast<uint16_t>(bit << 1))
            if ((frame.pad.pressed & bit) != 0)
                Push(Event{EventType::PadButtonDown, 0, bit});
        // Only where the pointer ended up counts; a moving mouse sends dozens a frame.
        if (pointerMoved)
            Push(pointer);
        pointerMoved = false;
        frame.events.swap(events);
        events.clear();
    }

private:
    // More than the shell can take in a second; beyond it key repeats are dropped
    // rather than letting the queue grow while the page is in the background.
    static constexpr size_t MaxQueued = 256;

    void Push(const Event& event)
    {
        if (events.size() < MaxQueued)
            events.push_back(event);
    }

    void SetActive(bool nowActive)
    {
        if (nowActive == active)
            return;
        active = nowActive;
        // Keys held when the page lost focus never send their release.
        if (!active) {
            std::memset(down, 0, sizeof down);
            std::memset(heldAs, 0, sizeof heldAs);
        }
        events.push_back(Event{nowActive ? EventType::Activate : EventType::Deactivate});
    }

    static EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void* user)
    {
        auto* self = static_cast<WebInput*>(user);
        const uint8_t position = KeyCodeFromPageCode(e->code);
        // Escape would quit the game, and a page cannot quit: it stays the browser's.
        if (position == 0 || position == key::Escape)
            return EM_FALSE;
        const uint8_t code = KeyCodeForLayout(position, LayoutChar(e->key));
        if (code != 0) {
            // The key goes up under the code it went down with.
            self->heldAs[position] = code;
            self->down[code] = KeyDownBit;
            self->pressed[code] = KeyDownBit;
            // Repeats arrive as further presses, as the window system sends them.
            self->Push(Event{EventType::KeyDown, code});
        }
        return BrowserKeepsKey(*e, position) ? EM_FALSE : EM_TRUE;
    }

    static EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* e, void* user)
    {
        auto* self = static_cast<WebInput*>(user);
        const uint8_t position = KeyCodeFromPageCode(e->code);
        if (position == 0 || position == key::Escape)
            return EM_FALSE;
        if (self->heldAs[position] != 0) {
            self->down[self->heldAs[position]] = 0;
            self->heldAs[position] = 0;
        }
        return BrowserKeepsKey(*e, position) ? EM_FALSE : EM_TRUE;
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user)
    {
        auto* self = static_cast<WebInput*>(user);
        double width = 0, height = 0;
        if (emscripten_get_element_css_size(Canvas, &width, &height) != EMSCRIPTEN_RESULT_SUCCESS ||
            width <= 0 || height <= 0)
            return EM_FALSE;
        // From the picture as shown to frame pixels.
        const auto x = static_cast<int32_t>(e->targetX * 800.0 / width);
        const auto y = static_cast<int32_t>(e->targetY * 600.0 / height);
        const bool inside = x >= 0 && x < 800 && y >= 0 && y < 600;
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            if (e->button == 0 && inside)
                self->Push(Event{EventType::MouseButtonDown, 0, 0, x, y});
        } else {
            self->pointer = Event{EventType::MouseMove, 0, 0, inside ? x : -1, inside ? y : -1};
            self->pointerMoved = true;
        }
        return EM_FALSE;
    }

    static EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* user)
    {
        static_cast<WebInput*>(user)->SetActive(type == EMSCRIPTEN_EVENT_FOCUS);
        return EM_FALSE;
    }

    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user)
    {
        static_cast<WebInput*>(user)->SetActive(!e->hidden);
        return EM_FALSE;
    }

    std::unique_ptr<Pad> pad;
    uint8_t down[KeyCount] = {};
    uint8_t pressed[KeyCount] = {};
    uint8_t heldAs[KeyCount] = {}; // by position: the code the key went down as
    bool active = true;
    Event pointer;
    bool pointerMoved = false;
    std::vector<Event> events;
};

} // namespace

std::unique_ptr<InputSource> CreatePageInput()
{
    return std::make_unique<WebInput>();
}
