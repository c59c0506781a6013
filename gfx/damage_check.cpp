// Checking the damage against a whole redraw of the same frame.
#include "gfx/damage_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "gfx/screen_device.h"
#include "platform/environment.h"

namespace {

constexpr int64_t MaxReports = 20;

void CopyWhole(Surface& to, const Surface& from)
{
    to.Copy(0, 0, &from, Rect{0, 0, from.Width(), from.Height()}, Keying::Opaque);
}

// Moves the picture in the scroll's area as the window moves it. What the move uncovers
// keeps the pixels it had, which the frame's damage must replace.
void Scroll(Surface& picture, const FrameScroll& scroll)
{
    const Rect& a = scroll.area;
    const Rect from = Intersection(
        Rect{a.left + scroll.dx, a.top + scroll.dy, a.right + scroll.dx, a.bottom + scroll.dy}, a);
    if (IsEmpty(from))
        return;
    // The copy within one surface takes care of the overlap of the two rectangles.
    picture.Copy(from.left - scroll.dx, from.top - scroll.dy, &picture, from, Keying::Opaque);
}

} // namespace

bool DamageCheck::Wanted()
{
    return DebugSwitch("VOKRA_DAMAGE_CHECK");
}

int64_t DamageCheck::Verify(ScreenDevice& screen, const std::function<bool()>& drawWhole,
                            int64_t frame)
{
    if (!screen.backBuffer)
        return 0;
    Surface& back = *screen.backBuffer;
    const int32_t w = back.Width(), h = back.Height();
    if (!shown || shown->Width() != w || shown->Height() != h) {
        shown = std::make_unique<Surface>(w, h);
        drawn = std::make_unique<Surface>(w, h);
    }
    // What Present will send, laid over what the window showed, moved first where the
    // frame scrolls.
    if (const FrameScroll* scroll = screen.PendingScroll(); scroll && !screen.NeedsWholeFrame())
        Scroll(*shown, *scroll);
    // Where the frame has a layer, its pixels are composed from it as the window composes
    // them.
    const FrameLayer* layer = screen.OpenLayerOfFrame();
    const std::vector<Rect> sent =
        screen.NeedsWholeFrame() ? std::vector<Rect>{Rect{0, 0, w, h}} : screen.damage.Merged();
    for (const Rect& r : sent) {
        const Rect in = layer != nullptr ? Intersection(r, layer->Area()) : Rect{};
        if (IsEmpty(in)) {
            shown->Copy(r.left, r.top, &back, r, Keying::Opaque);
            continue;
        }
        // The layer writes every pixel of its part: only the rest comes from the buffer.
        if (layer->Drawable()) {
            for (const Rect& band :
                 {Rect{r.left, r.top, r.right, in.top}, Rect{r.left, in.bottom, r.right, r.bottom},
                  Rect{r.left, in.top, in.left, in.bottom},
                  Rect{in.right, in.top, r.right, in.bottom}})
                if (!IsEmpty(band))
                    shown->Copy(band.left, band.top, &back, band, Keying::Opaque);
        } else {
            shown->Copy(r.left, r.top, &back, r, Keying::Opaque);
        }
        layer->DrawRows(in, shown->Row(in.top) + in.left, shown->Width());
    }

    // The frame is set aside by trading the two buffers' pixels. A whole frame that wrote
    // every pixel needs nothing more; one that did not is drawn once more over a copy of
    // the frame, whose pixels it leaves.
    back.SwapPixels(*drawn);
    const size_t damageBefore = screen.damage.Size();
    screen.SuspendLayer();
    if (!drawWhole()) {
        CopyWhole(back, *drawn);
        screen.damage.Truncate(damageBefore);
        drawWhole();
    }
    screen.ResumeLayer();
    screen.damage.Truncate(damageBefore);

    int64_t differ = 0;
    Rect box{w, h, -1, -1};
    for (int32_t y = 0; y < h; ++y) {
        const uint16_t* a = shown->Row(y);
        const uint16_t* b = back.Row(y);
        // Most rows agree: compared whole, and only a row that differs pixel by pixel.
        if (std::equal(a, a + w, b))
            continue;
        for (int32_t x = 0; x < w; ++x) {
            if (a[x] == b[x])
                continue;
            ++differ;
            box = Rect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
        }
    }
    // The frame goes back by trading the two buffers' pixels, not by a copy; nothing
    // keeps the back buffer's pixel address from one call to the next.
    back.SwapPixels(*drawn);
    if (differ > 0 && faultyFrames++ < MaxReports)
        std::fprintf(stderr,
                     "vokra: damage check: frame %lld: %lld pixels of the window differ from the "
                     "whole frame, within (%d, %d)-(%d, %d)%s\n",
                     static_cast<long long>(frame), static_cast<long long>(differ), box.left,
                     box.top, box.right, box.bottom,
                     faultyFrames == MaxReports ? "; further frames are not reported" : "");
    return differ;
}
