// The display on SDL2: a window titled "Vokra" showing the 800 x 600 RGB565 frame at a
// whole multiple of its size, letterboxed, full screen on the desktop or in a window.
//
// Two ways to put a frame on the screen. On a machine with a real GPU, SDL's renderer
// with a streaming RGB565 texture. Everywhere else the plain software framebuffer: the
// frame is widened into the window's own surface and only its rectangle is sent to the
// window system. A GL renderer running on the CPU (llvmpipe and friends) costs several
// times as much per frame as that copy, so it is only used when asked for.
//
// Frames are paced by a timer near the display's refresh rate. Vsync alone cannot be
// trusted for it: software renderers, headless drivers and many X servers return from
// presenting at once, and the game would then draw as fast as the CPU allows.
#include "platform/video.h"

#include <SDL.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/bitmap.h"
#include "platform/clock.h"
#include "platform/resources.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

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

class Presenter
{
public:
    virtual ~Presenter() = default;
    virtual bool Show(const Surface& frame) = 0;
    virtual const char* Name() const = 0;
};

// The software framebuffer: the window system's own image of the window. Only the
// pixels that differ from the frame shown before are widened and sent, so a still
// picture costs almost nothing and a scrolling one only its changed span of each row.
class SurfacePresenter final : public Presenter
{
public:
    explicit SurfacePresenter(SDL_Window* w) : window(w) { SDL_AddEventWatch(WatchExposure, this); }
    ~SurfacePresenter() override { SDL_DelEventWatch(WatchExposure, this); }

    const char* Name() const override { return "software framebuffer"; }

    bool Show(const Surface& frame) override
    {
        SDL_Surface* target = SDL_GetWindowSurface(window);
        if (target == nullptr)
            return false;
        if (target != lastTarget || target->w != lastW || target->h != lastH ||
            frame.Width() != shownW || frame.Height() != shownH)
            Layout(target, frame);
        if (kind == Kind::Other)
            return SlowCopy(frame, target) && SDL_UpdateWindowSurface(window) == 0;

        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)
            return false;
        const int32_t w = frame.Width();
        int32_t left = w, right = -1, top = -1, bottom = -1;
        for (int32_t y = 0; y < frame.Height(); ++y) {
            const uint16_t* now = frame.Row(y);
            uint16_t* before = shown.data() + static_cast<size_t>(y) * w;
            int32_t x0 = 0, x1 = w - 1;
            if (!redrawAll) {
                if (std::memcmp(now, before, static_cast<size_t>(w) * 2) == 0)
                    continue;
                while (now[x0] == before[x0])
                    ++x0;
                while (now[x1] == before[x1])
                    --x1;
            }
            WriteSpan(target, y, x0, x1 - x0 + 1, now + x0);
            std::memcpy(before + x0, now + x0, static_cast<size_t>(x1 - x0 + 1) * 2);
            left = std::min(left, x0);
            right = std::max(right, x1);
            if (top < 0)
                top = y;
            bottom = y;
        }
        if (SDL_MUSTLOCK(target))
            SDL_UnlockSurface(target);
        redrawAll = false;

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
        shown.assign(static_cast<size_t>(shownW) * shownH, 0);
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
    std::vector<uint16_t> shown; // the frame as last written into the window image
    int32_t shownW = 0;
    int32_t shownH = 0;
    bool redrawAll = true;            // write every pixel, not just the changed ones
    bool resendAll = true;            // send the whole window image, borders included
    std::atomic<bool> exposed{false}; // set from whichever thread pumps the events
};

// SDL's renderer with a streaming texture; it scales and letterboxes by itself.
class RendererPresenter final : public Presenter
{
public:
    RendererPresenter(SDL_Renderer* r, SDL_Texture* t, std::string n)
        : renderer(r), texture(t), name(std::move(n))
    {
    }
    ~RendererPresenter() override
    {
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
    }

    const char* Name() const override { return name.c_str(); }

