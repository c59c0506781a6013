// The player's settings for a run: what the settings file holds, what this run uses (the
// file's settings with the command line's over them), and the save of every change.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/player_settings.h"

struct SettingsKeeper
{
    std::string path;       // the settings file; empty: nothing is read or written
    bool keep = true;       // false: changes hold for this run only (a replay, a file that
                            // could not be read and so is never written over)
    PlayerSettings stored;  // what the file holds (and gets written)
    PlayerSettings current; // what this run uses
    std::string saveError;  // why the last save failed; empty after a good one
    int64_t saves = 0;      // the saves that succeeded (the page keeps its storage after each)
};

// Reads the settings file at `path` (none when empty) and applies the command line's
// "KEY=VALUE" settings over it for this run. Every problem of the file is said once on
// stderr and the game goes on with the rest; false, with the reason in `error`, only for
// a bad command-line setting.
bool LoadSettings(SettingsKeeper& keeper, const std::string& path,
                  const std::vector<std::string>& overrides, std::string& error);

// Changes a setting for this run and in the file, and writes the file at once. A save
// that fails is said on stderr (once for the same reason) and kept in `saveError`; the
// change still holds for this run. True when nothing needed saying.
bool ChangeSettings(SettingsKeeper& keeper, const std::function<void(PlayerSettings&)>& change);
