// The command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/picture_scale.h"

struct Options
{
    bool windowed = false;
    bool headless = false;
    bool mute = false;
    bool help = false;
    bool version = false;
    bool printDataPath = false;
    std::string renderer; // "", "software" or "accelerated"
    ScaleMode scale = ScaleMode::Fit;
    std::string dataFile;
    std::string levelFile; // --level: the level played when the --data file is damaged
    std::optional<uint32_t> seed;
    uint32_t frameMs = 16;
    int64_t frames = -1;
    std::string keysFile;
    std::string traceFile;
    std::string screenshotFile;
    std::string recordFile;     // --record: write the session as a recording
    std::string recordGamesDir; // --record-games: one recording per finished game
    std::string board;          // --board URL: the world board (else the settings' board)
    bool share = false;         // --share: share this run's games without asking
    std::string replayFile;     // --replay: show a recording in a window at its pace
    std::string timedemoFile;   // --timedemo: replay headless as fast as it goes
    std::string verifyFile;     // --verify: replay the rules alone, print games and table
    std::string settingsFile;   // --settings: the settings file instead of the per-user one
    // --set KEY=VALUE and its shorthands (--look, --view, --flashes, --music, --effects):
    // settings for this run only, as "KEY=VALUE", in order.
    std::vector<std::string> settingOverrides;
};

// False with a message in `error` for an unknown option or a bad value.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error);
const char* UsageText();
