// The software framebuffer: frames widened from RGB565 into the window system's own
// image of the window, only in the rectangles that changed.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <SDL_syswm.h>

#include "platform/picture_scale.h"
#include "platform/pixel_widen.h"
#include "platform/sdl/presenter_sdl.h"
#include "platform/x11/window_scroll.h"

namespace {

// On X the window system can move a rectangle of the window itself: a scrolling map view
// then costs the game only the strips it uncovered, not a copy of every pixel.
std::unique_ptr<WindowScroll> ScrollFor(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return CreateX11Scroll(info.info.x11.display, info.info.x11.window);
}

template <typename Pixel, typename Convert>
void WidenRow(const uint16_t* from, int32_t width, int32_t scale, Pixel* to, Convert convert)
{
    if (scale == 1) {
        for (int32_t x = 0; x < width; ++x)
            to[x] = convert(from[x]);
        return;
    }
    for (int32_t x = 0; x < width; ++x) {
        const Pixel p = convert(from[x]);
        for (int32_t i = 0; i < scale; ++i)
            *to++ = p;
    }
}

// The frame as an SDL surface over its own memory, for SDL's converting blits.
SDL_Surface* WrapFrame(const Surface& frame)
{
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint16_t*>(frame.Pixels()), frame.Width(),
                                              frame.Height(), 16, frame.Width() * 2,
                                              SDL_PIXELFORMAT_RGB565);
}

// The software framebuffer: the window system's own image of the window. Only the
// rectangles the game says it changed are widened and sent, so a still picture costs
// almost nothing and a moving one only what moved.
class SurfacePresenter final : public Presenter
{
public:
    SurfacePresenter(SDL_Window* w, ScaleMode m) : window(w), mode(m)
    {
        SDL_AddEventWatch(WatchExposure, this);
        windowScroll = ScrollFor(window);
    }
    ~SurfacePresenter() override
    {
        windowScroll.reset();
        SDL_DelEventWatch(WatchExposure, this);
    }

    bool TakesScrolls() const override { return windowScroll != nullptr; }

    // Pixel for pixel or at a whole multiple, onto a window image that is up to date.
    bool CanScroll(const Surface& frame) override
    {
        return TakesScrolls() && Target(frame) != nullptr && PixelForPixel() && !redrawAll &&
               !resendAll && !exposed.load();
    }

    bool ShowScrolled(const Surface& frame, const std::vector<Rect>& changed,
                      const FrameScroll& scroll) override
    {
        return Scrolled(frame, changed, scroll, nullptr);
    }

    bool TakesLayers() const override { return true; }

    // A layer is written pixel for pixel, at a whole multiple, or read by the sharp
    // scaler a row at a time; SDL's conversion wants the frame whole.
    bool CanCompose(const Surface& frame) override
    {
        return Target(frame) != nullptr && (PixelForPixel() || scaler);
    }

    bool ShowLayered(const Surface& frame, const std::vector<Rect>& changed,
                     const FrameLayer& layer, const FrameScroll* scroll) override
    {
        if (scroll != nullptr)
            return Scrolled(frame, changed, *scroll, &layer);
        return ShowWith(frame, changed, &layer);
    }

    bool Show(const Surface& frame, const std::vector<Rect>& changed) override
    {
        return ShowWith(frame, changed, nullptr);
    }

private:
    bool Scrolled(const Surface& frame, const std::vector<Rect>& changed, const FrameScroll& scroll,
                  const FrameLayer* layer)
    {
        if (windowScroll == nullptr)
            return ShowWith(frame, changed, layer);
        const Rect& a = scroll.area;
        const Rect from{std::max(a.left + scroll.dx, a.left), std::max(a.top + scroll.dy, a.top),
                        std::min(a.right + scroll.dx, a.right),
                        std::min(a.bottom + scroll.dy, a.bottom)};
        if (from.right > from.left && from.bottom > from.top) {
            windowScroll->Move(placed.x + from.left * scale, placed.y + from.top * scale,
                               static_cast<uint32_t>((from.right - from.left) * scale),
                               static_cast<uint32_t>((from.bottom - from.top) * scale),
                               placed.x + (from.left - scroll.dx) * scale,
                               placed.y + (from.top - scroll.dy) * scale);
        }
        // The window image keeps the area as it was; it is written whole again before it
        // is next sent whole.
        imageStale = true;
        updated = false;
        const bool shown = ShowWith(frame, changed, layer);
        // SDL waits for the window system after it sent the image: the answers to the
        // move are in by then.
        if (windowScroll->Settle(updated))
            return shown;
        resendAll = true;
        return ShowWith(frame, {}, layer);
    }

