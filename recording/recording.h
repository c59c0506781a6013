// Recordings as files: reading one for a replay (with a warning when it was made with
// another version or on another data file), and the lines a new one starts with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "recording/keys_script.h"
#include "world/data_file.h"

// Far beyond any script a person or a recorder writes (a ten-minute recording is well
// under a megabyte); keeps a wrong file from filling memory.
constexpr size_t MaxKeyScriptBytes = size_t(64) << 20;

// Reads and parses the key script or recording at `path`; prints its warnings on
// stderr. `dataPath` is the data file the replay will run on. False after a message
// naming the line when it is unusable.
bool LoadKeyScript(const std::string& path, const std::string& dataPath, KeyScript& script);

// The data file's CRC-32 as eight hex digits, or "none" when there is no file.
std::string DataFileCrc32(const std::string& path);

// The CRC-32 of a level as eight hex digits: the map size and tiles as the data file
// stores them, without the highscore table (which changes with every saved score).
std::string LevelCrc32(const DataFile& level);
// The same for the data file at `path`; "none" when it cannot be read as a level.
std::string LevelFileCrc32(const std::string& path);

// The header and comment lines of a new recording: format, version, data file, date,
// and "# seed N" when every game cycle is seeded with N (--seed), which the recorded
// calendar then does not decide.
std::string RecordingPreamble(const std::string& dataPath, int64_t calendarSeconds,
                              std::optional<uint32_t> seed = std::nullopt);

// The seed a recording names ("# seed N"), empty when it names none; false with the
// reason when the line is there but holds no number from 0 to 4294967295.
bool ReadScriptSeed(const KeyScript& script, std::optional<uint32_t>& seed, std::string& error);

// What one game alone starts from: the seed of its game cycle, the name it is played
// under and the steering held over from the game before it.
struct GameOrigin
{
    uint32_t seed = 0;
    std::string name;
    int32_t steering = 0;
};
// The preamble of a recording of one game: the recording's lines, then the level's
// CRC-32, the seed, the name and the steering.
std::string GamePreamble(const std::string& dataPath, int64_t calendarSeconds,
                         const GameOrigin& origin);
// Reads the start of one game back from a parsed recording; false with a reason when
// its lines are not numbers in range. A recording of a whole session gives false with
// an empty reason.
bool ReadGameOrigin(const KeyScript& script, GameOrigin& origin, std::string& error);
