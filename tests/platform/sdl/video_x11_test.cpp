// The display in a real X window (under scripts/window-tests): a scrolled frame, the
// window system moving the map view's pixels itself, and a frame whose view is a layer
// composed straight into the window, show exactly what sending the whole frame would
// have shown. The window's pixels are read back from the X server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/video.h"
#include "tests/platform/sdl/game_window.h"

// After the rest: Xlib's macros (None, Bool, ...) would rename what those declare.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A picture in which every pixel differs from its neighbours, so that a pixel moved one
// place too far or not at all shows.
uint16_t Pattern(int32_t x, int32_t y)
{
    const uint32_t h =
        (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u);
    return static_cast<uint16_t>(h >> 7 | 1);
}

constexpr Rect View{0, 0, 600, 600};

// The view at scroll position (sx, sy) with a sprite at (px, py), a plain sidebar.
void Draw(Surface& frame, int32_t sx, int32_t sy, int32_t px, int32_t py)
{
    frame.Fill(Rgb565(40, 80, 120));
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 600; ++x)
            frame.Row(y)[x] = Pattern(x + sx, y + sy);
    for (int32_t y = py; y < py + 10; ++y)
        for (int32_t x = px; x < px + 10; ++x)
            frame.Row(y)[x] = Rgb565(255, 255, 0);
}

// How many pixels of the window differ from `frame` as the window shows it (widened, and
// at any other size placed and scaled sharply as full screen places it), outside
// `hidden` (in window pixels), where the window system keeps nothing.
int64_t PixelsOff(const Surface& frame, const Rect& hidden = Rect{})
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(GameWindow(), &info) != SDL_TRUE)
        return -1;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0)
        return -1;
    const int32_t w = attributes.width, h = attributes.height;
    const Placement p = PlaceFrame(ScaleMode::Fit, frame.Width(), frame.Height(), w, h);
    std::vector<uint32_t> want(size_t(w) * h, 0);
    SharpScaler scaler(frame.Width(), frame.Height(), p.w, p.h);
    scaler.Scale(frame, Rect{0, 0, p.w, p.h}, want.data() + size_t(p.y) * w + p.x, w, false);
    XImage* image =
        XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(w),
                  static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (image == nullptr)
        return -1;
    int64_t off = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (x >= hidden.left && x < hidden.right && y >= hidden.top && y < hidden.bottom)
                continue;
            if ((XGetPixel(image, x, y) & 0xFFFFFFu) != (want[size_t(y) * w + x] & 0xFFFFFFu))
                ++off;
        }
    XDestroyImage(image);
    return off;
}

struct Step
{
    int32_t dx, dy;
};

// The strips of the view a scroll by `s` uncovers.
std::vector<Rect> Uncovered(const Step& s)
{
    std::vector<Rect> strips;
    if (s.dx > 0)
        strips.push_back(Rect{600 - s.dx, 0, 600, 600});
    if (s.dx < 0)
        strips.push_back(Rect{0, 0, -s.dx, 600});
    if (s.dy > 0)
        strips.push_back(Rect{0, 600 - s.dy, 600, 600});
    if (s.dy < 0)
        strips.push_back(Rect{0, 0, 600, -s.dy});
    return strips;
}

// The game's window on X, with the first frame shown; null (the test skipped) without.
std::unique_ptr<Video> OpenOnX(const Surface& first, bool windowed = true)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0')
        return nullptr;
    VideoOptions options;
    options.windowed = windowed;
    options.scale = ScaleMode::Fit;
    options.softwareRenderer = true;
    options.paced = false;
    std::unique_ptr<Video> video = CreateSdlVideo(options);
    if (!video || !video->Open(800, 600) || !video->TakesScrolls() || !video->TakesLayers())
        return nullptr;
    // The window's exposures as it is mapped have the next frame sent whole; they come
    // first.
    for (int i = 0; i < 10; ++i) {
        SDL_PumpEvents();
        SDL_Delay(20);
        if (!video->Present(first))
            return nullptr;
    }
    return video;
}

TEST(SdlVideoOnX, AScrolledFrameShowsAsIfItWereSentWhole)
{
    Surface frame(800, 600);
    int32_t sx = 0, sy = 0, px = 300, py = 300;
    Draw(frame, sx, sy, px, py);
    std::unique_ptr<Video> video = OpenOnX(frame);
    if (!video)
        GTEST_SKIP() << "no X window that moves pixels (scripts/window-tests gives one)";
    ASSERT_EQ(PixelsOff(frame), 0);

    const Step steps[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -2}, {2, 2}, {-3, 1}, {10, -10}, {0, 0}};
    for (const Step& s : steps) {
        const int32_t oldX = px, oldY = py;
        sx += s.dx;
        sy += s.dy;
        px += 3; // the sprite moves on its own, over the moving view
        py -= 2;
        Draw(frame, sx, sy, px, py);
        std::vector<Rect> changed = Uncovered(s);
        changed.push_back(Rect{oldX - s.dx, oldY - s.dy, oldX - s.dx + 10, oldY - s.dy + 10});
        changed.push_back(Rect{px, py, px + 10, py + 10});
        bool result = false;
        ASSERT_TRUE(video->PresentScrolled(frame, changed, FrameScroll{View, s.dx, s.dy}, result));
        ASSERT_TRUE(result);
        EXPECT_EQ(PixelsOff(frame), 0) << "after a scroll by " << s.dx << ", " << s.dy;
    }
    video->Close();
}

