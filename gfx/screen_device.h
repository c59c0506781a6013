// The screen device: the display and the buffer every frame is drawn into. The buffer
// keeps the frame shown last, so a frame redraws only what changed and says so in
// `damage`; Present sends only the damaged rectangles.
#pragma once

#include <cstdint>
#include <memory>

#include "gfx/damage.h"
#include "platform/surface.h"
#include "platform/video.h"

class Video;
class BitmapSurface;

class ScreenDevice
{
public:
    Video* directDraw = nullptr;         // the display (owned by the window shell)
    std::unique_ptr<Surface> backBuffer; // where frames are drawn; holds the one shown last
    // What the frame being drawn changed; every BlitToBack adds its target rectangle.
    DamageList damage;

    ScreenDevice() = default;
    ScreenDevice(const ScreenDevice&) = delete;
    ScreenDevice& operator=(const ScreenDevice&) = delete;
    virtual ~ScreenDevice();

    // Opens the display at width x height with a back buffer. A second call on a live
    // device of the same size keeps its buffers (their addresses stay valid).
    HRESULT CreateFullScreen(Video* display, int32_t width, int32_t height);
    // Shows the frame: sends the damaged rectangles and forgets them. E_POINTER when
    // never created.
    HRESULT Present();
    // True from the opening of the display until a frame was presented: that frame must
    // be drawn whole, for the buffer holds no picture yet.
    bool NeedsWholeFrame() const { return wholeFrameNeeded; }
    // The frame presented last (until the next one is drawn).
    const Surface* ShownFrame() const { return backBuffer.get(); }
    HRESULT Destroy();

    // A new surface holding the bitmap resource `id`, at the bitmap's own size.
    // E_INVALIDARG before CreateFullScreen, E_FAIL without such a bitmap.
    HRESULT CreateSurfaceFromBitmap(std::unique_ptr<BitmapSurface>& out, int id);
    // Copies `source` of `surface` into the back buffer at (x, y) and adds the rectangle
    // to the damage; refused whole when it does not fit.
    HRESULT BlitToBack(int32_t x, int32_t y, const BitmapSurface* surface, const RECT& source,
                       uint32_t flags);

    // Whether the display can move a rectangle of the window itself.
    bool TakesScrolls() const;
    // Says that this frame's `area` shows the last frame's picture moved by (-dx, -dy),
    // and that the damage already holds everything else that differs inside it. Present
    // hands the scroll to the display, or, where it cannot move the area, sends the whole
    // area as damage.
    void ScrollArea(const RECT& area, int32_t dx, int32_t dy);
    // The scroll of the frame being drawn; null when it has none.
    const FrameScroll* PendingScroll() const { return scrollPending ? &scroll : nullptr; }

private:
    bool wholeFrameNeeded = true;
    FrameScroll scroll;
    bool scrollPending = false;
};
