// How a frame reaches the window: the two ways the SDL display can put it there.
// Internal to the SDL layer.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/picture_scale.h"
#include "platform/surface.h"
#include "platform/video.h"

class Presenter
{
public:
    virtual ~Presenter() = default;
    // `changed`: the rectangles of the frame that differ from the one shown before.
    virtual bool Show(const Surface& frame, const std::vector<Rect>& changed) = 0;
    virtual const char* Name() const = 0;
    // Whether this presenter can ever move a rectangle of the window itself, and whether
    // it can for `frame` now; ShowScrolled only after CanScroll said yes.
    virtual bool TakesScrolls() const { return false; }
    virtual bool CanScroll(const Surface& frame)
    {
        (void)frame;
        return false;
    }
    virtual bool ShowScrolled(const Surface& frame, const std::vector<Rect>& changed,
                              const FrameScroll& scroll)
    {
        (void)scroll;
        return Show(frame, changed);
    }
    // Whether this presenter ever composes a layer itself, whether it can for `frame`
    // now, and showing a frame with one (and a scroll, after CanScroll said yes).
    virtual bool TakesLayers() const { return false; }
    virtual bool CanCompose(const Surface& frame)
    {
        (void)frame;
        return false;
    }
    virtual bool ShowLayered(const Surface& frame, const std::vector<Rect>& changed,
                             const FrameLayer& layer, const FrameScroll* scroll)
    {
        (void)layer;
        (void)scroll;
        return Show(frame, changed);
    }
    // Turns a point of the window into the frame pixel shown there. SDL's renderer does
    // that to mouse events by itself, so by default the point stays as it is.
    virtual bool WindowToFrame(int32_t& x, int32_t& y) const
    {
        (void)x;
        (void)y;
        return true;
    }
};

// Presenter::WindowToFrame for a frame of frameW x frameH placed at `placed` in a window
// image of pixelsW x pixelsH.
inline bool WindowPointToFrame(SDL_Window* window, int32_t& x, int32_t& y, int32_t pixelsW,
                               int32_t pixelsH, const SDL_Rect& placed, int32_t frameW,
                               int32_t frameH)
{
    int pointsW = 0, pointsH = 0;
    SDL_GetWindowSize(window, &pointsW, &pointsH);
    return WindowPointToFrame(x, y, pointsW, pointsH, pixelsW, pixelsH,
                              Placement{placed.x, placed.y, placed.w, placed.h}, frameW, frameH);
}

// The window system's own image of the window, written by the CPU; null when the
// window system has none to give (Wayland).
std::unique_ptr<Presenter> CreateFramebufferPresenter(SDL_Window* window, ScaleMode mode);
// SDL's renderer with a streaming RGB565 texture. With `requireGpu`, null unless it
// draws on a real GPU rather than a GL driver emulating one on the CPU.
std::unique_ptr<Presenter> CreateRendererPresenter(SDL_Window* window, int32_t width,
                                                   int32_t height, bool requireGpu, ScaleMode mode);
// False when the machine plainly has no GPU device, so that probing GL can be skipped.
bool MayHaveGpu();