    bool Show(const Surface& frame) override
    {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && (w != lastW || h != lastH)) {
            lastW = w;
            lastH = h;
            // Whole multiples only while one fits; a smaller window shrinks the frame.
            SDL_RenderSetIntegerScale(
                renderer, w >= frame.Width() && h >= frame.Height() ? SDL_TRUE : SDL_FALSE);
        }
        if (SDL_UpdateTexture(texture, nullptr, frame.Pixels(), frame.Width() * 2) != 0)
            return false;
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        return true;
    }

private:
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    std::string name;
    int lastW = -1;
    int lastH = -1;
};

bool ContainsIgnoringCase(const char* text, const char* part)
{
    std::string t = text, p = part;
    for (char& c : t)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : p)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t.find(p) != std::string::npos;
}

// Whether the renderer draws on a GPU rather than emulating one on the CPU.
bool RunsOnGpu(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0)
        return false;
    if (std::strncmp(info.name, "opengl", 6) != 0)
        return true;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr)
        return false;
    constexpr unsigned int GlRenderer = 0x1F01;
    const unsigned char* gl = getString(GlRenderer);
    if (gl == nullptr)
        return false;
    const char* text = reinterpret_cast<const char*>(gl);
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (ContainsIgnoringCase(text, cpu))
            return false;
    }
    return true;
}

// Without a GPU device node the GL driver can only be a CPU one; not even trying saves
// loading it, which would cost more start-up time than the whole first frame.
bool MayHaveGpu()
{
    struct stat st;
    return stat("/dev/dri", &st) == 0 || stat("/dev/nvidia0", &st) == 0;
}

std::unique_ptr<Presenter> MakeRendererPresenter(SDL_Window* window, int32_t width, int32_t height,
                                                 bool requireGpu)
{
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr)
        return nullptr;
    if (requireGpu && !RunsOnGpu(renderer)) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565,
                                             SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture == nullptr) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    SDL_RenderSetLogicalSize(renderer, width, height);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RendererInfo info;
    std::string name = "renderer";
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        name = std::string("renderer ") + info.name;
    return std::make_unique<RendererPresenter>(renderer, texture, std::move(name));
}

// Corners of the icon that have the top-left pixel's colour are transparent.
void SetIcon(SDL_Window* window)
{
    const Resource res = FindResource(ResIcon);
    if (!res)
        return;
    const std::unique_ptr<Surface> icon = DecodeBmp(res.data, res.size);
    if (!icon)
        return;
    SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, icon->Width(), icon->Height(), 32,
                                                       SDL_PIXELFORMAT_ARGB8888);
    if (argb == nullptr)
        return;
    const uint16_t key = icon->PixelAt(0, 0);
    for (int32_t y = 0; y < icon->Height(); ++y) {
        auto* row =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int32_t x = 0; x < icon->Width(); ++x) {
            const uint16_t p = icon->Row(y)[x];
            row[x] = p == key ? 0u : Xrgb(p);
        }
    }
    SDL_SetWindowIcon(window, argb);
    SDL_FreeSurface(argb);
}

int64_t CpuMicroseconds()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return (static_cast<int64_t>(use.ru_utime.tv_sec) + use.ru_stime.tv_sec) * 1000000 +
           use.ru_utime.tv_usec + use.ru_stime.tv_usec;
}

// VOKRA_FRAME_STATS=1: one line on stderr at the end with what a frame costs.
struct FrameStats
{
    bool enabled = false;
    int64_t frames = 0;
    uint32_t firstFrameMs = 0;
    int64_t cpuAtFirst = 0;

    void Presented()
    {
        if (!enabled)
            return;
        if (frames++ == 0) {
            firstFrameMs = GetTickCount() - 1000000u; // the real clock starts at 1000000
            cpuAtFirst = CpuMicroseconds();
        }
    }

