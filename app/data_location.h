// Where the highscores live: the one decision, used by the game, --print-data-path and
// the help text alike.
#pragma once

#include <string>

struct DataLocation
{
    std::string file;     // the data file the highscores are read from and saved to
    std::string level;    // read instead while `file` does not exist (the installed level,
                          // never written); empty: none
    bool perUser = false; // `file` is the per-user one: the first save creates its folder
    // `file` and `level` are one file (a link, or an install whose level lies where the
    // per-user table goes): the level is played, and no save may go there.
    bool tableIsLevel = false;
};

// --data FILE: that file (when it names the per-user table, that table as below).
// Otherwise SFeld.dat beside the executable, when one is there and
// its directory is writable (a portable copy, the build folder). Otherwise the per-user
// $XDG_DATA_HOME/vokra/SFeld.dat (~/.local/share/vokra/), playing the installed level
// read-only until the first save.
// --level FILE names the level read in place of a damaged (or missing) --data file, as
// the installed level is beside a per-user table.
DataLocation FindDataLocation(const std::string& dataOption, const std::string& levelOption = "");

// The same decision for a given executable folder and per-user data folder.
DataLocation ChooseDataLocation(const std::string& dataOption, const std::string& executableDir,
                                const std::string& userDataDir);

// The file the game reads its map and table from: the data file, or the installed level
// while the data file does not exist yet.
std::string FileToRead(const DataLocation& where);

// How the decision reads, for --help.
const char* DataLocationHelp();
