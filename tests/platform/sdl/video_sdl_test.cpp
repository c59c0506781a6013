// The SDL display on SDL's dummy and offscreen drivers, which need no screen: the
// window image they keep in memory is read back to see what was shown.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/surface.h"
#include "platform/video.h"
#include "tests/platform/sdl/game_window.h"

namespace {

// Opens the SDL display on drivers that need no screen and compares the window's pixels with the
// frames presented to it. A driver is chosen through the environment, so a DriverEnv has to exist
// before the video is created and is declared ahead of it, which also makes it outlive the video.
// OpenOn creates and opens the display with the software renderer, and ShownPixel then reads the
// window found by GameWindow. Where a driver cannot be used the test is skipped, not failed. The
// last tests check that creation fails with a message when there is no display.
class DriverEnv
{
public:
    // The last argument makes this replace a driver already set in the environment of the test
    // run.
    explicit DriverEnv(const char* driver) { setenv("SDL_VIDEODRIVER", driver, 1); }
    ~DriverEnv() { unsetenv("SDL_VIDEODRIVER"); }
};

// One window pixel as 0xRRGGBB. The position is not checked and must lie inside the window.
uint32_t ShownPixel(int x, int y)
{
    SDL_Surface* image = SDL_GetWindowSurface(GameWindow());
    // The failure value has its top byte set, which the mask below clears in real pixels, so a
    // failed read can never equal an expected colour.
    if (image == nullptr || image->format->BytesPerPixel != 4)
        return 0xDEADBEEF;
    // The pitch is in bytes and may exceed the width times four, so the row is found by bytes
    // before the pixel is indexed.
    const auto* row = static_cast<const uint8_t*>(image->pixels) + y * image->pitch;
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
}

// Null both when the display cannot be created and when it does not open, so callers have one
// thing to test before skipping.
std::unique_ptr<Video> OpenOn(bool windowed, ScaleMode scale = ScaleMode::Fit)
{
    VideoOptions options;
    options.windowed = windowed;
    options.scale = scale;
    options.softwareRenderer = true;
    options.paced = false;
    std::unique_ptr<Video> video = CreateSdlVideo(options);
    if (video && !video->Open(800, 600))
        video.reset();
    return video;
}

TEST(SdlVideo, TheWindowShowsTheFrameAndThenOnlyTheChangedRectangles)
{
    DriverEnv env("dummy");
    std::unique_ptr<Video> video = OpenOn(true);
    if (!video)
        GTEST_SKIP() << "no dummy video driver here";
    ASSERT_NE(GameWindow(), nullptr);
    Surface frame(800, 600);
    frame.Fill(Rgb565(255, 0, 0));
    // Red everywhere but blue in the last pixel: the two corners together show that the frame
    // arrived in full and in place.
    frame.Row(599)[799] = Rgb565(0, 0, 255);
    ASSERT_TRUE(video->Present(frame));
    EXPECT_EQ(ShownPixel(0, 0), 0xFF0000u);
    EXPECT_EQ(ShownPixel(799, 599), 0x0000FFu);

    // Only what the rectangles cover reaches the window.
    frame.Row(300)[400] = Rgb565(0, 255, 0);
    frame.Row(10)[10] = Rgb565(0, 255, 0);
    // Right and bottom are exclusive, so this rectangle is the single pixel (400, 300). The change
    // at (10, 10) is left out on purpose and must stay unseen.
    ASSERT_TRUE(video->Present(frame, {Rect{400, 300, 401, 301}}));
    EXPECT_EQ(ShownPixel(400, 300), 0x00FF00u);
    EXPECT_EQ(ShownPixel(401, 300), 0xFF0000u);
    EXPECT_EQ(ShownPixel(10, 10), 0xFF0000u) << "a pixel outside the damage was sent";
    // An empty list means nothing changed, unlike the call without a list, which sends the whole
    // frame.
    ASSERT_TRUE(video->Present(frame, {}));
    EXPECT_EQ(ShownPixel(10, 10), 0xFF0000u) << "no damage, nothing sent";
    // Rectangles reaching past the frame are cut to it.
    ASSERT_TRUE(video->Present(frame, {Rect{-5, -5, 11, 11}, Rect{790, 590, 900, 700}}));
    // The first rectangle ends at 11, so it covers (10, 10) and the green held back until now
    // finally shows.
    EXPECT_EQ(ShownPixel(10, 10), 0x00FF00u);
    EXPECT_EQ(ShownPixel(799, 599), 0x0000FFu);
    video->Close();
}

TEST(SdlVideo, EveryColourIsWidenedByBitReplication)
{
    DriverEnv env("dummy");
    std::unique_ptr<Video> video = OpenOn(true);
    if (!video)
        GTEST_SKIP() << "no dummy video driver here";
    // All 65536 values, in rows of 800 (the widening runs eight pixels at a time, and
    // odd rectangles exercise its remainder).
    Surface frame(800, 600);
    // Value i lies at column i % 800 of row i / 800; the last, 65535, is at column 735 of row 81.
    for (int32_t i = 0; i < 65536; ++i)
        frame.Row(i / 800)[i % 800] = static_cast<uint16_t>(i);
    ASSERT_TRUE(video->Present(frame));
    // The widths are 607, which is 75 groups of eight and 7 left over, and 5, which is less than
    // one group. Both start at odd columns, and the pixels are resent unchanged, so the comparison
    // below still holds for every value.
    ASSERT_TRUE(video->Present(frame, {Rect{3, 1, 610, 9}, Rect{1, 20, 6, 83}}));
    int wrong = 0;
    // Stops after five mismatches, as a broken conversion would otherwise report thousands.
    for (int32_t i = 0; i < 65536 && wrong < 5; ++i) {
        uint8_t r = 0, g = 0, b = 0;
        Rgb565ToRgb888(static_cast<uint16_t>(i), r, g, b);
        const uint32_t want = uint32_t{r} << 16 | uint32_t{g} << 8 | b;
        const uint32_t got = ShownPixel(i % 800, i / 800);
        if (got != want) {
            ADD_FAILURE() << "value " << i << ": shown " << std::hex << got << ", want " << want;
            ++wrong;
        }
    }
    video->Close();
}

// Full screen on the dummy driver, in a window the size of the dummy desktop; Open says
// why not where that cannot be.
struct FullScreen
{
    // Returns the reason for skipping, or an empty text once the window is open and w and h are
    // set. A window smaller than the frame is turned down, so tests can rely on a whole scale of
    // at least 1.
    std::string Open(ScaleMode mode)
    {
        video = OpenOn(false, mode);
        if (!video)
            return "no dummy video driver here";
        SDL_GetWindowSize(GameWindow(), &w, &h);
        if (w < 800 || h < 600)
            return "the dummy desktop is smaller than the frame";
        return "";
    }

