// Recordings as files: reading one for a replay (with a warning when it was made with
// another version or on another data file), and the lines a new one starts with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/keys_script.h"

// Far beyond any script a person or a recorder writes (a ten-minute recording is well
// under a megabyte); keeps a wrong file from filling memory.
constexpr size_t MaxKeyScriptBytes = size_t(64) << 20;

// Reads and parses the key script or recording at `path`; prints its warnings on
// stderr. `dataPath` is the data file the replay will run on. False after a message
// naming the line when it is unusable.
bool LoadKeyScript(const std::string& path, const std::string& dataPath, KeyScript& script);

// The data file's CRC-32 as eight hex digits, or "none" when there is no file.
std::string DataFileCrc32(const std::string& path);

// The header and comment lines of a new recording: format, version, data file, date.
std::string RecordingPreamble(const std::string& dataPath, int64_t calendarSeconds);
