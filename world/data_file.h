// The data file "SFeld.dat": map size, tile grid and highscore table, little-endian
// 32-bit fields, no header. Read field by field with every size checked against the
// bytes present; written to a temporary file that is renamed over the old one, so a
// crash or a full disk never leaves a broken table behind.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int HighscoreCount = 100;
constexpr int HighscoreNameLength = 20;
constexpr int HighscoreRecordSize = 4 + HighscoreNameLength;
// The largest map side we accept; far beyond any level and small enough to allocate.
constexpr int32_t MaxMapSide = 4096;
// The largest data file the game reads: the header, the widest map and the table; a
// larger one is damaged or no data file, and is read no further than this.
constexpr size_t MaxDataFileBytes =
    8 + 4 * size_t(MaxMapSide) * MaxMapSide + size_t(HighscoreRecordSize) * HighscoreCount;
// The tile values of floor the player walks on: 600 up to (not with) 900, a pellet's
// value even, an eaten one's odd.
constexpr int32_t FirstFloorValue = 600;
constexpr int32_t EndFloorValue = 900;
constexpr bool IsFloorValue(int32_t value)
{
    return value >= FirstFloorValue && value < EndFloorValue;
}
constexpr int32_t DefaultTile = 660;
// A tile value names the cell of the 600 x 600 tile sheet (10 x 10 pixels each, 60 to a
// row) that shows it: 0 up to (not with) CellCount. Any other value (a damaged file)
// shows a plain wall and is no pellet.
constexpr int32_t CellCount = 3600;

struct HighscoreEntry
{
    int32_t score = 0;
    // Zero-terminated when shorter than 20 characters; a 20-character name fills it.
    std::array<char, HighscoreNameLength> name{};

    // The name as text: at most 20 bytes, up to the first zero.
    std::string Name() const;
    void SetName(const std::string& text);
};

using HighscoreTable = std::array<HighscoreEntry, HighscoreCount>;

struct DataFile
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int32_t> tiles;
    HighscoreTable highscores{};
};

enum class DataFileStatus
{
    Ok,
    Missing,    // no file: the normal first start
    ShortTable, // the grid is whole but the table ends early; missing entries are default
    Damaged,    // sizes or grid unusable; nothing of it is to be played
    NotAFile,   // a device, directory or pipe: never read, replaced or moved aside
    Unreadable, // exists but cannot be read (permission, I/O error, link to nothing):
                // kept as it is, never replaced or moved aside
};

// The default table: 10000, 9900, ..., 100, every name "Unbekannt".
HighscoreTable DefaultHighscores();

// Reads `path`. On Ok and ShortTable `out` holds the file's contents (entries the file
// does not supply are default); otherwise `out` is untouched. `message` explains a
// status other than Ok and Missing. A read error is Unreadable, never Damaged: only
// bytes that were read can show that a file is damaged.
DataFileStatus ReadDataFile(const std::string& path, DataFile& out, std::string& message);

// The file's bytes as WriteDataFile writes them.
std::vector<uint8_t> EncodeDataFile(const DataFile& data);
// Parses bytes as ReadDataFile does (the same checks).
DataFileStatus DecodeDataFile(const std::vector<uint8_t>& bytes, DataFile& out,
                              std::string& message);

// Writes the whole file atomically (platform/files.h ReplaceFile). A symbolic link is
// followed, so the file it points to is replaced, not the link.
// False with a reason in `error` when it could not (also when `path` names something
// other than a plain file); the old file is then unchanged.
bool WriteDataFile(const std::string& path, const DataFile& data, std::string& error);

// True when the map has at least one floor tile (600..899).
bool HasFloor(const std::vector<int32_t>& tiles);