// Another window over part of the game's: where the window system could not move what
// lay under it, the whole frame is sent instead, in every direction the view moves (the
// window system moves some directions by way of a pixmap of its own).
TEST(SdlVideoOnX, APartlyHiddenWindowScrollsRightWhereItIsSeen)
{
    Surface frame(800, 600);
    int32_t sx = 0, sy = 0;
    Draw(frame, sx, sy, 300, 300);
    std::unique_ptr<Video> video = OpenOnX(frame);
    if (!video)
        GTEST_SKIP() << "no X window that moves pixels (scripts/window-tests gives one)";
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(GameWindow(), &info), SDL_TRUE);
    Display* display = info.info.x11.display;
    int gameX = 0, gameY = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, info.info.x11.window, DefaultRootWindow(display), 0, 0, &gameX,
                          &gameY, &child);
    const Rect hidden{200, 150, 260, 230}; // in the game window's pixels
    const ::Window cover = XCreateSimpleWindow(
        display, DefaultRootWindow(display), gameX + hidden.left, gameY + hidden.top,
        hidden.right - hidden.left, hidden.bottom - hidden.top, 0, 0, 0);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, cover, CWOverrideRedirect, &attributes);
    XMapRaised(display, cover);
    XSync(display, False);

    const Step steps[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}, {-2, 3}, {3, -2}};
    for (const Step& s : steps) {
        sx += s.dx;
        sy += s.dy;
        Draw(frame, sx, sy, 300, 300);
        std::vector<Rect> changed = Uncovered(s);
        changed.push_back(Rect{300 - s.dx, 300 - s.dy, 310 - s.dx, 310 - s.dy});
        changed.push_back(Rect{300, 300, 310, 310});
        bool result = false;
        ASSERT_TRUE(video->PresentScrolled(frame, changed, FrameScroll{View, s.dx, s.dy}, result));
        ASSERT_TRUE(result);
        EXPECT_EQ(PixelsOff(frame, hidden), 0) << "after a scroll by " << s.dx << ", " << s.dy;
    }
    XDestroyWindow(display, cover);
    XSync(display, False);
    video->Close();
}

// The view as a layer: a ring of tiles (its first pixel anywhere in it) and keyed and
// plain pictures over it, some on the ring's wrap; shown whole, then scrolled, it must be
// the frame with the layer drawn in. The frame under the layer holds other pixels. In a
// window pixel for pixel, and full screen at a size that is no whole multiple, where the
// sharp scaler reads the layer.
class LayerOnX : public ::testing::TestWithParam<bool>
{
};

TEST_P(LayerOnX, ShowsAsTheFrameWithItDrawnIn)
{
    const bool windowed = GetParam();
    Surface frame(800, 600);
    frame.Fill(Rgb565(0, 0, 255)); // under the layer: never to be seen
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 600; x < 800; ++x)
            frame.Row(y)[x] = Pattern(x, y);
    Surface ring(800, 600);
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x)
            ring.Row(y)[x] = Pattern(x * 3, y * 5);
    Surface sprite(20, 10);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 20; ++x)
            sprite.Row(y)[x] = (x + y) % 3 == 0 ? Rgb565(255, 0, 255) : Rgb565(255, 255, 0);
    sprite.SetColorKeyFromTopLeft();

    std::unique_ptr<Video> video = OpenOnX(frame, windowed);
    if (!video)
        GTEST_SKIP() << "no X window that composes layers (scripts/window-tests gives one)";
    const Step steps[] = {{0, 0}, {1, 0}, {-2, 3}, {0, -1}};
    FrameLayer layer;
    layer.ring = &ring;
    layer.size = 600;
    int32_t rx = 590, ry = 5;
    bool first = true;
    for (const Step& s : steps) {
        const FrameLayer before = layer;
        rx = (rx + s.dx + 600) % 600;
        ry = (ry + s.dy + 600) % 600;
        layer.ringX = rx;
        layer.ringY = ry;
        layer.pictures = {LayerPicture{&sprite, Rect{0, 0, 10, 10}, 100 + rx % 7, 200, true},
                          LayerPicture{&sprite, Rect{10, 0, 20, 10}, 590, 590, false},
                          LayerPicture{&sprite, Rect{0, 0, 20, 10}, 5, 7 + ry % 5, true}};
        std::vector<Rect> changed;
        if (first) {
            changed.push_back(layer.Area());
        } else {
            changed = {Rect{0, 0, 600, 4}, Rect{0, 596, 600, 600}, Rect{0, 0, 3, 600},
                       Rect{597, 0, 600, 600}};
            for (const LayerPicture& p : before.pictures) // moved with the view
                changed.push_back(Rect{p.x - s.dx, p.y - s.dy, p.x - s.dx + 20, p.y - s.dy + 10});
            for (const LayerPicture& p : layer.pictures)
                changed.push_back(Rect{p.x, p.y, p.x + 20, p.y + 10});
        }
        const FrameScroll scroll{layer.Area(), s.dx, s.dy};
        bool result = false;
        ASSERT_TRUE(
            video->PresentLayered(frame, changed, layer, first ? nullptr : &scroll, result));
        ASSERT_TRUE(result);
        Surface whole(800, 600);
        whole.Copy(0, 0, &frame, Rect{0, 0, 800, 600}, Keying::Opaque);
        layer.DrawRows(layer.Area(), whole.Pixels(), whole.Width());
        EXPECT_EQ(PixelsOff(whole), 0) << "after a scroll by " << s.dx << ", " << s.dy;
        first = false;
    }
    video->Close();
}

INSTANTIATE_TEST_SUITE_P(SdlVideoOnX, LayerOnX, ::testing::Values(true, false),
                         [](const auto& info) {
                             return info.param ? "Windowed" : "FullScreenFit";
                         });

} // namespace
