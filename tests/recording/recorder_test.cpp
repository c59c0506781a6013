// The recorder against the replay: whatever input frames a window hands the game, the
// recording read back through ScriptInput hands it the same, frame by frame.
#include <gtest/gtest.h>

#include <cstring>

#include "recording/recorder.h"
#include "recording/recording.h"
#include "platform/files.h"
#include "recording/keys_script.h"
#include "support/temp_dir.h"
#include "support/text_count.h"

namespace {

// The recording in `file`, parsed as a replay reads it.
::testing::AssertionResult ReadRecording(const std::string& file, KeyScript& script)
{
    // The limit is 1 << 20 bytes, one MiB, far more than these short sessions need. Returning an
    // AssertionResult lets the caller's ASSERT_TRUE print why the reading failed.
    const FileRead read = ReadFileBounded(file, 1 << 20, Oversize::Refuse);
    if (read.status != FileReadStatus::Ok)
        return ::testing::AssertionFailure() << "cannot read " << file << ": " << read.error;
    std::string error;
    if (!ParseKeyScript(std::string(read.bytes.begin(), read.bytes.end()), script, error))
        return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}

// A frame of window input, built the way the SDL source builds it.
struct Frame
{
    InputFrame in;
    Frame& Event(EventType type, uint8_t key = 0, uint16_t button = 0)
    {
        // Inside Frame the plain name Event means this method, so the type needs the leading
        // colons. The steps further down need them for the same reason wherever they might meet
        // the method.
        in.events.push_back(::Event{type, key, button});
        return *this;
    }
    // Each call adds an event, while the two bits are merely set again. Two calls in one frame
    // therefore give two KeyDown events and one state, which is what a repeating key looks like.
    Frame& Press(uint8_t key) // a key goes down (or repeats)
    {
        Event(EventType::KeyDown, key);
        in.keysDown[key] = KeyDownBit;
        in.keysPressed[key] = KeyDownBit;
        return *this;
    }
    // Adds no event and leaves the pressed bit alone, so Press followed by Release in one step is
    // a tap: pressed in this frame, but not held after it.
    Frame& Release(uint8_t key)
    {
        in.keysDown[key] = 0;
        return *this;
    }
    // Does not plug the pad in; a session has to set connected itself in the same or an earlier
    // step.
    Frame& PadPress(uint16_t button)
    {
        Event(EventType::PadButtonDown, 0, button);
        in.pad.down |= button;
        in.pad.pressed |= button;
        return *this;
    }
};

// Carries the held keys and pad over, as a window's source does from frame to frame.
std::vector<InputFrame> Session(const std::vector<std::function<void(Frame&)>>& steps)
{
    std::vector<InputFrame> frames;
    Frame f;
    for (size_t i = 0; i < steps.size(); ++i) {
        // One Frame lives through the whole session. Only the events and pressed bits are cleared;
        // held keys, keysReadable, the pad's connection and the stick carry over, so a step states
        // just what changes.
        f.in.events.clear();
        std::memset(f.in.keysPressed, 0, sizeof f.in.keysPressed);
        f.in.pad.pressed = 0;
        // Must come before the step's own events, since the replay also puts Activate first in its
        // frame 0.
        if (i == 0)
            f.Event(EventType::Activate); // the window is shown active
        steps[i](f);
        frames.push_back(f.in);
    }
    return frames;
}

void ExpectSameInput(const InputFrame& want, const InputFrame& got, size_t frame)
{
    // ASSERT_EQ leaves only this function. That keeps the loop from reading past a shorter list,
    // and the caller goes on to the next frame.
    ASSERT_EQ(got.events.size(), want.events.size()) << "frame " << frame;
    for (size_t i = 0; i < want.events.size(); ++i) {
        EXPECT_EQ(got.events[i].type, want.events[i].type) << "frame " << frame << " event " << i;
        EXPECT_EQ(got.events[i].key, want.events[i].key) << "frame " << frame << " event " << i;
        EXPECT_EQ(got.events[i].button, want.events[i].button) << "frame " << frame;
        EXPECT_EQ(got.events[i].x, want.events[i].x) << "frame " << frame << " event " << i;
        EXPECT_EQ(got.events[i].y, want.events[i].y) << "frame " << frame << " event " << i;
    }
    EXPECT_EQ(got.keysReadable, want.keysReadable) << "frame " << frame;
    EXPECT_EQ(std::memcmp(got.keysDown, want.keysDown, KeyCount), 0) << "frame " << frame;
    EXPECT_EQ(std::memcmp(got.keysPressed, want.keysPressed, KeyCount), 0) << "frame " << frame;
    EXPECT_EQ(got.pad.connected, want.pad.connected) << "frame " << frame;
    EXPECT_EQ(got.pad.down, want.pad.down) << "frame " << frame;
    EXPECT_EQ(got.pad.pressed, want.pad.pressed) << "frame " << frame;
    EXPECT_EQ(got.pad.stickX, want.pad.stickX) << "frame " << frame;
    EXPECT_EQ(got.pad.stickY, want.pad.stickY) << "frame " << frame;
}

TEST(Recorder, EverySessionReplaysToTheSameInputFrameByFrame)
{
    using S = std::vector<std::function<void(Frame&)>>;
    // A frame in which nothing changes; it shows that the replay invents nothing and that held
    // state lasts.
    const auto none = [](Frame&) {};
    // Each step is one frame. The cases aim at what the held state alone would miss: a key
    // released and pressed again between two frames is down in both, and only its event and
    // pressed bit tell of the second press.
    struct Case
    {
        const char* name;
        S steps;
    } cases[] = {
        {"a tap inside one frame", {none, [](Frame& f) { f.Press(key::A).Release(key::A); }, none}},
        {"a held key with the window system's repeats",
         {[](Frame& f) { f.Press(key::Right); }, none, [](Frame& f) { f.Press(key::Right); },
          [](Frame& f) { f.Press(key::Right).Press(key::Right); },
          [](Frame& f) { f.Release(key::Right); }, none}},
        {"Shift and a letter in the same frame, let go apart",
         {[](Frame& f) { f.Press(key::LeftShift).Press(key::K); },
          [](Frame& f) { f.Release(key::K); }, [](Frame& f) { f.Release(key::LeftShift); }}},
        {"released and pressed again between two frames",
         {[](Frame& f) { f.Press(key::Up); }, [](Frame& f) { f.Release(key::Up).Press(key::Up); },
          [](Frame& f) { f.Release(key::Up); }}},
        {"focus lost and regained, keys let go on the way",
         {[](Frame& f) { f.Press(key::Left); },
          [](Frame& f) {
              // keysReadable is set by hand because Event only adds to the list. It stays false
              // through the empty frame that follows, until the focus comes back.
              f.Release(key::Left).Event(EventType::Deactivate);
              f.in.keysReadable = false;
          },
          none,
          [](Frame& f) {
              f.Event(EventType::Activate);
              f.in.keysReadable = true;
          },
          [](Frame& f) { f.Event(EventType::ToggleFullscreen); }}},
        {"the pad: plugged in, buttons and the stick, unplugged",
         {[](Frame& f) { f.in.pad.connected = true; }, [](Frame& f) { f.PadPress(PadA); },
          [](Frame& f) {
              // Pad buttons are released by clearing the bits, with no event, just like keys.
              f.in.pad.down = 0;
              f.in.pad.stickX = -32768;
              f.in.pad.stickY = 12000;
          },
          [](Frame& f) { f.PadPress(PadBack).PadPress(PadBack); },
          [](Frame& f) {
              f.in.pad.down = 0;
              f.in.pad.stickX = 0;
              f.in.pad.stickY = 0;
          },
          [](Frame& f) { f.in.pad.connected = false; }}},
        {"the mouse over the menu, a click on its item",
         {[](Frame& f) { f.Press(key::F10); },
          [](Frame& f) {
              f.Release(key::F10);
              ::Event move{EventType::MouseMove};
              move.x = 400;
              // A pointer position of -1 has to survive the trip through the file.
              move.y = -1;
              f.in.events.push_back(move);
          },
          [](Frame& f) {
              ::Event click{EventType::MouseButtonDown};
              click.x = 399;
              click.y = 288;
              f.in.events.push_back(click);
          }}},
        {"F10, the menu keys and Escape",
         {[](Frame& f) { f.Press(key::F10).Release(key::F10); },
          [](Frame& f) { f.Press(key::Down).Release(key::Down).Press(key::Enter); },
          [](Frame& f) { f.Release(key::Enter).Press(key::Escape); }}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for every case, so no recording is read in place of another and none.dat
        // does not exist in it.
        TempDir dir;
        const std::vector<InputFrame> frames = Session(c.steps);
        {
            // The inner block ends the recorder's life before the file is read back.
            Recorder recorder;
            std::string error;
            ASSERT_TRUE(
                recorder.Open(dir.File("rec.vrec"), dir.File("none.dat"), 1797000000, error))
                << error;
            for (size_t i = 0; i < frames.size(); ++i) {
                // BeginFrame comes before Input for the same frame. The clock rises by 17 ms a
                // frame, so frame 2 is at 1000034; a reading that went backwards would make the
                // parser refuse the recording.
                recorder.BeginFrame(static_cast<int64_t>(i), 1000000 + 17 * uint32_t(i),
                                    1797000000);
                recorder.Input(static_cast<int64_t>(i), frames[i]);
            }
            // Takes the number of the first frame not played: three frames, 0 to 2, finish at 3,
            // and the script's length is then 3 as well.
            recorder.Finish(static_cast<int64_t>(frames.size()));
        }
        KeyScript script;
        ASSERT_TRUE(ReadRecording(dir.File("rec.vrec"), script));
        EXPECT_TRUE(script.recording);
        EXPECT_EQ(script.warning, "");
        EXPECT_EQ(script.frames, static_cast<int64_t>(frames.size()));
        ScriptInput replay(script.events);
        InputFrame got;
        for (size_t i = 0; i < frames.size(); ++i) {
            // Called once for every frame and in order, as each Read moves the replay on by one.
            replay.Read(got);
            ExpectSameInput(frames[i], got, i);
        }
    }
}

TEST(Recorder, AFullDiskStopsTheRecordingWithOneMessage)
{
    Recorder recorder;
    std::string error;
    testing::internal::CaptureStderr();
    // Opening works; every write fails as on a full disk.
    EXPECT_TRUE(recorder.Open("/dev/full", "/nonexistent/SFeld.dat", 0, error)) << error;
    for (int frame = 0; frame < 3; ++frame) {
        recorder.BeginFrame(frame, 1000000 + 16 * uint32_t(frame), 0);
        // Pushes the frame's lines out to the device, so that the writes fail during the run and
        // not only at the end. Three failing frames and the Finish must still give one message
        // between them.
        recorder.Flush();
    }
    recorder.Finish(3);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Occurrences(err, "recording stopped"), 1u) << err;
}

} // namespace

