// The display: shows 800 x 600 RGB565 frames in a window, full screen or headless.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/frame_layer.h"
#include "platform/picture_scale.h"
#include "platform/surface.h"

// A rectangle of the frame whose picture moved as a whole since the frame presented
// before: frame pixel (x, y) inside `area` shows what pixel (x + dx, y + dy) showed,
// where that lay inside the area too. The map view scrolling.
struct FrameScroll
{
    Rect area{};
    int32_t dx = 0;
    int32_t dy = 0;
};

class Video
{
public:
    virtual ~Video() = default;
    // Opens the display at the logical size; false when there is none to open.
    virtual bool Open(int32_t width, int32_t height) = 0;
    virtual void Close() = 0;
    // Shows the frame, paced near the display's refresh rate. Only the `changed`
    // rectangles differ from the frame presented before, and only they are sent; none
    // means the same picture again.
    virtual bool Present(const Surface& frame, const std::vector<Rect>& changed) = 0;
    // Shows the whole frame.
    bool Present(const Surface& frame)
    {
        return Present(frame, {Rect{0, 0, frame.Width(), frame.Height()}});
    }
    // Whether Present may be handed a scroll at all: a window system that can move the
    // pixels of a window itself.
    virtual bool TakesScrolls() const { return false; }
    // As Present, for a frame whose scroll.area moved as told and whose `changed`
    // rectangles say what else differs from the frame presented before, the moved area
    // included. False when the display cannot move the area now: then nothing was shown
    // or waited for, and the caller presents the frame with the whole area changed.
    virtual bool PresentScrolled(const Surface& frame, const std::vector<Rect>& changed,
                                 const FrameScroll& scroll, bool& result)
    {
        (void)frame;
        (void)changed;
        (void)scroll;
        (void)result;
        return false;
    }
    // Whether Present may be handed a frame with a layer at all: a display that writes
    // the picture into a window image of its own composes one there.
    virtual bool TakesLayers() const { return false; }
    // As Present (or PresentScrolled, given a scroll), for a frame whose layer area is not
    // in `frame` but described by `layer` (the pixels under the area in `frame` are out
    // of date). A scroll the display cannot carry out now it turns into damage itself.
    // False when the display cannot compose the layer now: then nothing was shown or
    // waited for, and the caller draws the layer into the frame and presents that.
    virtual bool PresentLayered(const Surface& frame, const std::vector<Rect>& changed,
                                const FrameLayer& layer, const FrameScroll* scroll, bool& result)
    {
        (void)frame;
        (void)changed;
        (void)layer;
        (void)scroll;
        (void)result;
        return false;
    }
    // Whether the `changed` rectangles are read at all: a display that shows nothing
    // does not, and its caller is spared working them out.
    virtual bool ReadsChanges() const { return true; }
    virtual void ToggleFullscreen() {}
    virtual void SetCursorVisible(bool) {}
    // Turns a point of the window (SDL's window coordinates) into the frame pixel shown
    // there; false when the point lies outside the frame (in its border). Without a
    // window the two are the same.
    virtual bool WindowToFrame(int32_t& x, int32_t& y) const
    {
        (void)x;
        (void)y;
        return true;
    }
};

struct VideoOptions
{
    bool windowed = false;
    bool softwareRenderer = false;    // force the plain software framebuffer path
    bool acceleratedRenderer = false; // force SDL's GL/GPU renderer
    bool paced = true; // false: Present returns at once (benchmarks of the copy itself)
    ScaleMode scale = ScaleMode::Fit; // how the frame fills a window or screen larger than it
};

// Starts SDL video with a window titled "Vokra"; null when no display can be opened.
std::unique_ptr<Video> CreateSdlVideo(const VideoOptions& options);
// What a headless display takes besides whole frames.
enum class HeadlessFrames
{
    Whole,    // every frame whole in the back buffer: for code that reads it directly
    Layered,  // the moved map view as a layer, left in its ring until the frame is read
    AsWindow, // scrolls and layers, as an X window takes them
};
// Accepts every frame and shows nothing: the headless runner and the tests. `Layered`
// spares the runner the copy of the moved view into a back buffer that only a
// screenshot reads; `AsWindow` draws the frames as windowed play draws them.
std::unique_ptr<Video> CreateHeadlessVideo(HeadlessFrames frames = HeadlessFrames::Whole);
