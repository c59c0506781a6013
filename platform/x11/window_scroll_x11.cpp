// The window system moves the pixels: XCopyArea within the window, with graphics
// exposures on so that it says where it could not.
#include "platform/x11/window_scroll.h"

#include <X11/Xlib.h>

namespace {

class X11Scroll final : public WindowScroll
{
public:
    X11Scroll(Display* display, ::Window window, GC gc) : display(display), window(window), gc(gc)
    {
    }
    X11Scroll(const X11Scroll&) = delete;
    X11Scroll& operator=(const X11Scroll&) = delete;
    ~X11Scroll() override { XFreeGC(display, gc); }

    void Move(int32_t x, int32_t y, uint32_t w, uint32_t h, int32_t toX, int32_t toY) override
    {
        XCopyArea(display, window, window, gc, x, y, w, h, toX, toY);
    }

    bool Settle() override
    {
        XSync(display, False); // the window system has moved the pixels, or said it could not
        bool lost = false;
        XEvent event;
        while (XCheckTypedWindowEvent(display, window, GraphicsExpose, &event) == True)
            lost = true;
        while (XCheckTypedWindowEvent(display, window, NoExpose, &event) == True) {
        }
        return !lost;
    }

private:
    Display* display;
    ::Window window;
    GC gc;
};

} // namespace

std::unique_ptr<WindowScroll> CreateX11Scroll(void* display, unsigned long window)
{
    auto* x = static_cast<Display*>(display);
    if (x == nullptr)
        return nullptr;
    // Exposures: where the window system could not move pixels (the window was partly
    // hidden) it says so, and the whole picture is sent instead.
    XGCValues values{};
    values.graphics_exposures = True;
    GC gc = XCreateGC(x, window, GCGraphicsExposures, &values);
    if (gc == nullptr)
        return nullptr;
    return std::make_unique<X11Scroll>(x, window, gc);
}
