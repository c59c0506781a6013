// Recording a session played in a window: every frame's clock reading, the calendar
// when it changes, and the input the game was handed, written as key script lines that
// replay (headless, through ScriptInput) to exactly the same input frame by frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/output_file.h"
#include "recording/keys_script.h"

class Recorder
{
public:
    Recorder() = default;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder();

    // Creates the file and writes the preamble (format, version, data file, date); false
    // with the reason when the file cannot be created. A write that fails, now or later,
    // stops the recording with one message on stderr; the game plays on.
    bool Open(const std::string& path, const std::string& dataPath, int64_t calendar,
              std::string& error, std::optional<uint32_t> seed = std::nullopt);
    // Keeps the recording in memory instead, starting with `preamble`; TakeText hands
    // it out after Finish.
    void OpenInMemory(const std::string& preamble);
    std::string TakeText();
    // At the start of frame `frame`: the clock reading it holds, and the calendar.
    void BeginFrame(int64_t frame, uint32_t clock, int64_t calendar);
    // The controls the game reads the keys with from frame `frame` on, as settings lines.
    void Controls(int64_t frame, const std::vector<std::string>& lines);
    // What the game is handed in frame `frame`.
    void Input(int64_t frame, const InputFrame& in);
    // After Input in the first frame of a recording cut from a longer run: the keys,
    // buttons, pad and stick that were already held when it starts.
    void Hold(int64_t frame, const InputFrame& in);
    // Writes out what is buffered: at every game over, so a crash loses at most the
    // running game.
    void Flush();
    // The end of the run before frame `frames`, then everything out; at exit.
    void Finish(int64_t frames);

private:
    void Line(const ScriptEvent& e);
    void Line(int64_t frame, ScriptAction action);
    void Reading(int64_t frame, ScriptAction action, int64_t value);
    void Point(int64_t frame, ScriptAction action, int32_t x, int32_t y);
    void Stick(int64_t frame); // the stick where it is now
    void Key(int64_t frame, uint8_t code, bool down);
    void Button(int64_t frame, uint16_t button, bool down);

    OutputFile file;
    bool inMemory = false;
    std::string path;
    std::string pending;
    bool stopped = false; // a write failed: said once, then nothing more is written
    bool haveCalendar = false;
    int64_t lastCalendar = 0;
    // What the replay's input source holds after the lines written so far.
    uint8_t down[KeyCount] = {};
    bool padConnected = false;
    uint16_t padDown = 0;
    int16_t stickX = 0;
    int16_t stickY = 0;
};

// The input source of a recorded session: hands the game what the window's source
// read, and tells the recorder.
class RecordingInput final : public InputSource
{
public:
    RecordingInput(InputSource& source, Recorder& recorder) : source(source), recorder(recorder) {}
    void Read(InputFrame& frame) override;

private:
    InputSource& source;
    Recorder& recorder;
    int64_t frame = 0;
};
