// The levels the board verifies runs on: the shipped ones given with --level, by their
// CRC-32, and the mazes of the days and weeks, built from their seeds by the map tool's
// generator into the board's state folder.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct LevelFile
{
    std::string path;
    std::string crc; // LevelCrc32: the map alone
};

class LevelBook
{
public:
    // Throws std::runtime_error when a level cannot be read.
    LevelBook(const std::vector<std::string>& shipped, const std::string& stateDir);
    // The shipped level with that CRC; false when the board takes none.
    bool Shipped(const std::string& crc, LevelFile& level) const;
    const LevelFile& First() const { return shipped.front(); }
    const std::vector<LevelFile>& All() const { return shipped; }
    // The maze made from `seed`, built once and kept.
    LevelFile Generated(uint32_t seed);
    // GeneratedLevelBytes(seed), built once for the last few seeds asked for: every watcher
    // of a day's run fetches the same maze, and building one costs far more than sending it.
    std::vector<uint8_t> GeneratedBytes(uint32_t seed);

private:
    // A day's, a week's, and the ones before them.
    static constexpr size_t KeptMazes = 4;
    // GeneratedBytes with `lock` held.
    std::vector<uint8_t> KeptBytes(uint32_t seed);

    std::vector<LevelFile> shipped;
    std::string dir;
    std::mutex lock;
    std::map<uint32_t, LevelFile> made;
    // The newest last.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> recent;
};

// The maze of a day or week as the game builds it: the generator's level with the
// default table. Its bytes are the same on every build (the board, the game, the web).
std::vector<uint8_t> GeneratedLevelBytes(uint32_t seed);
