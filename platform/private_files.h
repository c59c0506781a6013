// Small private files in a folder of their own: the world board's outbox of runs waiting
// to be sent and the player's secret. Written whole or not at all, readable by the
// player alone, listed and removed by name. POSIX in private_files_posix.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes `bytes` to `path` with mode 0600 through a temporary file in the same folder
// (flushed, renamed over, the folder flushed), so a crash leaves the old file or the new
// one whole, never a part. False with the reason when it could not.
bool WritePrivateFile(const std::string& path, const std::string& bytes, std::string& error);

// Creates `path` with mode 0600 only if nothing is there yet, whole or not at all;
// false with `exists` set when something already was.
bool CreatePrivateFile(const std::string& path, const std::string& bytes, bool& exists,
                       std::string& error);

// The names of the plain files in `folder`, sorted, without those starting with a dot
// (temporary files of a write in progress); empty when there is no such folder.
std::vector<std::string> ListPlainFiles(const std::string& folder);

// Removes the file; true when it is gone afterwards (also when it was never there).
bool RemovePlainFile(const std::string& path, std::string& error);

// The mode bits of the file (0600 for a private one), or -1 when there is none.
int FileModeBits(const std::string& path);

// Fills `out` from the system's cryptographic random source; false when it has none.
bool FillSecureRandom(uint8_t* out, size_t size);