namespace {

TEST(Recorder, TheSeedOfASeededSessionIsWrittenAndReadBack)
{
    // No seed and a seed of 0 are different things: the first writes no line, the second writes
    // "0". 4294967295 is the largest 32-bit value.
    const struct
    {
        std::optional<uint32_t> seed;
        std::string line; // the seed as the replay reads it; empty: no line
    } cases[] = {{std::nullopt, ""}, {0u, "0"}, {4242u, "4242"}, {4294967295u, "4294967295"}};
    for (const auto& c : cases) {
        TempDir dir;
        {
            Recorder recorder;
            std::string error;
            ASSERT_TRUE(recorder.Open(dir.File("rec.vrec"), dir.File("none.dat"), 1797000000, error,
                                      c.seed))
                << error;
            // One begun frame and a finish are enough for a recording that reads back; no input is
            // needed.
            recorder.BeginFrame(0, 1000000, 1797000000);
            recorder.Finish(1);
        }
        KeyScript script;
        ASSERT_TRUE(ReadRecording(dir.File("rec.vrec"), script));
        EXPECT_EQ(script.seed, c.line);
        std::optional<uint32_t> seed;
        std::string error;
        // A recording without a seed is no error: the call succeeds and the optional stays empty.
        ASSERT_TRUE(ReadScriptSeed(script, seed, error)) << error;
        EXPECT_EQ(seed, c.seed);
    }
}

} // namespace
