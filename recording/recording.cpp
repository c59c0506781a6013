// Reading recordings and writing their preamble.
#include "recording/recording.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "world/data_file.h"

#include "platform/checksum.h"
#include "platform/clock.h"
#include "platform/files.h"

// The checksum covers the whole file, highscore table included, so it changes when a score is
// saved. LevelCrc32 is the one that identifies the map alone.
std::string DataFileCrc32(const std::string& path)
{
    // The data file is read with the bound the game reads it with.
    const size_t limit = MaxDataFileBytes;
    const FileRead read = ReadFileBounded(path, limit, Oversize::KeepFirst);
    // With KeepFirst a file over the limit still yields its first `limit` bytes, and these are
    // checksummed. Any other failure gives "none".
    if (read.status != FileReadStatus::Ok && read.status != FileReadStatus::TooLarge)
        return "none";
    char hex[16];
    // The zero padding keeps the text at eight digits (0x1a becomes "0000001a"), which matters
    // because LoadKeyScript compares checksums as strings.
    std::snprintf(hex, sizeof hex, "%08x", Crc32(read.bytes.data(), read.bytes.size()));
    return hex;
}

std::string LevelCrc32(const DataFile& level)
{
    const std::vector<uint8_t> bytes = EncodeDataFile(level);
    // Eight bytes of map size come first, then four per tile: 100 tiles make 408 bytes. The
    // minimum keeps the checksum inside the encoded bytes.
    const size_t mapBytes = std::min(bytes.size(), 8 + 4 * level.tiles.size());
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", Crc32(bytes.data(), mapBytes));
    return hex;
}

std::string LevelFileCrc32(const std::string& path)
{
    DataFile level;
    std::string message;
    const DataFileStatus status = ReadDataFile(path, level, message);
    // A short table is accepted because the table is not part of this checksum; the map is all
    // that has to be readable.
    if (status != DataFileStatus::Ok && status != DataFileStatus::ShortTable)
        return "none";
    return LevelCrc32(level);
}

std::string GamePreamble(const std::string& dataPath, int64_t calendarSeconds,
                         const GameOrigin& origin)
{
    // RecordingPreamble is called without a seed, so the seed line appears once, written here from
    // the origin.
    return RecordingPreamble(dataPath, calendarSeconds) + "# level crc32 " +
           LevelFileCrc32(dataPath) + "\n# seed " + std::to_string(origin.seed) + "\n# name \"" +
           origin.name + "\"\n# steering " + std::to_string(origin.steering) + "\n";
}

namespace {

// A whole number from `low` to `high`, all of `text`.
bool ReadNumber(const std::string& text, int64_t low, int64_t high, int64_t& out)
{
    // Twelve characters hold any limit the callers pass (4294967295 has ten digits) and keep `n`
    // far from overflowing 64 bits.
    if (text.empty() || text.size() > 12)
        return false;
    size_t i = text[0] == '-' ? 1 : 0;
    // A lone "-" has no digits and is no number.
    if (i == text.size())
        return false;
    int64_t n = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        n = n * 10 + (text[i] - '0');
    }
    n = text[0] == '-' ? -n : n;
    if (n < low || n > high)
        return false;
    out = n;
    return true;
}

} // namespace

bool ReadGameOrigin(const KeyScript& script, GameOrigin& origin, std::string& error)
{
    // Cleared first, because an empty reason with a false result is how callers recognise a whole
    // session.
    error.clear();
    if (!script.game)
        return false;
    int64_t seed = 0, steering = 0;
    if (!ReadNumber(script.seed, 0, 0xFFFFFFFFll, seed)) {
        error = "the game's seed line is missing or not a number from 0 to 4294967295";
        return false;
    }
    // A missing steering line counts as 0, the default in GameOrigin, while a missing seed above
    // is an error.
    if (!ReadNumber(script.steering.empty() ? "0" : script.steering, 0, 0xFF00, steering)) {
        error = "the game's steering line is not a direction";
        return false;
    }
    if (script.name.size() > HighscoreNameLength) {
        error =
            "the game's name is longer than " + std::to_string(HighscoreNameLength) + " characters";
        return false;
    }
    // The origin is filled in only after every check has passed, so a failure leaves it as it was.
    // The ranges checked above make both casts lossless.
    origin.seed = static_cast<uint32_t>(seed);
    origin.steering = static_cast<int32_t>(steering);
    origin.name = script.name;
    return true;
}

std::string RecordingPreamble(const std::string& dataPath, int64_t calendarSeconds,
                              std::optional<uint32_t> seed)
{
    const std::string date = FormatCalendar(calendarSeconds, "%Y-%m-%d %H:%M:%S UTC", true);
    // The test is whether a seed is present, not its value, so seed 0 is written too.
    return RecordingHead(VOKRA_VERSION, DataFileCrc32(dataPath), date) +
           (seed ? "# seed " + std::to_string(*seed) + "\n" : "");
}

bool ReadScriptSeed(const KeyScript& script, std::optional<uint32_t>& seed, std::string& error)
{
    // Reset before anything else, so no seed from an earlier call survives a missing or bad line.
    seed.reset();
    if (script.seed.empty())
        return true;
    int64_t n = 0;
    if (!ReadNumber(script.seed, 0, 0xFFFFFFFFll, n)) {
        error = "the seed line is not a number from 0 to 4294967295";
        return false;
    }
    seed = static_cast<uint32_t>(n);
    return true;
}

bool LoadKeyScript(const std::string& path, const std::string& dataPath, KeyScript& script)
{
    // Parsed as it is read: memory follows the events, not the size of the file.
    KeyScriptReader reader(script);
    std::string error, readError;
    bool parsed = true;
    const FileReadStatus status = ReadFileInPieces(
        path, MaxKeyScriptBytes,
        [&](const uint8_t* data, size_t size) {
            // The result is also kept in `parsed`, so that a script error is reported below with
            // the parser's own message rather than as a read error.
            parsed = reader.Feed(reinterpret_cast<const char*>(data), size, error);
            return parsed;
        },
        readError);
    if (status != FileReadStatus::Ok) {
        std::fprintf(stderr, "vokra: cannot read the key script %s: %s\n", path.c_str(),
                     readError.c_str());
        return false;
    }
    // Finish runs only if every piece was parsed; otherwise the first error, already in `error`,
    // is the one printed.
    if (!parsed || !reader.Finish(error)) {
        std::fprintf(stderr, "vokra: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    if (!script.warning.empty())
        std::fprintf(stderr, "vokra: %s: %s\n", path.c_str(), script.warning.c_str());
    // A different version only warns, and a script that names none is not compared.
    if (!script.version.empty() && script.version != VOKRA_VERSION)
        std::fprintf(stderr,
                     "vokra: %s was recorded with vokra %s, this is %s; the replay may differ\n",
                     path.c_str(), script.version.c_str(), VOKRA_VERSION);
    // A score saved since the recording is enough to change this checksum, so the warning can
    // appear on an unchanged map; the replay still goes ahead.
    if (!script.dataCrc32.empty()) {
        const std::string now = DataFileCrc32(dataPath);
        if (now != script.dataCrc32)
            std::fprintf(stderr,
                         "vokra: %s was recorded on a data file with CRC-32 %s, %s has %s "
                         "(another level or table?); the replay may differ\n",
                         path.c_str(), script.dataCrc32.c_str(), dataPath.c_str(), now.c_str());
    }
    return true;
}
