// Loading the settings at start and saving every change.
#include "app/settings_keeper.h"

#include <cstdio>

#include "platform/settings_file.h"

// Keeps two copies of the settings: one mirrors the file, the other is what the run uses. Loading
// fills the file's copy, then duplicates it and lays the overrides over the duplicate alone. A
// later change is applied to both, but only the file's copy is written, so an override stays out
// of the file. Loading must come first, as it sets the path and may forbid saving.
bool LoadSettings(SettingsKeeper& keeper, const std::string& path,
                  const std::vector<std::string>& overrides, std::string& error)
{
    keeper.path = path;
    keeper.stored = PlayerSettings{};
    if (!path.empty()) {
        std::string text, why;
        switch (ReadSettingsFile(path, text, why)) {
        case SettingsRead::Read: {
            std::vector<std::string> problems;
            ParseSettings(text, keeper.stored, problems);
            for (const std::string& p : problems)
                std::fprintf(stderr, "vokra: %s: %s\n", path.c_str(), p.c_str());
            break;
        }
        case SettingsRead::Missing:
            break;
        case SettingsRead::Failed:
            std::fprintf(stderr,
                         "vokra: cannot read the settings %s: %s; playing with the "
                         "default settings\n",
                         path.c_str(), why.c_str());
            // Never written over: the player may mend it.
            keeper.keep = false;
            keeper.saveError = "the file could not be read, so it is left as it is";
            break;
        }
    }
    keeper.current = keeper.stored;
    for (const std::string& setting : overrides) {
        // Split at the first '=', so "a=b=c" gives "a" and "b=c".
        const size_t equals = setting.find('=');
        std::string why;
        if (!ApplySetting(setting.substr(0, equals), setting.substr(equals + 1), keeper.current,
                          why)) {
            error = "bad setting '" + setting + "': " + why;
            return false;
        }
    }
    return true;
}

bool ChangeSettings(SettingsKeeper& keeper, const std::function<void(PlayerSettings&)>& change)
{
    // The callback runs once per copy, so it should set values outright: a toggle would keep the
    // copies apart where an override made them differ.
    change(keeper.current);
    change(keeper.stored);
    if (keeper.path.empty() || !keeper.keep)
        return true;
    std::string error;
    if (WriteSettingsFile(keeper.path, FormatSettings(keeper.stored), error)) {
        keeper.saveError.clear();
        ++keeper.saves;
        return true;
    }
    // Compared before saveError is replaced; a good save clears it, so the same failure later is
    // printed again.
    if (error != keeper.saveError)
        std::fprintf(stderr,
                     "vokra: cannot keep the settings in %s: %s; they hold until the "
                     "game ends\n",
                     keeper.path.c_str(), error.c_str());
    keeper.saveError = error;
    return false;
}
