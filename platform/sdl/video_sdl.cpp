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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/bitmap.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/sdl/presenter_sdl.h"
#include "platform/resources.h"
#include "platform/sdl/subsystem_sdl.h"
#include "platform/x11/display_loss.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// Corners of the icon that have the top-left pixel's colour are transparent.
void SetIcon(SDL_Window* window)
{
    const Resource res = FindResource(ResIcon);
    if (!res)
        return;
    const std::unique_ptr<Surface> icon = DecodePicture(res.data, res.size);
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
            uint8_t r = 0, g = 0, b = 0;
            Rgb565ToRgb888(p, r, g, b);
            row[x] = p == key ? 0u : 0xFF000000u | uint32_t{r} << 16 | uint32_t{g} << 8 | b;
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
    // The real time between one frame shown and the next: the longest, and how many
    // took longer than LateMs (more than a frame and a half at 60 Hz).
    static constexpr double LateMs = 25.0;
    double lastShown = 0;
    double longestMs = 0;
    int64_t late = 0;

    void Presented()
    {
        if (!enabled)
            return;
        const double now = RealSeconds();
        if (frames++ == 0) {
            firstFrameMs = ProcessMilliseconds();
            cpuAtFirst = CpuMicroseconds();
        } else {
            const double gap = (now - lastShown) * 1000.0;
            longestMs = std::max(longestMs, gap);
            late += gap > LateMs;
        }
        lastShown = now;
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
                     "%.3f ms CPU per frame, peak RSS %ld KB, longest between frames %.1f ms, "
                     "%lld over %.0f ms\n",
                     path, static_cast<long long>(frames), firstFrameMs, perFrame, use.ru_maxrss,
                     longestMs, static_cast<long long>(late), LateMs);
    }
};

class SdlVideo final : public Video
{
public:
    explicit SdlVideo(const VideoOptions& o) : options(o)
    {
        frameStats.enabled = DebugSwitch("VOKRA_FRAME_STATS");
    }

    ~SdlVideo() override
    {
        Close();
        StopSdlSubSystem(SDL_INIT_VIDEO);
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

    bool Present(const Surface& frame, const std::vector<Rect>& changed) override
    {
        if (window == nullptr || presenter == nullptr)
            return false;
        if (frame.Width() != frameW || frame.Height() != frameH)
            return false;
        return Shown([&] { return presenter->Show(frame, changed); });
    }

    bool TakesScrolls() const override { return presenter != nullptr && presenter->TakesScrolls(); }

    bool PresentScrolled(const Surface& frame, const std::vector<Rect>& changed,
                         const FrameScroll& scroll, bool& result) override
    {
        if (!Fits(frame) || !presenter->CanScroll(frame))
            return false;
        result = Shown([&] { return presenter->ShowScrolled(frame, changed, scroll); });
        return true;
    }

    bool TakesLayers() const override { return presenter != nullptr && presenter->TakesLayers(); }

    bool PresentLayered(const Surface& frame, const std::vector<Rect>& changed,
                        const FrameLayer& layer, const FrameScroll* scroll, bool& result) override
    {
        if (!Fits(frame) || !presenter->CanCompose(frame))
            return false;
        const bool scrolls = scroll != nullptr && presenter->CanScroll(frame);
        std::vector<Rect> sent = changed;
        if (scroll != nullptr && !scrolls) {
            // The moved area is sent whole: what changed inside it goes with it, not again.
            const Rect& a = scroll->area;
            sent.erase(std::remove_if(sent.begin(), sent.end(),
                                      [&](const Rect& r) {
                                          return r.left >= a.left && r.top >= a.top &&
                                                 r.right <= a.right && r.bottom <= a.bottom;
                                      }),
                       sent.end());
            sent.push_back(scroll->area);
        }
        result = Shown(
            [&] { return presenter->ShowLayered(frame, sent, layer, scrolls ? scroll : nullptr); });
        return true;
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

    bool WindowToFrame(int32_t& x, int32_t& y) const override
    {
        if (presenter == nullptr || !presenter->WindowToFrame(x, y))
            return false;
        return x >= 0 && y >= 0 && x < frameW && y < frameH;
    }

private:
    // An open window for a frame of the size it was opened at.
    bool Fits(const Surface& frame) const
    {
        return window != nullptr && presenter != nullptr && frame.Width() == frameW &&
               frame.Height() == frameH;
    }

    // Waits for the frame's turn, then shows it by `show` and counts it.
    template <typename Show> bool Shown(Show show)
    {
        if (options.paced)
            Pace();
        if (!show())
            return false;
        frameStats.Presented();
        return true;
    }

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
        // On a high-density display the picture is drawn at the display's own pixels.
        const uint32_t flags =
            SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | extraFlags;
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
                presenter = CreateRendererPresenter(window, frameW, frameH,
                                                    !options.acceleratedRenderer, options.scale);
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
        presenter = CreateFramebufferPresenter(window, options.scale);
        if (presenter != nullptr)
            return true;
        // Some window systems (Wayland) hand out no framebuffer of their own; there the
        // renderer is the only way to the screen, on the CPU or not.
        const std::string why = SDL_GetError();
        presenter = CreateRendererPresenter(window, frameW, frameH, false, options.scale);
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

// The Wayland client library reports a missing XDG_RUNTIME_DIR on stderr by itself
// before SDL goes on to its next driver. Where no Wayland display can be reached (no
// runtime directory and no absolute WAYLAND_DISPLAY), SDL is offered every other driver
// instead, so that the game's own message is all a player without a display sees.
void SkipUnreachableWayland()
{
    if (SDL_getenv("SDL_VIDEODRIVER") != nullptr)
        return; // a driver asked for by name
    const char* display = SDL_getenv("WAYLAND_DISPLAY");
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    if ((display != nullptr && display[0] == '/') || (runtime != nullptr && runtime[0] != '\0'))
        return;
    std::string others;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (name == nullptr || std::strcmp(name, "wayland") == 0)
            continue;
        others += others.empty() ? "" : ",";
        others += name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, others.c_str());
}

// SDL's video is told what to do through hints, never through the environment: the
// game writes no environment variable, so nothing here can race a thread reading one.
// (On X, SDL opens its input method in the player's locale, which for a UTF-8 one
// parses the locale's compose table, about 10 ms of processor time once at start; the
// only way around it would be a changed LC_ALL.)
bool StartVideo()
{
    SkipUnreachableWayland();
    return StartSdlSubSystem(SDL_INIT_VIDEO) == 0;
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
        StopSdlSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto video = std::make_unique<SdlVideo>(options);
    // After the window is made, so that no handler SDL sets on the way replaces it.
    if (driver != nullptr && std::strcmp(driver, "x11") == 0)
        EndAtDisplayLoss();
    return video;
}
