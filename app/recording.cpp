// Reading recordings and writing their preamble.
#include "app/recording.h"

#include <cstdio>
#include <vector>

#include "world/data_file.h"

#include "platform/checksum.h"
#include "platform/clock.h"
#include "platform/files.h"

// A file over the limit is not refused: the checksum then covers its first `limit` bytes only. Any
// other failed reading gives "none", not just a missing file.
std::string DataFileCrc32(const std::string& path)
{
    // The data file is read with the bound the game reads it with.
    const size_t limit = 8 + 4 * size_t(MaxMapSide) * MaxMapSide + 24 * HighscoreCount;
    const FileRead read = ReadFileBounded(path, limit, Oversize::KeepFirst);
    if (read.status != FileReadStatus::Ok && read.status != FileReadStatus::TooLarge)
        return "none";
    char hex[16];
    // Padded to eight digits, so 0x1a2b becomes "00001a2b". LoadKeyScript compares checksums as
    // text and needs this one form.
    std::snprintf(hex, sizeof hex, "%08x", Crc32(read.bytes.data(), read.bytes.size()));
    return hex;
}

// Writes the same version and checksum values that LoadKeyScript later compares with its own. The
// time is in UTC, whatever the player's time zone.
std::string RecordingPreamble(const std::string& dataPath, int64_t calendarSeconds)
{
    const std::string date = FormatCalendar(calendarSeconds, "%Y-%m-%d %H:%M:%S UTC", true);
    return std::string(RecordingHeader) + "\n# version " + VOKRA_VERSION + "\n# data crc32 " +
           DataFileCrc32(dataPath) + "\n# date " + date + "\n";
}

// Only a script that cannot be read or parsed gives false. A warning, another version or another
// data file is reported on stderr and the replay still goes ahead.
bool LoadKeyScript(const std::string& path, const std::string& dataPath, KeyScript& script)
{
    const FileRead read = ReadFileBounded(path, MaxKeyScriptBytes, Oversize::Refuse);
    if (read.status != FileReadStatus::Ok) {
        std::fprintf(stderr, "vokra: cannot read the key script %s: %s\n", path.c_str(),
                     read.error.c_str());
        return false;
    }
    std::string error;
    if (!ParseKeyScript(std::string(read.bytes.begin(), read.bytes.end()), script, error)) {
        std::fprintf(stderr, "vokra: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    if (!script.warning.empty())
        std::fprintf(stderr, "vokra: %s: %s\n", path.c_str(), script.warning.c_str());
    // A script that names no version is taken without a word.
    if (!script.version.empty() && script.version != VOKRA_VERSION)
        std::fprintf(stderr,
                     "vokra: %s was recorded with vokra %s, this is %s; the replay may differ\n",
                     path.c_str(), script.version.c_str(), VOKRA_VERSION);
    // The data file is read only when the script holds a checksum to compare. If it cannot be
    // read, "none" differs from the recorded digits and the warning appears.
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
