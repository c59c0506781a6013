// The screen device: the display with its front and back buffer. Every frame is drawn
// into the back buffer and shown by Present, which flips the two buffers.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/surface.h"

class Video;
class BitmapSurface;

class ScreenDevice
{
public:
    Video* directDraw = nullptr;          // the display (owned by the window shell)
    std::unique_ptr<Surface> frontBuffer; // the frame last shown
    std::unique_ptr<Surface> backBuffer;  // where the next frame is drawn

    ScreenDevice() = default;
    ScreenDevice(const ScreenDevice&) = delete;
    ScreenDevice& operator=(const ScreenDevice&) = delete;
    virtual ~ScreenDevice();

    // Opens the display at width x height with a back buffer. A second call on a live
    // device of the same size keeps its buffers (their addresses stay valid).
    HRESULT CreateFullScreen(Video* display, int32_t width, int32_t height);
    // Flips the buffers and shows the new front buffer; E_POINTER when never created.
    HRESULT Present();
    HRESULT Destroy();

    // A new surface holding the bitmap resource `id`, at the bitmap's own size.
    // E_INVALIDARG before CreateFullScreen, E_FAIL without such a bitmap.
    HRESULT CreateSurfaceFromBitmap(std::unique_ptr<BitmapSurface>& out, int id);
    // Copies `source` of `surface` into the back buffer at (x, y); refused whole when it
    // does not fit.
    HRESULT BlitToBack(int32_t x, int32_t y, const BitmapSurface* surface, const RECT& source,
                       uint32_t flags);

private:
    // True while the back buffer holds the frame presented last, so the display can send
    // only what the next frame changes; false for buffers never shown.
    bool backHoldsShownFrame = false;
};
