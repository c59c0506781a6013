// Moving a rectangle of a window by the window system itself, on X: a scrolling map view
// then costs the game only the strips it uncovered, not a copy of every pixel. Used by
// the SDL layer's software framebuffer; no X or SDL type shows here.
#pragma once

#include <cstdint>
#include <memory>

class WindowScroll
{
public:
    virtual ~WindowScroll() = default;
    // Asks the window system to move the w x h window pixels at x, y to toX, toY.
    virtual void Move(int32_t x, int32_t y, uint32_t w, uint32_t h, int32_t toX, int32_t toY) = 0;
    // Waits until the window system has done what it was asked (unless `waited`: the
    // caller has waited for it since the move, on the same connection); false when it
    // could not move all of it (the window was partly hidden), so that the whole picture
    // must be sent instead.
    virtual bool Settle(bool waited) = 0;
};

// For the X window `window` on the connection `display` (a `Display*`); null where the
// build has no X or the window system refuses.
std::unique_ptr<WindowScroll> CreateX11Scroll(void* display, unsigned long window);
