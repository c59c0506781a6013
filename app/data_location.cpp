// Choosing the data file: beside a writable executable, or per user beside an install.
#include "app/data_location.h"

#include "platform/files.h"

#ifndef VOKRA_INSTALLED_LEVEL
#define VOKRA_INSTALLED_LEVEL "../share/vokra/level/SFeld.dat"
#endif

namespace {

constexpr char DataFileName[] = "SFeld.dat";

std::string Join(const std::string& dir, const std::string& name)
{
    if (dir.empty())
        return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

} // namespace

DataLocation ChooseDataLocation(const std::string& dataOption, const std::string& executableDir,
                                const std::string& userDataDir)
{
    DataLocation where;
    if (!dataOption.empty()) {
        // Naming the per-user table is asking for it: its installed level and its folder
        // come with it.
        const DataLocation automatic = ChooseDataLocation("", executableDir, userDataDir);
        if (automatic.perUser &&
            (dataOption == automatic.file || SameFile(dataOption, automatic.file)))
            return automatic;
        where.file = dataOption;
        return where;
    }
    const std::string beside = Join(executableDir, DataFileName);
    if (executableDir.empty() ||
        (KindOfPath(beside) != PathKind::Missing && IsWritableDirectory(executableDir)) ||
        userDataDir.empty()) {
        where.file = beside;
        return where;
    }
    where.file = Join(Join(userDataDir, "vokra"), DataFileName);
    where.perUser = true;
    // Found from the executable's own folder, so a relocated install tree works too; a
    // read-only copy beside the executable serves as well.
    const std::string installed = Join(executableDir, VOKRA_INSTALLED_LEVEL);
    where.level =
        KindOfPath(installed) == PathKind::Missing && KindOfPath(beside) != PathKind::Missing
            ? beside
            : installed;
    where.tableIsLevel = SameFile(where.file, where.level);
    return where;
}

DataLocation FindDataLocation(const std::string& dataOption, const std::string& levelOption)
{
    if (!dataOption.empty() && !levelOption.empty()) {
        DataLocation where;
        where.file = dataOption;
        where.level = levelOption;
        where.tableIsLevel = SameFile(where.file, where.level);
        return where;
    }
    return ChooseDataLocation(dataOption, ExecutableDirectory(), UserDataDirectory());
}

const char* DataLocationHelp()
{
    return "Where the highscores are kept (--print-data-path tells): the --data file; else\n"
           "SFeld.dat beside the executable when one is there and its folder is writable;\n"
           "else $XDG_DATA_HOME/vokra/SFeld.dat (~/.local/share/vokra/SFeld.dat), which the\n"
           "first save creates; until then the installed level is played, read-only.\n";
}

std::string FileToRead(const DataLocation& where)
{
    return !where.level.empty() && KindOfPath(where.file) == PathKind::Missing ? where.level
                                                                               : where.file;
}
