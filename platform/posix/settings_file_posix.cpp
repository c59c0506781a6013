// The settings file on a POSIX system.
#include "platform/settings_file.h"

#include <cstdlib>

#include "platform/files.h"

// Picks the settings path from the environment, and reads and writes the file through the shared
// file functions. Relative XDG_CONFIG_HOME and HOME values are passed over, and with neither
// usable the path is empty. Reading is bounded by MaxSettingsBytes, and writing makes the folder
// before replacing the file.
std::string DefaultSettingsPath()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return std::string(xdg) + "/vokra/settings.ini";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.config/vokra/settings.ini";
    return "";
}

SettingsRead ReadSettingsFile(const std::string& path, std::string& text, std::string& error)
{
    const FileRead read = ReadFileBounded(path, MaxSettingsBytes, Oversize::Refuse);
    switch (read.status) {
    case FileReadStatus::Ok:
        text.assign(read.bytes.begin(), read.bytes.end());
        return SettingsRead::Read;
    case FileReadStatus::Missing:
        // Missing is kept apart from Failed, and leaves text and error untouched.
        return SettingsRead::Missing;
    case FileReadStatus::TooLarge:
        error = "larger than " + std::to_string(MaxSettingsBytes / 1024) + " KB";
        return SettingsRead::Failed;
    default:
        error = read.error;
        return SettingsRead::Failed;
    }
}

bool WriteSettingsFile(const std::string& path, const std::string& text, std::string& error)
{
    const size_t slash = path.find_last_of('/');
    // Neither "settings.ini" nor "/settings.ini" has a folder to create.
    if (slash != std::string::npos && slash > 0 &&
        !CreateDirectories(path.substr(0, slash), 0700, error))
        return false;
    return ReplaceFile(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}