    // Declared before the video: members are destroyed in reverse order, so the variable stays set
    // until the video is gone.
    DriverEnv env{"dummy"};
    std::unique_ptr<Video> video;
    int w = 0, h = 0;
};

TEST(SdlVideo, FullScreenAtWholeMultiplesCentresTheFrameOnBlack)
{
    Surface frame(800, 600);
    frame.Fill(Rgb565(255, 255, 255));
    FullScreen screen;
    if (const std::string why = screen.Open(ScaleMode::Integer); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(screen.video->Present(frame));
    const int w = screen.w, h = screen.h;
    // In a window of 1920 by 1080 the scale is min(2, 1) = 1, which leaves borders of 560 at the
    // left and 240 at the top.
    const int scale = std::min(w / 800, h / 600);
    const int left = (w - 800 * scale) / 2, top = (h - 600 * scale) / 2;
    EXPECT_EQ(ShownPixel(left, top), 0xFFFFFFu);
    EXPECT_EQ(ShownPixel(left + 800 * scale - 1, top + 600 * scale - 1), 0xFFFFFFu);
    // There is no border to look at when the multiple fills the window exactly, as 1600 by 1200
    // would.
    if (left > 0) {
        EXPECT_EQ(ShownPixel(left - 1, top), 0u);
    }
    if (top > 0) {
        EXPECT_EQ(ShownPixel(left, top - 1), 0u);
    }
}

TEST(SdlVideo, FullScreenFitFillsTheHeightAndMapsTheMouseOntoTheFrame)
{
    Surface frame(800, 600);
    frame.Fill(Rgb565(255, 255, 255));
    // One black pixel in a white frame marks the corner, so a shifted or mirrored picture would
    // show.
    frame.Row(0)[0] = 0;
    FullScreen screen;
    if (const std::string why = screen.Open(ScaleMode::Fit); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(screen.video->Present(frame));
    const int w = screen.w, h = screen.h;
    Video* video = screen.video.get();
    // The expected place comes from PlaceFrame. In a window of 1920 by 1080 the 4:3 picture is
    // 1440 by 1080, which leaves 480 columns for the borders.
    const Placement p = PlaceFrame(ScaleMode::Fit, 800, 600, w, h);
    EXPECT_TRUE(p.w == w || p.h == h) << "the picture touches two edges";
    EXPECT_EQ(ShownPixel(p.x + p.w - 1, p.y + p.h - 1), 0xFFFFFFu);
    EXPECT_EQ(ShownPixel(p.x, p.y), 0u) << "the frame's first pixel in the picture's corner";
    int32_t x = p.x + p.w - 1, y = p.y + p.h - 1;
    // The point is converted in place: the picture's last window pixel must become the frame's
    // last pixel, (799, 599), whatever the scale.
    ASSERT_TRUE(video->WindowToFrame(x, y));
    EXPECT_EQ(x, 799);
    EXPECT_EQ(y, 599);
    if (p.x > 0) {
        EXPECT_EQ(ShownPixel(p.x - 1, p.y + 10), 0u);
        // Both are set anew, since the call above has overwritten them with frame positions.
        x = p.x - 1;
        y = p.y;
        EXPECT_FALSE(video->WindowToFrame(x, y)) << "the border is no part of the frame";
    }
}

TEST(SdlVideo, PresentRefusesWrongFramesAndAClosedDisplay)
{
    DriverEnv env("dummy");
    std::unique_ptr<Video> video = OpenOn(true);
    if (!video)
        GTEST_SKIP() << "no dummy video driver here";
    // The display was opened for 800 by 600; a frame of any other size is refused, not scaled.
    EXPECT_FALSE(video->Present(Surface(640, 480)));
    // Twice, so the window is back in its first mode; the frame presented next must still get
    // through.
    video->ToggleFullscreen();
    video->ToggleFullscreen();
    video->SetCursorVisible(true);
    EXPECT_TRUE(video->Present(Surface(800, 600)));
    video->Close();
    EXPECT_FALSE(video->Present(Surface(800, 600)));
    // The same object is opened again, so Close must leave it in a state that Open can start from.
    EXPECT_TRUE(video->Open(800, 600)) << "a closed display opens again";
    EXPECT_TRUE(video->Present(Surface(800, 600)));
}

TEST(SdlVideo, TheRendererPathOpensAndPresentsOrFallsBack)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the GL driver keeps allocations past its unloading, which the leak "
                    "checker cannot tell from ours";
#endif
    DriverEnv env("offscreen");
    VideoOptions options;
    options.windowed = true;
    options.acceleratedRenderer = true;
    options.paced = false;
    ::testing::internal::CaptureStderr();
    std::unique_ptr<Video> video = CreateSdlVideo(options);
    // Whether the accelerated path or a fallback came up is not asked; either has to open and
    // present. What the drivers print meanwhile is captured and dropped.
    const bool opened = video && video->Open(800, 600);
    ::testing::internal::GetCapturedStderr();
    if (!opened)
        GTEST_SKIP() << "no offscreen video driver here";
    Surface frame(800, 600);
    frame.Fill(Rgb565(10, 200, 30));
    EXPECT_TRUE(video->Present(frame));
    // A second frame, to show that presenting works beyond the first use of the renderer.
    EXPECT_TRUE(video->Present(frame));
    video->Close();
}

TEST(SdlVideo, NoDisplayGivesNoVideoAndSaysWhy)
{
    // SDL has no driver of this name, so starting its video must fail on any machine.
    DriverEnv env("no-such-driver");
    ::testing::internal::CaptureStderr();
    std::unique_ptr<Video> video = CreateSdlVideo(VideoOptions{});
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(video, nullptr);
    EXPECT_NE(said.find("vokra: no display"), std::string::npos) << said;
}

// Without any display SDL would quietly pick its invisible offscreen driver.
TEST(SdlVideo, NoDisplayAtAllIsNotAnInvisibleWindow)
{
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::string saved[3];
    // Kept apart from the text, because a variable set to nothing is not the same as one that is
    // not set.
    bool had[3] = {};
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        had[i] = v != nullptr;
        if (had[i])
            saved[i] = v;
        // SDL_VIDEODRIVER goes too, as it would name a driver even without a display. The value
        // was copied first, since the pointer from getenv need not stay valid after this.
        unsetenv(names[i]);
    }
    ::testing::internal::CaptureStderr();
    std::unique_ptr<Video> video = CreateSdlVideo(VideoOptions{});
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Put back before the checks, so that the tests that follow find the environment as it was.
    for (int i = 0; i < 3; ++i) {
        if (had[i])
            setenv(names[i], saved[i].c_str(), 1);
    }
    EXPECT_EQ(video, nullptr);
    EXPECT_NE(said.find("vokra: no display"), std::string::npos) << said;
}

} // namespace
