// The key script of a headless run, read as the run's input source, and the recording of
// a played session, which is a key script whose first line is "vokra-recording 1".
// Lines:
//   FRAME down NAME    a key ("Left", "A", "Keypad 4", ...) or pad button ("Pad A") goes down
//   FRAME up NAME      ... and up again
//   FRAME stick X Y    the pad's left stick moves to X, Y (each -32768..32767)
//   FRAME clock MS     the tick count the game reads in that frame; frames without one
//                      go on by the frame time from the last reading
//   FRAME time SECONDS the calendar time the game reads from that frame on
//   FRAME focus out    the application loses activation ... and "focus in" regains it
//   FRAME fullscreen   the player switched between window and full screen (Alt+Enter)
//   FRAME mouse X Y    the pointer moved to X, Y in frame pixels (-1 -1: off the frame)
//   FRAME click X Y    the left mouse button went down at X, Y
//   FRAME pad in       a pad was plugged in ... and "pad out" unplugged
//   FRAME quit         the window was closed: the run ends before FRAME
//   FRAME map KEY = VALUE  from FRAME on, a control is bound as the settings file's line
//                      "KEY = VALUE" says ("0 map key.left = A"); a script without such
//                      lines plays with the default keys
// "#" starts a comment; a recording's "# version", "# data crc32" and "# date" comments
// say where it was made, "# level crc32" and "# seed" what it plays, and "# name" with
// "# steering" that it holds one game alone (see KeyScript). Each line takes effect at the start of
// its frame, in the order written; a script that names the pad has a pad plugged in from the first
// frame, unless it says when with "pad in" and "pad out".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input.h"

enum class ScriptAction
{
    Down,
    Up,
    Stick,
    Clock,
    Time,
    FocusOut,
    FocusIn,
    Fullscreen,
    Mouse,
    Click,
    PadIn,
    PadOut,
    Quit,
    Map,
};

struct ScriptEvent
{
    int64_t frame = 0;
    ScriptAction action = ScriptAction::Down;
    uint8_t key = 0;     // Down/Up of a key
    uint16_t button = 0; // Down/Up of a pad button (then `key` is 0)
    int16_t stickX = 0;  // Stick
    int16_t stickY = 0;
    int64_t value = 0; // Clock: milliseconds; Time: seconds
    int32_t x = 0;     // Mouse, Click: frame pixels
    int32_t y = 0;
    int line = 0;     // where it stands in the file
    std::string text; // Map: the settings line
};

constexpr const char* RecordingHeader = "vokra-recording 1";

struct KeyScript
{
    bool recording = false; // the file starts with RecordingHeader
    // From the recording's comments; empty when it does not say.
    std::string version;    // "# version 1.0.0"
    std::string dataCrc32;  // "# data crc32 1a2b3c4d", or "none" without a data file
    std::string date;       // "# date 2026-12-18 20:15:03 UTC"
    std::string levelCrc32; // "# level crc32 1a2b3c4d": the map alone, no table
    std::string seed;       // "# seed 1234": the seed of the (first) game cycle
    // One game alone ("# name \"ALICE\""): the replay starts in the name entry with this
    // name, in the frame that starts the game, the steering held over from before it
    // ("# steering 3", the input code's direction bits) already set.
    bool game = false;
    std::string name;
    std::string steering;
    std::vector<ScriptEvent> events; // in frame order
    // The frames a recording holds (up to its quit line, or up to a cut-off end); -1 for
    // a plain key script, whose length is the caller's choice.
    int64_t frames = -1;
    // Damage at the end of a recording that was left out, as "line N: why"; the part
    // before it replays as recorded.
    std::string warning;
};

// Parses a key script or a recording; false with "line N: why" in `error` on the first
// line that makes it unusable. A plain script may list its lines in any order (they are
// sorted by frame). A recording must be in frame order with clocks that never go back
// (nor wrap: a recorder's clock starts near zero), and a frame more than a million past
// the line before is damage; damage on the last line only is left out with a warning.
bool ParseKeyScript(const std::string& text, KeyScript& script, std::string& error);
// ParseKeyScript a piece at a time, as a file is read: what it keeps is the events, so a
// file of comments or of one huge line costs no more memory than its events.
class KeyScriptReader
{
public:
    explicit KeyScriptReader(KeyScript& script);
    // The next bytes of the file; false once it is unusable (`error` says why).
    bool Feed(const char* data, size_t size, std::string& error);
    // After the last bytes; false with the reason when the script is unusable.
    bool Finish(std::string& error);

    // Longer lines are damage; only this much of one is kept.
    static constexpr size_t MaxLineBytes = 4096;

private:
    void Line(std::string& error);

    KeyScript& script;
    std::string partial; // the line read so far
    std::string whole;   // the line being read: swapped with `partial`, so neither reallocates
    bool overlong = false;
    int lineCount = 0;
    bool failed = false;
    bool done = false;    // the rest of the file is left out
    std::string deferred; // damage that is left out if no line with content follows
    int quitIndex = -1;
    int clockIndex = -1;
};

// The same for a plain script's lines alone.
bool ParseKeyScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error);

// The line that ParseKeyScript reads back as `e` (its frame, action and values; not its
// line number), without the newline; empty for a key or button that has no name.
std::string ScriptLine(const ScriptEvent& e);

// A recording's first lines: the header and the comments on where it was made, each
// ending in a newline; ParseKeyScript reads them back into `version`, `dataCrc32` and
// `date`.
std::string RecordingHead(const std::string& version, const std::string& dataCrc32,
                          const std::string& date);

class ScriptInput final : public InputSource
{
public:
    explicit ScriptInput(std::vector<ScriptEvent> events);

    // Every call is the next frame, the first one frame 0. Clock and calendar lines are
    // not input: ScriptClock applies them.
    void Read(InputFrame& frame) override;
    bool Peek(InputFrame& frame) const override;

private:
    // How far the script has been read, and what its lines left held down.
    struct Position
    {
        size_t next = 0;
        int64_t frame = 0;
        bool hasPad = false;
        bool focused = true;
        uint8_t down[KeyCount] = {};
        PadState pad;
    };
    // The frame at `at`, which moves on to the next one.
    void ReadAt(Position& at, InputFrame& frame) const;

    std::vector<ScriptEvent> script;
    bool padPlugged = false; // the script says when the pad is there
    Position position;
};

// The clock and calendar lines of a script, for the runner that moves the virtual clock.
class Clock;

class ScriptClock
{
public:
    explicit ScriptClock(const std::vector<ScriptEvent>& events);
    // Sets the virtual clock and calendar of `clock` to the readings of `frame`, where it
    // has any. Called before each frame, and for frame 0 before the game is set up, so
    // that the first game cycle is seeded from the recorded calendar.
    void Apply(int64_t frame, Clock& clock);

private:
    std::vector<ScriptEvent> readings;
    size_t next = 0;
};