    // Which way the picture reaches the window image: pixel for pixel (or at a whole
    // multiple), through the sharp scaler on its SIMD path, or through SDL's conversion.
    const char* Name() const override
    {
        if (scaler) {
            switch (scaler->Path()) {
            case ScalerPath::Avx2:
                return "software framebuffer, sharp scaler (AVX2)";
            case ScalerPath::Sse2:
                return "software framebuffer, sharp scaler (SSE2)";
            case ScalerPath::Plain:
                return "software framebuffer, sharp scaler (plain)";
            }
        }
        return kind == Kind::Other && lastTarget != nullptr ? "software framebuffer, SDL's scaling"
                                                            : "software framebuffer";
    }

    bool WindowToFrame(int32_t& x, int32_t& y) const override
    {
        // Mouse positions come in window points, the image is in pixels (more of them on
        // a high-density display).
        return WindowPointToFrame(window, x, y, lastW, lastH, placed, shownW, shownH);
    }

    bool ShowWith(const Surface& frame, const std::vector<Rect>& changed, const FrameLayer* layer)
    {
        SDL_Surface* target = Target(frame);
        if (target == nullptr)
            return false;
        // Sent whole, the window image must be whole: written anew where a scroll left it
        // behind the window.
        const bool sendAll = resendAll || exposed.exchange(false);
        if (sendAll && imageStale)
            redrawAll = true;
        if (layer != nullptr && !PixelForPixel() && !scaler)
            return false; // CanCompose said no
        if (kind == Kind::Other)
            return SlowCopy(frame, target) && Update(nullptr, 0);

        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)
            return false;
        const Rect whole{0, 0, frame.Width(), frame.Height()};
        sent.clear();
        if (redrawAll) {
            Write(target, frame, whole, layer);
        } else {
            for (const Rect& r : changed) {
                const Rect cut{std::max(r.left, 0), std::max(r.top, 0),
                               std::min(r.right, whole.right), std::min(r.bottom, whole.bottom)};
                if (cut.right <= cut.left || cut.bottom <= cut.top)
                    continue;
                const Rect out = Write(target, frame, cut, layer);
                sent.push_back(SDL_Rect{placed.x + out.left, placed.y + out.top,
                                        out.right - out.left, out.bottom - out.top});
            }
        }
#if defined(__SSE2__)
        _mm_sfence(); // the streamed rows are in memory before the window system reads them
#endif
        if (SDL_MUSTLOCK(target))
            SDL_UnlockSurface(target);
        if (redrawAll)
            imageStale = false;
        redrawAll = false;

        if (sendAll) {
            resendAll = false;
            return Update(nullptr, 0);
        }
        if (sent.empty())
            return true; // the same picture as before: nothing to send
        return Update(sent.data(), static_cast<int>(sent.size()));
    }

    // Sends the window image, whole or the `count` rectangles of it; SDL waits until the
    // window system has it.
    bool Update(const SDL_Rect* rects, int count)
    {
        const int rc = rects == nullptr ? SDL_UpdateWindowSurface(window)
                                        : SDL_UpdateWindowSurfaceRects(window, rects, count);
        updated = updated || rc == 0;
        return rc == 0;
    }

