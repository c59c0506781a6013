// --record-games: one recording per finished game, each replayable alone. A game's file
// starts in the frame that starts the game (the name entry confirmed) and ends with its
// game over; its preamble says what the replay needs besides the input: the level's
// CRC-32, the seed of the game cycle, the name and the steering held over from the game
// before. `vokra --verify FILE` gives that game's score, as the board's verifier does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/game.h"
#include "recording/recorder.h"
#include "platform/input.h"

class GameRecordings
{
public:
    // Records the games played in `played`.
    explicit GameRecordings(const Game& played) : played(played) {}
    // Creates `dir` when it is missing; false with the reason when it cannot be written.
    // `dataPath` is the data file the games are played on. An empty `dir` keeps the
    // games in memory only, for the sink below.
    bool Open(const std::string& dir, const std::string& dataPath, std::string& error);
    // Also hands each finished game's recording here (the world board's uploads), with
    // the calendar second of its game over.
    void SetSink(std::function<void(const std::string& recording, int64_t calendar)> sink)
    {
        this->sink = std::move(sink);
    }
    // At the start of frame `frame`: the clock and calendar readings the game reads in it.
    void BeginFrame(int64_t frame, uint32_t clock, int64_t calendar);
    // What the game is handed in frame `frame` (read before the keyboard takes it).
    void Input(int64_t frame, const InputFrame& in);
    // The games from now on are played on `dataPath`, the cycle set up anew with `seed`
    // (a daily maze, and back).
    void SetLevel(const std::string& dataPath, uint32_t seed)
    {
        this->dataPath = dataPath;
        cycleSeed = seed;
        haveSeed = true;
    }
    // After the rules of frame `frame` changed the state: a new cycle, a game that
    // starts, a game over (whose file is written now; a failure is said on stderr once
    // per game, and play goes on).
    void StateChanged(int64_t frame, GameState from, GameState to);
    // The controls hold from frame `frame` on (the settings screen changed them).
    void ControlsChanged(int64_t frame, const ControlMap& controls);

private:
    const Game& played;
    std::string dir;
    std::string dataPath;
    std::function<void(const std::string&, int64_t)> sink;
    bool open = false;
    // The seed of the running game cycle, fixed in the frame that set it up.
    uint32_t cycleSeed = 0;
    bool haveSeed = false;
    // The frame read last, until a game starts in it.
    int64_t frame = -1;
    uint32_t clock = 0;
    int64_t calendar = 0;
    InputFrame input;
    int32_t steeringBefore = 0;
    // The game being recorded, and the frame it started in.
    std::unique_ptr<Recorder> game;
    int64_t startFrame = 0;
    int64_t startCalendar = 0;
};

// The input source of a run whose games are recorded: hands the game what `source`
// read, and tells the recordings.
class GameRecordingInput final : public InputSource
{
public:
    GameRecordingInput(InputSource& source, GameRecordings& games) : source(source), games(games) {}
    void Read(InputFrame& frame) override;
    bool Peek(InputFrame& frame) const override { return source.Peek(frame); }

private:
    InputSource& source;
    GameRecordings& games;
    int64_t frame = 0;
};
