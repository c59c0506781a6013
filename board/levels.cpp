// Shipped and generated levels.
#include "board/levels.h"

#include <algorithm>
#include <stdexcept>

#include "recording/recording.h"
#include "platform/files.h"
#include "tools/vokramap/level_generator.h"
#include "world/data_file.h"

// Keeps the levels that runs are checked against, found either by CRC-32 or by seed. Shipped
// levels are read once at construction and stay fixed; a maze is generated from its seed, written
// to the state folder and remembered in made. Both ways to a maze pass through KeptBytes, which
// reads and reorders a small cache, so its callers hold lock first.
std::vector<uint8_t> GeneratedLevelBytes(uint32_t seed)
{
    DataFile level = vokramap::GenerateLevel(seed);
    level.highscores = DefaultHighscores();
    return EncodeDataFile(level);
}

LevelBook::LevelBook(const std::vector<std::string>& paths, const std::string& stateDir)
    : dir(stateDir)
{
    for (const std::string& path : paths) {
        const std::string crc = LevelFileCrc32(path);
        if (crc == "none")
            throw std::runtime_error("cannot read the level " + path);
        shipped.push_back(LevelFile{path, crc});
    }
    if (shipped.empty())
        throw std::runtime_error("no level: give one with --level FILE");
}

bool LevelBook::Shipped(const std::string& crc, LevelFile& level) const
{
    for (const LevelFile& l : shipped)
        if (l.crc == crc) {
            level = l;
            return true;
        }
    return false;
}

LevelFile LevelBook::Generated(uint32_t seed)
{
    // Held through the build and the write, so two callers asking for one seed make it once.
    std::lock_guard<std::mutex> hold(lock);
    auto found = made.find(seed);
    if (found != made.end())
        return found->second;
    const std::string path = dir + "/maze-" + std::to_string(seed) + ".dat";
    std::string error;
    if (!ReplaceFile(path, KeptBytes(seed), error))
        throw std::runtime_error("cannot write the maze " + path + ": " + error);
    LevelFile level{path, LevelFileCrc32(path)};
    made[seed] = level;
    return level;
}

std::vector<uint8_t> LevelBook::GeneratedBytes(uint32_t seed)
{
    std::lock_guard<std::mutex> hold(lock);
    return KeptBytes(seed);
}

std::vector<uint8_t> LevelBook::KeptBytes(uint32_t seed)
{
    for (auto i = recent.begin(); i != recent.end(); ++i)
        if (i->first == seed) {
            // A hit moves to the end: of seeds 1 2 3 4, asking for 2 leaves 1 3 4 2, and the next
            // new seed drops 1.
            std::rotate(i, i + 1, recent.end());
            return recent.back().second;
        }
    if (recent.size() >= KeptMazes)
        recent.erase(recent.begin());
    recent.emplace_back(seed, GeneratedLevelBytes(seed));
    return recent.back().second;
}
