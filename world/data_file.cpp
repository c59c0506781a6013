// Reading and writing the data file, byte order explicit, sizes checked before use.
#include "world/data_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int32_t ReadInt32LE(const uint8_t* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}

void WriteInt32LE(std::vector<uint8_t>& out, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::string DirectoryOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where a save must go: the file a symbolic link points to, else the path itself.
std::string SaveTarget(const std::string& path)
{
    struct stat link
    {
    };
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

} // namespace

bool IsNotAPlainFile(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

std::string HighscoreEntry::Name() const
{
    const auto end = std::find(name.begin(), name.end(), '\0');
    return std::string(name.begin(), end);
}

void HighscoreEntry::SetName(const std::string& text)
{
    name.fill('\0');
    std::copy_n(text.begin(), std::min<size_t>(text.size(), name.size()), name.begin());
}

HighscoreTable DefaultHighscores()
{
    HighscoreTable table{};
    for (int i = 0; i < HighscoreCount; ++i) {
        table[i].score = 10000 - 100 * i;
        table[i].SetName("Unbekannt");
    }
    return table;
}

bool HasFloor(const std::vector<int32_t>& tiles)
{
    return std::any_of(tiles.begin(), tiles.end(), [](int32_t v) { return v >= 600 && v < 900; });
}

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
    if (width <= 0 || height <= 0 || width > MaxMapSide || height > MaxMapSide) {
        message = "map size " + std::to_string(width) + " x " + std::to_string(height) +
                  " is out of range (1.." + std::to_string(MaxMapSide) + ")";
        return DataFileStatus::Damaged;
    }
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    const size_t gridEnd = 8 + 4 * cells;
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
    out.highscores = DefaultHighscores();
    size_t at = gridEnd;
    int entries = 0;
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
    // A pipe would block the start for good, a device could be read without end.
    if (IsNotAPlainFile(path)) {
        message = "not a plain file";
        return DataFileStatus::NotAFile;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return DataFileStatus::Missing;
    // Read at most what the largest valid file can hold, so a huge file cannot exhaust
    // memory; anything past that is ignored as the format ignores trailing bytes.
    const size_t limit = 8 + 4 * size_t(MaxMapSide) * MaxMapSide + 24 * HighscoreCount;
    std::vector<uint8_t> bytes;
    char buffer[65536];
    while (bytes.size() < limit && in.read(buffer, sizeof buffer).gcount() > 0) {
        const size_t got = static_cast<size_t>(in.gcount());
        bytes.insert(bytes.end(), buffer, buffer + std::min(got, limit - bytes.size()));
    }
    if (in.bad()) {
        message = "read error";
        return DataFileStatus::Damaged;
    }
    return DecodeDataFile(bytes, out, message);
}

std::vector<uint8_t> EncodeDataFile(const DataFile& data)
{
    std::vector<uint8_t> out;
    out.reserve(8 + 4 * data.tiles.size() + HighscoreRecordSize * HighscoreCount);
    WriteInt32LE(out, data.width);
    WriteInt32LE(out, data.height);
    for (int32_t v : data.tiles)
        WriteInt32LE(out, v);
    for (const HighscoreEntry& e : data.highscores) {
        WriteInt32LE(out, e.score);
        out.insert(out.end(), e.name.begin(), e.name.end());
    }
    return out;
}

bool WriteDataFile(const std::string& where, const DataFile& data, std::string& error)
{
    const std::string path = SaveTarget(where);
    if (IsNotAPlainFile(path)) {
        error = path + " is not a plain file; it is left alone";
        return false;
    }
    const std::vector<uint8_t> bytes = EncodeDataFile(data);
    std::string temp = path + ".tmp-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        error =
            "cannot create a temporary file in " + DirectoryOf(path) + ": " + std::strerror(errno);
        return false;
    }
    temp.assign(name.data());

    // Test hook: die half-way through the write, as a crash or power cut would.
    const bool crashMidway = std::getenv("VOKRA_TEST_CRASH_IN_SAVE") != nullptr;
    size_t toWrite = crashMidway ? bytes.size() / 2 : bytes.size();
    size_t done = 0;
    while (done < toWrite) {
        const ssize_t n = ::write(fd, bytes.data() + done, toWrite - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = std::string("cannot write ") + temp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (crashMidway)
        std::_Exit(86);
    // mkstemp makes the file private; give it the mode a plain new file would get.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fsync(fd) != 0 || ::fchmod(fd, 0666 & ~mask) != 0) {
        error = std::string("cannot flush ") + temp + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        error = std::string("cannot close ") + temp + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}
