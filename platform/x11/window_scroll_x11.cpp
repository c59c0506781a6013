// The window system moves the pixels: XCopyArea within the window, with graphics
// exposures on so that it says where it could not.
#include "platform/x11/window_scroll.h"

#include <initializer_list>

#include <X11/Xlib.h>

namespace {

class X11Scroll final : public WindowScroll
{
public:
    X11Scroll(Display* display, ::Window window, GC gc, int depth)
        : display(display), window(window), gc(gc), depth(depth)
    {
    }
    X11Scroll(const X11Scroll&) = delete;
    X11Scroll& operator=(const X11Scroll&) = delete;
    ~X11Scroll() override
    {
        if (bounce != 0)
            XFreePixmap(display, bounce);
        XFreeGC(display, gc);
    }

    void Move(int32_t x, int32_t y, uint32_t w, uint32_t h, int32_t toX, int32_t toY) override
    {
        // A server drawing in software copies a rectangle onto itself further right
        // pixel by pixel, at four or five times the cost of any other direction; by way
        // of a pixmap the same move is two plain copies, each row read once.
        if (toX > x && Bounce(w, h)) {
            XCopyArea(display, window, bounce, gc, x, y, w, h, 0, 0);
            XCopyArea(display, bounce, window, gc, 0, 0, w, h, toX, toY);
            return;
        }
        XCopyArea(display, window, window, gc, x, y, w, h, toX, toY);
    }

    bool Settle() override
    {
        XSync(display, False); // the window system has moved the pixels, or said it could not
        bool lost = false;
        XEvent event;
        for (const Drawable d : {window, bounce}) {
            if (d == 0)
                continue;
            while (XCheckTypedWindowEvent(display, d, GraphicsExpose, &event) == True)
                lost = true;
            while (XCheckTypedWindowEvent(display, d, NoExpose, &event) == True) {
            }
        }
        return !lost;
    }

private:
    // A pixmap of at least w x h beside the window; false when the server has none.
    bool Bounce(uint32_t w, uint32_t h)
    {
        if (bounce != 0 && w <= bounceW && h <= bounceH)
            return true;
        if (bounce != 0)
            XFreePixmap(display, bounce);
        bounceW = w > bounceW ? w : bounceW;
        bounceH = h > bounceH ? h : bounceH;
        bounce = XCreatePixmap(display, window, bounceW, bounceH, static_cast<unsigned>(depth));
        return bounce != 0;
    }

    Display* display;
    ::Window window;
    GC gc;
    int depth;
    Pixmap bounce = 0; // made at the first move to the right, kept for the next
    uint32_t bounceW = 0;
    uint32_t bounceH = 0;
};

} // namespace

std::unique_ptr<WindowScroll> CreateX11Scroll(void* display, unsigned long window)
{
    auto* x = static_cast<Display*>(display);
    if (x == nullptr)
        return nullptr;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x, window, &attributes) == 0)
        return nullptr;
    // Exposures: where the window system could not move pixels (the window was partly
    // hidden) it says so, and the whole picture is sent instead.
    XGCValues values{};
    values.graphics_exposures = True;
    GC gc = XCreateGC(x, window, GCGraphicsExposures, &values);
    if (gc == nullptr)
        return nullptr;
    return std::make_unique<X11Scroll>(x, window, gc, attributes.depth);
}
