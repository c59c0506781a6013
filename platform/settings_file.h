// Where the player's settings file lives, and reading and writing it: read whole with a
// size bound, written through the same atomic replace as the data file, its folder made
// on the first save. POSIX implementation in settings_file_posix.cpp (the page keeps the
// file in the browser's stored folder, which the same calls reach).
#pragma once

#include <string>

// $XDG_CONFIG_HOME/vokra/settings.ini when XDG_CONFIG_HOME is an absolute path, else
// ~/.config/vokra/settings.ini; empty when no home is known.
std::string DefaultSettingsPath();

enum class SettingsRead
{
    Read,    // `text` holds the file
    Missing, // no file yet: the defaults hold
    Failed,  // there is something, but it cannot be read; `error` says why
};

// A settings file longer than this is no settings file; it is not read.
constexpr size_t MaxSettingsBytes = 64 * 1024;

SettingsRead ReadSettingsFile(const std::string& path, std::string& text, std::string& error);

// Replaces the file with `text` (making its folder, mode 0700, when missing); false with
// the reason when it cannot, the old file then unchanged.
bool WriteSettingsFile(const std::string& path, const std::string& text, std::string& error);
