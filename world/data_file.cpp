// Reading and writing the data file, byte order explicit, sizes checked before use.
#include "world/data_file.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"

namespace {

// Needs four readable bytes at p; DecodeDataFile checks sizes before it calls. The bytes 90 01 00
// 00 (hex) give 0x190 = 400 on a host of either byte order.
int32_t ReadInt32LE(const uint8_t* p)
{
    // Each byte is widened to unsigned before its shift, so a top byte of 128 or more never shifts
    // into the sign bit of an int.
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}

void WriteInt32LE(std::vector<uint8_t>& out, int32_t value)
{
    // Going through unsigned keeps the bit pattern of a negative value: -1 is written as four FF
    // bytes.
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

} // namespace

std::string HighscoreEntry::Name() const
{
    // With no zero in the field, find returns the end, so a full 20-byte name comes back whole.
    const auto end = std::find(name.begin(), name.end(), '\0');
    return std::string(name.begin(), end);
}

void HighscoreEntry::SetName(const std::string& text)
{
    // Clearing first removes the tail of a longer old name; otherwise "Bob" set over "Unbekannt"
    // would read "Bobekannt".
    name.fill('\0');
    std::copy_n(text.begin(), std::min<size_t>(text.size(), name.size()), name.begin());
}

HighscoreTable DefaultHighscores()
{
    HighscoreTable table{};
    for (int i = 0; i < HighscoreCount; ++i) {
        // Scores fall from slot 0 to slot 99, the descending order World::PlaceFor relies on.
        table[i].score = 10000 - 100 * i;
        table[i].SetName("Unbekannt");
    }
    return table;
}

bool HasFloor(const std::vector<int32_t>& tiles)
{
    return std::any_of(tiles.begin(), tiles.end(), [](int32_t v) { return IsFloorValue(v); });
}

// Works on local values until size and grid have passed, and only then fills `out`.
DataFileStatus DecodeDataFile(const std::vector<uint8_t>& bytes, DataFile& out,
                              std::string& message)
{
    if (bytes.size() < 8) {
        message =
            "file is " + std::to_string(bytes.size()) + " bytes long, too short for the map size";
        return DataFileStatus::Damaged;
    }
    const int32_t width = ReadInt32LE(bytes.data());
    const int32_t height = ReadInt32LE(bytes.data() + 4);
    // Must come before the multiplication: a negative side would become huge as size_t, while 4096
    // x 4096 cells keep the byte count at 67108872.
    if (width <= 0 || height <= 0 || width > MaxMapSide || height > MaxMapSide) {
        message = "map size " + std::to_string(width) + " x " + std::to_string(height) +
                  " is out of range (1.." + std::to_string(MaxMapSide) + ")";
        return DataFileStatus::Damaged;
    }
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    const size_t gridEnd = 8 + 4 * cells;
    // Tested before the grid is allocated, so a short file claiming a big map costs no memory. A 2
    // x 3 map needs 8 + 24 = 32 bytes.
    if (bytes.size() < gridEnd) {
        message = "map of " + std::to_string(width) + " x " + std::to_string(height) + " needs " +
                  std::to_string(gridEnd) + " bytes, file has " + std::to_string(bytes.size());
        return DataFileStatus::Damaged;
    }
    std::vector<int32_t> tiles(cells);
    for (size_t i = 0; i < cells; ++i)
        tiles[i] = ReadInt32LE(bytes.data() + 8 + 4 * i);
    if (!HasFloor(tiles)) {
        message = "map has no floor tile";
        return DataFileStatus::Damaged;
    }

    out.width = width;
    out.height = height;
    out.tiles = std::move(tiles);
    // Defaults go in first, so slots the loop doesn't reach keep them.
    out.highscores = DefaultHighscores();
    size_t at = gridEnd;
    int entries = 0;
    // `at` never passes the end, so the subtraction cannot wrap. A partial record is dropped: 60
    // bytes left give two entries, and 12 bytes go unused.
    for (; entries < HighscoreCount && bytes.size() - at >= HighscoreRecordSize; ++entries) {
        HighscoreEntry& e = out.highscores[entries];
        e.score = ReadInt32LE(bytes.data() + at);
        std::memcpy(e.name.data(), bytes.data() + at + 4, HighscoreNameLength);
        at += HighscoreRecordSize;
    }
    if (entries < HighscoreCount) {
        message = "highscore table ends after " + std::to_string(entries) +
                  " entries; the rest are defaults";
        return DataFileStatus::ShortTable;
    }
    return DataFileStatus::Ok;
}

DataFileStatus ReadDataFile(const std::string& path, DataFile& out, std::string& message)
{
    // Read at most what the largest valid file can hold, so a huge file cannot exhaust
    // memory; anything past that is ignored as the format ignores trailing bytes.
    const size_t limit = MaxDataFileBytes;
    FileRead read = ReadFileBounded(path, limit, Oversize::KeepFirst);
    switch (read.status) {
    case FileReadStatus::Ok:
    case FileReadStatus::TooLarge:
        break;
    case FileReadStatus::NotAFile:
        message = "not a plain file";
        return DataFileStatus::NotAFile;
    case FileReadStatus::Missing:
        return DataFileStatus::Missing;
    case FileReadStatus::Unreadable:
        message = read.error;
        return DataFileStatus::Unreadable;
    }
    return DecodeDataFile(read.bytes, out, message);
}

std::vector<uint8_t> EncodeDataFile(const DataFile& data)
{
    std::vector<uint8_t> out;
    out.reserve(8 + 4 * data.tiles.size() + HighscoreRecordSize * HighscoreCount);
    WriteInt32LE(out, data.width);
    WriteInt32LE(out, data.height);
    // The reader derives the cell count from width and height, so `tiles` must hold exactly width
    // * height values or the table shifts.
    for (int32_t v : data.tiles)
        WriteInt32LE(out, v);
    for (const HighscoreEntry& e : data.highscores) {
        WriteInt32LE(out, e.score);
        // All 20 bytes go out, zeros included, keeping every record at 24 bytes.
        out.insert(out.end(), e.name.begin(), e.name.end());
    }
    return out;
}

bool WriteDataFile(const std::string& path, const DataFile& data, std::string& error)
{
    return ReplaceFile(path, EncodeDataFile(data), error);
}