private:
    // Frame pixels go into the window image one to one, or at a whole multiple.
    bool PixelForPixel() const
    {
        return kind != Kind::Other && !scaler && scale >= 1;
    }

    // The window image, laid out anew when it or the frame changed size.
    SDL_Surface* Target(const Surface& frame)
    {
        SDL_Surface* target = SDL_GetWindowSurface(window);
        if (target == nullptr)
            return nullptr;
        if (target != lastTarget || target->w != lastW || target->h != lastH ||
            frame.Width() != shownW || frame.Height() != shownH)
            Layout(target, frame);
        return target;
    }

    enum class Kind
    {
        Same,  // RGB565 like the frame
        Xrgb,  // 32-bit, red in the high byte
        Xbgr,  // 32-bit, blue in the high byte
        Other, // anything else, or a window smaller than the frame
    };

    // The window system keeps no copy of what it hides; its image is sent again whole.
    static int WatchExposure(void* self, SDL_Event* event)
    {
        if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_EXPOSED)
            static_cast<SurfacePresenter*>(self)->exposed = true;
        return 0;
    }

    void Layout(SDL_Surface* target, const Surface& frame)
    {
        lastTarget = target;
        lastW = target->w;
        lastH = target->h;
        shownW = frame.Width();
        shownH = frame.Height();
        switch (target->format->format) {
        case SDL_PIXELFORMAT_RGB565:
            kind = Kind::Same;
            break;
        case SDL_PIXELFORMAT_RGB888:
        case SDL_PIXELFORMAT_ARGB8888:
            kind = Kind::Xrgb;
            break;
        case SDL_PIXELFORMAT_BGR888:
        case SDL_PIXELFORMAT_ABGR8888:
            kind = Kind::Xbgr;
            break;
        default:
            kind = Kind::Other;
            break;
        }
        const Placement p = PlaceFrame(mode, frame.Width(), frame.Height(), target->w, target->h);
        placed = SDL_Rect{p.x, p.y, p.w, p.h};
        // A whole multiple is copied pixel by pixel; any other size goes through the
        // sharp scaler, and a window smaller than the frame through SDL's shrinking.
        scale = placed.w % frame.Width() == 0 && placed.h % frame.Height() == 0 &&
                        placed.w / frame.Width() == placed.h / frame.Height()
                    ? placed.w / frame.Width()
                    : 0;
        scaler.reset();
        if (placed.w < frame.Width() || placed.h < frame.Height())
            kind = Kind::Other;
        if (scale == 0 && kind != Kind::Other) {
            if (kind == Kind::Same)
                kind = Kind::Other; // a 16-bit window at an odd size: rare enough for SDL
            else
                scaler = std::make_unique<SharpScaler>(frame.Width(), frame.Height(), placed.w,
                                                       placed.h);
        }
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        redrawAll = true;
        resendAll = true;
    }

    // Writes the picture of frame rectangle `r` into the window image; the picture's
    // rectangle written, relative to the picture's corner.
    Rect Write(SDL_Surface* target, const Surface& frame, const Rect& r, const FrameLayer* layer)
    {
        if (scaler) {
            const Rect out = scaler->PictureRect(r);
            auto* corner =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                            static_cast<size_t>(placed.y) * target->pitch) +
                placed.x;
            scaler->Scale(frame, out, corner, target->pitch / 4, kind == Kind::Xbgr, layer);
            return out;
        }
        const Rect area = layer != nullptr ? layer->Area() : Rect{};
        const Rect in{std::max(r.left, area.left), std::max(r.top, area.top),
                      std::min(r.right, area.right), std::min(r.bottom, area.bottom)};
        if (in.right <= in.left || in.bottom <= in.top) {
            WriteFromFrame(target, frame, r);
        } else {
            // Around the layer from the frame: the rows above and below it, and either
            // side of it in its rows.
            WriteFromFrame(target, frame, Rect{r.left, r.top, r.right, in.top});
            WriteFromFrame(target, frame, Rect{r.left, in.bottom, r.right, r.bottom});
            WriteFromFrame(target, frame, Rect{r.left, in.top, in.left, in.bottom});
            WriteFromFrame(target, frame, Rect{in.right, in.top, r.right, in.bottom});
            WriteLayer(target, *layer, in);
        }
        return Rect{r.left * scale, r.top * scale, r.right * scale, r.bottom * scale};
    }

    void WriteFromFrame(SDL_Surface* target, const Surface& frame, const Rect& r)
    {
        if (r.right <= r.left)
            return;
        for (int32_t y = r.top; y < r.bottom; ++y)
            WriteSpan(target, y, r.left, r.right - r.left, frame.Row(y) + r.left);
    }

    // Rows of the layer no picture lies on are widened straight from its ring, the rest
    // composed a row at a time into a buffer that stays in the cache: either way each
    // pixel is read from memory once, by the loop that writes the window image.
    void WriteLayer(SDL_Surface* target, const FrameLayer& layer, const Rect& in)
    {
        const int32_t w = in.right - in.left;
        row.resize(static_cast<size_t>(w));
        layer.RowsCovered(covered);
        for (int32_t y = in.top; y < in.bottom; ++y) {
            if (covered[static_cast<size_t>(y)] != 0) {
                layer.DrawRows(Rect{in.left, y, in.right, y + 1}, row.data(), w);
                WriteSpan(target, y, in.left, w, row.data());
                continue;
            }
            int32_t run = 0;
            const uint16_t* from = layer.RingPixels(in.left, y, run);
            const int32_t first = std::min(w, run);
            WriteSpan(target, y, in.left, first, from);
            if (first < w)
                WriteSpan(target, y, in.left + first, w - first, from + first - layer.size);
        }
    }

    // Widens `count` frame pixels of row `y`, from column x0 on, into the window image.
    void WriteSpan(SDL_Surface* target, int32_t y, int32_t x0, int32_t count, const uint16_t* from)
    {
        auto* first = static_cast<uint8_t*>(target->pixels) +
                      static_cast<size_t>(placed.y + y * scale) * target->pitch;
        const int32_t column = placed.x + x0 * scale;
        size_t bytes = 0;
        if (kind == Kind::Same) {
            auto* to = reinterpret_cast<uint16_t*>(first) + column;
            WidenRow(from, count, scale, to, [](uint16_t p) { return p; });
            bytes = static_cast<size_t>(count) * scale * 2;
        } else {
            auto* to = reinterpret_cast<uint32_t*>(first) + column;
            if (kind == Kind::Xrgb && scale == 1)
                WidenRow32<true>(from, count, to, count >= StreamedWidth);
            else if (kind == Kind::Xbgr && scale == 1)
                WidenRow32<false>(from, count, to, count >= StreamedWidth);
            else if (kind == Kind::Xrgb)
                WidenRow(from, count, scale, to, [](uint16_t p) { return Xrgb(p); });
            else
                WidenRow(from, count, scale, to, [](uint16_t p) { return Xbgr(p); });
            bytes = static_cast<size_t>(count) * scale * 4;
        }
        uint8_t* row = first + static_cast<size_t>(column) * (kind == Kind::Same ? 2 : 4);
        for (int32_t i = 1; i < scale; ++i)
            std::memcpy(row + static_cast<size_t>(i) * target->pitch, row, bytes);
    }

    // Any other window format, or a shrunken frame: SDL converts (slowly, but rarely).
    bool SlowCopy(const Surface& frame, SDL_Surface* target)
    {
        SDL_Surface* source = WrapFrame(frame);
        if (source == nullptr)
            return false;
        SDL_Rect where = placed;
        const int rc = SDL_BlitScaled(source, nullptr, target, &where);
        SDL_FreeSurface(source);
        return rc == 0;
    }

    SDL_Window* window;
    ScaleMode mode;
    std::unique_ptr<SharpScaler> scaler; // for a picture that is no whole multiple
    SDL_Surface* lastTarget = nullptr;
    int lastW = 0;
    int lastH = 0;
    Kind kind = Kind::Other;
    int32_t scale = 0;
    SDL_Rect placed{};
    std::vector<SDL_Rect> sent;   // this frame's rectangles in window pixels
    std::vector<uint16_t> row;    // a composed row of a layer
    std::vector<uint8_t> covered; // the layer's rows a picture lies on
    int32_t shownW = 0;
    int32_t shownH = 0;
    bool redrawAll = true;            // write every pixel, not just the changed ones
    bool resendAll = true;            // send the whole window image, borders included
    std::atomic<bool> exposed{false}; // set from whichever thread pumps the events
    bool imageStale = false;          // a scroll moved pixels the window image still has
    bool updated = false; // SDL sent the window image (and waited) since the scroll's move
    std::unique_ptr<WindowScroll> windowScroll; // null unless the window system moves pixels
};

} // namespace

std::unique_ptr<Presenter> CreateFramebufferPresenter(SDL_Window* window, ScaleMode mode)
{
    if (SDL_GetWindowSurface(window) == nullptr)
        return nullptr;
    return std::make_unique<SurfacePresenter>(window, mode);
}
