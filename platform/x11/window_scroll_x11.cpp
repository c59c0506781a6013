// The window system moves the pixels: XCopyArea within the window, with graphics
// exposures on so that it says where it could not.
#include "platform/x11/window_scroll.h"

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
            unanswered += 2;
            return;
        }
        XCopyArea(display, window, window, gc, x, y, w, h, toX, toY);
        ++unanswered;
    }

    bool Settle(bool waited) override
    {
        // Each copy is answered: by a NoExpose, or by GraphicsExposes, the last with a
        // count of 0. After a wait for the window system they are all in the queue;
        // whatever is missing then is waited for here.
        if (!waited)
            XSync(display, False);
        bool lost = Answers();
        if (unanswered > 0) {
            XSync(display, False);
            lost = Answers() || lost;
        }
        unanswered = 0;
        return !lost;
    }

private:
    // Takes the answers in the queue; whether any said that pixels could not be moved.
    bool Answers()
    {
        bool lost = false;
        XEvent event;
        while (XCheckIfEvent(display, &event, IsAnswer, reinterpret_cast<XPointer>(this)) == True) {
            lost = lost || event.type == GraphicsExpose;
            if ((event.type == NoExpose || event.xgraphicsexpose.count == 0) && unanswered > 0)
                --unanswered;
        }
        return lost;
    }

    // Whether `event` answers a move: its GraphicsExpose or NoExpose, on the window or
    // the pixmap.
    static Bool IsAnswer(Display*, XEvent* event, XPointer self)
    {
        const auto* scroll = reinterpret_cast<const X11Scroll*>(self);
        if (event->type == GraphicsExpose)
            return event->xgraphicsexpose.drawable == scroll->window ||
                   event->xgraphicsexpose.drawable == scroll->bounce;
        if (event->type == NoExpose)
            return event->xnoexpose.drawable == scroll->window ||
                   event->xnoexpose.drawable == scroll->bounce;
        return False;
    }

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
    Pixmap bounce = 0;  // made at the first move to the right, kept for the next
    int unanswered = 0; // copies asked for whose answer has not come yet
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
