// The screen device: the display and the buffer every frame is drawn into. The buffer
// keeps the frame shown last, so a frame redraws only what changed and says so in
// `damage`; Present sends only the damaged rectangles.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "gfx/damage.h"
#include "platform/surface.h"
#include "platform/video.h"

class Video;
class BitmapSurface;

class ScreenDevice
{
public:
    Video* display = nullptr;            // the display (owned by the window shell)
    std::unique_ptr<Surface> backBuffer; // where frames are drawn; holds the one shown last
    // What the frame being drawn changed; every BlitToBack adds its target rectangle.
    DamageList damage;

    ScreenDevice() = default;
    ScreenDevice(const ScreenDevice&) = delete;
    ScreenDevice& operator=(const ScreenDevice&) = delete;
    virtual ~ScreenDevice();

    // Opens the display at width x height with a back buffer. A second call on a live
    // device of the same size keeps its buffers (their addresses stay valid).
    bool CreateFullScreen(Video* display, int32_t width, int32_t height);
    // Shows the frame: sends the damaged rectangles and forgets them. false when
    // never created.
    bool Present();
    // True from the opening of the display until a frame was presented: that frame must
    // be drawn whole, for the buffer holds no picture yet.
    bool NeedsWholeFrame() const { return wholeFrameNeeded; }
    // Whether the frame presented last differed from the one before it (false: the same
    // picture again, nothing was sent).
    bool LastFrameChanged() const { return lastFrameChanged; }
    // The frame presented last (until the next one is drawn), with its layer drawn in.
    const Surface* ShownFrame()
    {
        DrawLayer();
        return backBuffer.get();
    }
    bool Destroy();

    // A new surface holding the bitmap resource `id`, at the bitmap's own size.
    // false before CreateFullScreen, false without such a bitmap.
    bool CreateSurfaceFromBitmap(std::unique_ptr<BitmapSurface>& out, int id);
    // Copies `source` of `surface` into the back buffer at (x, y) and adds the rectangle
    // to the damage; refused whole when it does not fit. While a layer is open, a copy
    // that lands inside it is added to its pictures instead.
    bool BlitToBack(int32_t x, int32_t y, const BitmapSurface* surface, const Rect& source,
                    Keying keying);

    // The map view of a frame in which it moved: rather than being copied out of its
    // ring into the back buffer, it is handed to the display as a layer (when the display
    // takes layers; false otherwise, and the caller copies it out itself). The whole
    // square (0, 0)-(size, size) is damage. The ring must stay as it is until the frame
    // was presented; after that, anything that reads or writes the square through this
    // device draws the layer into the back buffer first.
    bool OpenLayer(const Surface* ring, int32_t ringX, int32_t ringY, int32_t size);
    // Draws the layer, open or presented, into the back buffer: for code that reads or
    // writes the back buffer directly.
    void DrawLayer();
    // The layer of the frame being drawn; null when it has none.
    const FrameLayer* OpenLayerOfFrame() const
    {
        return layerState == LayerState::Open ? &layer : nullptr;
    }
    // While suspended, every blit goes to the back buffer and the layer is left as it is
    // (DrawLayer too leaves it): the damage check draws the whole frame there between
    // the two.
    void SuspendLayer() { suspended = true; }
    void ResumeLayer() { suspended = false; }
    // The back buffer while every blit goes straight into it (no layer takes pictures or
    // waits to be drawn in first), for drawing that writes it row by row as the blits
    // would; null otherwise.
    Surface* BackBufferTakingBlits()
    {
        return layerState == LayerState::None || suspended ? backBuffer.get() : nullptr;
    }

    // Whether the display can move a rectangle of the window itself.
    bool TakesScrolls() const;
    // Says that this frame's `area` shows the last frame's picture moved by (-dx, -dy),
    // and that the damage already holds everything else that differs inside it. Present
    // hands the scroll to the display, or, where it cannot move the area, sends the whole
    // area as damage.
    void ScrollArea(const Rect& area, int32_t dx, int32_t dy);
    // The scroll of the frame being drawn; null when it has none.
    const FrameScroll* PendingScroll() const { return scrollPending ? &scroll : nullptr; }

private:
    std::map<int, std::unique_ptr<const Surface>> decodedPictures; // by resource id
    enum class LayerState
    {
        None,  // the back buffer holds the whole frame
        Open,  // the frame being drawn has a layer
        Shown, // the frame presented last had one, not yet drawn into the back buffer
    };
    // Forgets the layer without drawing it, where the back buffer is made anew.
    void DropLayer() { layerState = LayerState::None; }

    FrameLayer layer;
    LayerState layerState = LayerState::None;
    bool suspended = false;
    bool wholeFrameNeeded = true;
    bool lastFrameChanged = true;
    FrameScroll scroll;
    bool scrollPending = false;
};