    void Report(const char* path) const
    {
        if (!enabled || frames == 0)
            return;
        rusage use{};
        getrusage(RUSAGE_SELF, &use);
        const double perFrame =
            frames > 1 ? static_cast<double>(CpuMicroseconds() - cpuAtFirst) / 1000.0 / (frames - 1)
                       : 0.0;
        std::fprintf(stderr,
                     "vokra: frame stats: path '%s', %lld frames, first frame after %u ms, "
                     "%.3f ms CPU per frame, peak RSS %ld KB\n",
                     path, static_cast<long long>(frames), firstFrameMs, perFrame, use.ru_maxrss);
    }
};

class SdlVideo final : public Video
{
public:
    explicit SdlVideo(const VideoOptions& o) : options(o)
    {
        const char* stats = std::getenv("VOKRA_FRAME_STATS");
        frameStats.enabled = stats != nullptr && stats[0] != '\0' && stats[0] != '0';
    }

    ~SdlVideo() override
    {
        Close();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open(int32_t width, int32_t height) override
    {
        if (window != nullptr && width == frameW && height == frameH)
            return true;
        Close();
        frameW = width;
        frameH = height;
        fullscreen = !options.windowed;
        if (!OpenWindow())
            return false;
        SetIcon(window);
        SDL_ShowWindow(window);
        SDL_ShowCursor(SDL_DISABLE);
        SDL_DisplayMode mode;
        int hz = 0;
        if (SDL_GetDesktopDisplayMode(DisplayIndex(), &mode) == 0)
            hz = mode.refresh_rate;
        if (hz < 30 || hz > 300)
            hz = 60;
        period = std::chrono::nanoseconds(1000000000LL / hz);
        paceStarted = false;
        if (frameStats.enabled)
            std::fprintf(stderr, "vokra: frame stats: presenting through the %s at %d Hz\n",
                         presenter->Name(), hz);
        return true;
    }

    void Close() override
    {
        if (window == nullptr)
            return;
        frameStats.Report(presenter->Name());
        frameStats.frames = 0;
        presenter.reset();
        SDL_DestroyWindow(window);
        window = nullptr;
    }

    HRESULT Present(const Surface& frame) override
    {
        if (window == nullptr || presenter == nullptr)
            return E_POINTER;
        if (frame.Width() != frameW || frame.Height() != frameH)
            return E_INVALIDARG;
        if (options.paced)
            Pace();
        if (!presenter->Show(frame))
            return E_FAIL;
        frameStats.Presented();
        return S_OK;
    }

    void ToggleFullscreen() override
    {
        if (window == nullptr)
            return;
        const bool want = !fullscreen;
        // The window is given its new size by hand as well: with no window manager to
        // carry out the full-screen request it would otherwise keep its old one.
        SDL_Rect desktop{};
        if (want && SDL_GetDisplayBounds(DisplayIndex(), &desktop) == 0) {
            SDL_SetWindowPosition(window, desktop.x, desktop.y);
            SDL_SetWindowSize(window, desktop.w, desktop.h);
        }
        if (SDL_SetWindowFullscreen(window, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            std::fprintf(stderr, "vokra: cannot switch the display: %s\n", SDL_GetError());
            return;
        }
        fullscreen = want;
        if (!want) {
            const int32_t scale = WindowScale();
            SDL_SetWindowSize(window, frameW * scale, frameH * scale);
            SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }

    void SetCursorVisible(bool visible) override
    {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }

private:
    int DisplayIndex() const
    {
        const int index = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
        return index >= 0 ? index : 0;
    }

    // The largest whole multiple of the frame that fits the desktop, at least 1.
    int32_t WindowScale() const
    {
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(DisplayIndex(), &usable) != 0)
            return 1;
        return std::max(1, std::min(usable.w / frameW, usable.h / frameH));
    }

    SDL_Window* CreateWindow(uint32_t extraFlags)
    {
        const uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | extraFlags;
        SDL_Rect desktop{};
        if (fullscreen && SDL_GetDisplayBounds(0, &desktop) == 0) {
            // Made as large as the desktop, so that it covers it even where no window
            // manager carries out the full-screen request.
            return SDL_CreateWindow("Vokra", desktop.x, desktop.y, desktop.w, desktop.h,
                                    flags | SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        const int32_t scale = WindowScale();
        return SDL_CreateWindow("Vokra", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                frameW * scale, frameH * scale,
                                fullscreen ? flags | SDL_WINDOW_FULLSCREEN_DESKTOP : flags);
    }

    bool OpenWindow()
    {
        const bool tryRenderer =
            options.acceleratedRenderer || (!options.softwareRenderer && MayHaveGpu());
        if (tryRenderer) {
            window = CreateWindow(SDL_WINDOW_OPENGL);
            if (window != nullptr) {
                presenter =
                    MakeRendererPresenter(window, frameW, frameH, !options.acceleratedRenderer);
                if (presenter != nullptr)
                    return true;
                if (options.acceleratedRenderer)
                    std::fprintf(stderr,
                                 "vokra: no accelerated renderer (%s); drawing in software\n",
                                 SDL_GetError());
                // A fresh window: the framebuffer wants no GL visual left behind.
                SDL_DestroyWindow(window);
                window = nullptr;
            }
        }
        window = CreateWindow(0);
        if (window == nullptr) {
            std::fprintf(stderr, "vokra: cannot open a window: %s\n", SDL_GetError());
            return false;
        }
        if (SDL_GetWindowSurface(window) != nullptr) {
            presenter = std::make_unique<SurfacePresenter>(window);
            return true;
        }
        // Some window systems (Wayland) hand out no framebuffer of their own; there the
        // renderer is the only way to the screen, on the CPU or not.
        const std::string why = SDL_GetError();
        presenter = MakeRendererPresenter(window, frameW, frameH, false);
        if (presenter != nullptr)
            return true;
        std::fprintf(stderr, "vokra: cannot draw into the window: %s\n", why.c_str());
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }

    // Sleeps until the next frame is due. Deadlines follow one another by exactly one
    // period, so the rate does not drift with the time each frame takes; a frame later
    // than a whole period starts the schedule afresh instead of rushing to catch up.
    void Pace()
    {
        const SteadyClock::time_point now = SteadyClock::now();
        if (!paceStarted) {
            paceStarted = true;
            nextFrame = now + period;
            return;
        }
        if (now < nextFrame) {
            std::this_thread::sleep_until(nextFrame);
            nextFrame += period;
        } else if (now - nextFrame > period) {
            nextFrame = now + period;
        } else {
            nextFrame += period;
        }
    }

    VideoOptions options;
    SDL_Window* window = nullptr;
    std::unique_ptr<Presenter> presenter;
    int32_t frameW = 0;
    int32_t frameH = 0;
    bool fullscreen = false;
    std::chrono::nanoseconds period{16666667};
    SteadyClock::time_point nextFrame{};
    bool paceStarted = false;
    FrameStats frameStats;
};

// Starts SDL's video in the plain C locale. On X, SDL opens an input method in the
// user's locale, and for a UTF-8 one that means parsing its whole compose table, a
// third of the start-up time of the video. The game reads keys by position and never
// takes typed text, so it has no use for either; the locale itself is left as it was.
bool StartVideo()
{
    const char* lcAll = std::getenv("LC_ALL");
    const bool hadLcAll = lcAll != nullptr;
    const std::string saved = hadLcAll ? lcAll : "";
    setenv("LC_ALL", "C", 1);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (hadLcAll)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
    return started;
}

} // namespace

std::unique_ptr<Video> CreateSdlVideo(const VideoOptions& options)
{
    // The software framebuffer must be the window system's own image; SDL would
    // otherwise route it through a GL texture on its own, which is what we avoid.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!StartVideo()) {
        std::fprintf(stderr, "vokra: no display: %s\n", SDL_GetError());
        return nullptr;
    }
    // Without a display SDL falls back on its invisible drivers by itself; a game
    // nobody can see is no display, unless that driver was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    if (driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        (wanted == nullptr || SDL_strcasecmp(wanted, driver) != 0)) {
        std::fprintf(stderr, "vokra: no display: only SDL's invisible '%s' driver is available\n",
                     driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::make_unique<SdlVideo>(options);
}
