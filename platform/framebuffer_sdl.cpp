// The software framebuffer: frames widened from RGB565 into the window system's own
// image of the window, only where they changed.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "platform/presenter_sdl.h"

namespace {

// The 5-6-5 channels widened by bit replication, as the screenshots widen them.
inline uint32_t Xrgb(uint16_t p)
{
    const uint32_t r = p >> 11, g = (p >> 5) & 63u, b = p & 31u;
    return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

inline uint32_t Xbgr(uint16_t p)
{
    const uint32_t r = p >> 11, g = (p >> 5) & 63u, b = p & 31u;
    return 0xFF000000u | ((b << 3 | b >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (r << 3 | r >> 2);
}

// The common case, a 32-bit window at scale 1, gets the widest vector unit the CPU has.
__attribute__((target_clones("avx2", "default"))) void WidenRowXrgb(const uint16_t* from,
                                                                    int32_t width, uint32_t* to)
{
    for (int32_t x = 0; x < width; ++x)
        to[x] = Xrgb(from[x]);
}

// Where two rows of n pixels that differ first (last) differ, four pixels at a time.
int32_t FirstDifference(const uint16_t* a, const uint16_t* b, int32_t n)
{
    int32_t x = 0;
    for (; x + 4 <= n; x += 4) {
        uint64_t wa, wb;
        std::memcpy(&wa, a + x, 8);
        std::memcpy(&wb, b + x, 8);
        if (wa != wb)
            break;
    }
    while (x < n && a[x] == b[x])
        ++x;
    return x;
}

int32_t LastDifference(const uint16_t* a, const uint16_t* b, int32_t n)
{
    int32_t x = n;
    for (; x >= 4; x -= 4) {
        uint64_t wa, wb;
        std::memcpy(&wa, a + x - 4, 8);
        std::memcpy(&wb, b + x - 4, 8);
        if (wa != wb)
            break;
    }
    while (x > 0 && a[x - 1] == b[x - 1])
        --x;
    return x - 1;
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

// The software framebuffer: the window system's own image of the window. Given the frame
// shown before, only the pixels that differ from it are widened and sent, so a still
// picture costs almost nothing and a scrolling one only its changed span of each row.
// The caller's flip keeps that frame for us: no copy of it is made here.
class SurfacePresenter final : public Presenter
{
public:
    explicit SurfacePresenter(SDL_Window* w) : window(w) { SDL_AddEventWatch(WatchExposure, this); }
    ~SurfacePresenter() override { SDL_DelEventWatch(WatchExposure, this); }

    const char* Name() const override { return "software framebuffer"; }

    bool Show(const Surface& frame, const Surface* shownBefore) override
    {
        SDL_Surface* target = SDL_GetWindowSurface(window);
        if (target == nullptr)
            return false;
        if (target != lastTarget || target->w != lastW || target->h != lastH ||
            frame.Width() != shownW || frame.Height() != shownH)
            Layout(target, frame);
        // Only the very frame written last time is a base to compare with.
        const bool compare =
            !redrawAll && shownBefore != nullptr && shownBefore->Pixels() == lastShown &&
            shownBefore->Width() == frame.Width() && shownBefore->Height() == frame.Height();
        lastShown = nullptr;
        if (kind == Kind::Other)
            return SlowCopy(frame, target) && SDL_UpdateWindowSurface(window) == 0;

        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)
            return false;
        const int32_t w = frame.Width();
        int32_t left = w, right = -1, top = -1, bottom = -1;
        for (int32_t y = 0; y < frame.Height(); ++y) {
            const uint16_t* now = frame.Row(y);
            int32_t x0 = 0, x1 = w - 1;
            if (compare) {
                const uint16_t* before = shownBefore->Row(y);
                if (std::memcmp(now, before, static_cast<size_t>(w) * 2) == 0)
                    continue;
                x0 = FirstDifference(now, before, w);
                x1 = LastDifference(now, before, w);
            }
            WriteSpan(target, y, x0, x1 - x0 + 1, now + x0);
            left = std::min(left, x0);
            right = std::max(right, x1);
            if (top < 0)
                top = y;
            bottom = y;
        }
        if (SDL_MUSTLOCK(target))
            SDL_UnlockSurface(target);
        redrawAll = false;
        lastShown = frame.Pixels();

        if (resendAll || exposed.exchange(false)) {
            resendAll = false;
            return SDL_UpdateWindowSurface(window) == 0;
        }
        if (top < 0)
            return true; // the same picture as before: nothing to send
        const SDL_Rect changed{placed.x + left * scale, placed.y + top * scale,
                               (right - left + 1) * scale, (bottom - top + 1) * scale};
        return SDL_UpdateWindowSurfaceRects(window, &changed, 1) == 0;
    }

private:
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
        scale = std::min(target->w / frame.Width(), target->h / frame.Height());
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
        if (scale >= 1) {
            placed.w = frame.Width() * scale;
            placed.h = frame.Height() * scale;
        } else {
            // A window smaller than the frame: shrink it to fit, keeping its shape.
            kind = Kind::Other;
            const double s = std::min(static_cast<double>(target->w) / frame.Width(),
                                      static_cast<double>(target->h) / frame.Height());
            placed.w = std::max(1, static_cast<int>(frame.Width() * s));
            placed.h = std::max(1, static_cast<int>(frame.Height() * s));
        }
        placed.x = (target->w - placed.w) / 2;
        placed.y = (target->h - placed.h) / 2;
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        redrawAll = true;
        resendAll = true;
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
                WidenRowXrgb(from, count, to);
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
    SDL_Surface* lastTarget = nullptr;
    int lastW = 0;
    int lastH = 0;
    Kind kind = Kind::Other;
    int32_t scale = 0;
    SDL_Rect placed{};
    const uint16_t* lastShown = nullptr; // the pixels last written into the window image
    int32_t shownW = 0;
    int32_t shownH = 0;
    bool redrawAll = true;            // write every pixel, not just the changed ones
    bool resendAll = true;            // send the whole window image, borders included
    std::atomic<bool> exposed{false}; // set from whichever thread pumps the events
};

} // namespace

std::unique_ptr<Presenter> CreateFramebufferPresenter(SDL_Window* window)
{
    if (SDL_GetWindowSurface(window) == nullptr)
        return nullptr;
    return std::make_unique<SurfacePresenter>(window);
}
