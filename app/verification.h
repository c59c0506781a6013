// Verifying one recorded game by replaying its rules alone, as --verify does: the score
// comes from the replay, never from whoever sent the recording. Used by the world board
// (vokra-board), which runs each verification in a process of its own with time and
// memory limits, and by the verification benchmark.
#pragma once

#include <cstdint>
#include <string>

// What a run may be: far beyond any honest game, small enough to replay quickly.
struct RunLimits
{
    uint32_t maxClockMs = 2 * 60 * 60 * 1000; // two hours of recorded clock
    int64_t maxFramesPerSecond = 500;         // a frame every 2 ms of recorded clock
    // The calendar lines must follow the clock readings: at most this far apart over the
    // run, plus a share of its length (the calendar ticks in whole seconds).
    int64_t paceSlackSeconds = 3;
    int64_t paceSlackPercent = 2;
};

struct RunVerdict
{
    bool accepted = false;
    std::string error; // why it was refused, for the player
    std::string name;
    int32_t score = 0;
    uint32_t seed = 0;
    std::string levelCrc32;
    std::string version;
    int64_t frames = 0;
    int64_t ticks = 0;
    uint32_t clockMs = 0;      // the recorded clock from the first frame to game over
    int64_t firstCalendar = 0; // the calendar of its first frame (seconds since 1970)
};

// Replays `recording` (the text of one game's recording) on the level at `levelPath`,
// which it never writes. Refuses a run that does not parse, holds no single game from
// its start to its game over, is for another level or longer than the limits, or whose
// clock strays from its calendar.
RunVerdict VerifyRun(const std::string& recording, const std::string& levelPath,
                     const RunLimits& limits);

// True when `name` could have been typed into the game: 1 to 20 of the characters its
// keys type, not only spaces.
bool IsPlayableName(const std::string& name);
