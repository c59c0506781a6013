// Where the highscores live: --data, beside a writable executable, or per user with the
// installed level read until the first save.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/data_location.h"
#include "platform/files.h"
#include "support/system.h"
#include "support/temp_dir.h"

namespace {

// An executable's folder `bin`, maybe with a data file, and an installed level beside it.
struct Layout
{
    TempDir root;
    std::string bin = root.File("bin");
    std::string user = root.File("user");
    std::string installed = bin + "/" + VOKRA_INSTALLED_LEVEL;

    Layout(bool dataBeside, bool level)
    {
        std::filesystem::create_directories(bin);
        if (dataBeside)
            WriteBytes(bin + "/SFeld.dat", {1});
        if (level) {
            std::filesystem::create_directories(std::filesystem::path(installed).parent_path());
            WriteBytes(installed, {2});
        }
    }
};

} // namespace

TEST(DataLocation, OneRuleDecides)
{
    {
        Layout l(true, true);
        const DataLocation where = ChooseDataLocation("/some/where.dat", l.bin, l.user);
        EXPECT_EQ(where.file, "/some/where.dat");
        EXPECT_TRUE(where.level.empty());
        EXPECT_FALSE(where.perUser);
    }
    {
        Layout l(true, true); // a portable copy or the build folder
        const DataLocation where = ChooseDataLocation("", l.bin, l.user);
        EXPECT_EQ(where.file, l.bin + "/SFeld.dat");
        EXPECT_TRUE(where.level.empty());
        EXPECT_FALSE(where.perUser);
    }
    {
        Layout l(false, true); // installed: no data file beside the game
        const DataLocation where = ChooseDataLocation("", l.bin, l.user);
        EXPECT_EQ(where.file, l.user + "/vokra/SFeld.dat");
        EXPECT_EQ(where.level, l.installed);
        EXPECT_TRUE(where.perUser);
    }
    {
        Layout l(true, false); // no home at all: beside the executable as before
        EXPECT_EQ(ChooseDataLocation("", l.bin, "").file, l.bin + "/SFeld.dat");
    }
}

TEST(DataLocation, AFileBesideAnExecutableInAReadOnlyFolderIsPlayedButNotWritten)
{
    for (const bool level : {true, false}) {
        Layout l(true, level);
        std::filesystem::permissions(
            l.bin, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                       std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
        ASSERT_TRUE(GiveToNobody(l.root.Path()));
        // Root may write anywhere: the choice is made as an ordinary user.
        const int status = RunAsOrdinaryUser([&] {
            const DataLocation where = ChooseDataLocation("", l.bin, l.user);
            if (where.file != l.user + "/vokra/SFeld.dat" || !where.perUser)
                return 1;
            return where.level == (level ? l.installed : l.bin + "/SFeld.dat") ? 0 : 2;
        });
        EXPECT_EQ(status, 0) << "1: the file, 2: the level read meanwhile; with level " << level;
        std::filesystem::permissions(l.bin, std::filesystem::perms::owner_all);
    }
}

TEST(DataLocation, ThePerUserFolderFollowsXdgDataHome)
{
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    const struct
    {
        const char* xdg; // nullptr: unset
        std::string expected;
    } cases[] = {
        {"/data/here", "/data/here"},
        {"relative/path", "/home/ada/.local/share"},
        {"", "/home/ada/.local/share"},
        {nullptr, "/home/ada/.local/share"},
    };
    setenv("HOME", "/home/ada", 1);
    for (const auto& c : cases) {
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(UserDataDirectory(), c.expected) << (c.xdg ? c.xdg : "unset");
    }
    oldXdg ? setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

TEST(DataLocation, TheInstalledLevelAndThePerUserTableAreNeverOnePath)
{
    // Installed under ~/.local the data folder is the per-user folder: the level keeps a
    // folder of its own.
    {
        Layout l(false, true);
        const DataLocation where = ChooseDataLocation("", l.bin, l.root.File("share"));
        EXPECT_NE(where.file, where.level);
        EXPECT_FALSE(SameFile(where.file, where.level));
        EXPECT_FALSE(where.tableIsLevel);
    }
    // A per-user folder that leads into the install tree is noticed.
    {
        Layout l(false, true);
        std::filesystem::create_directories(l.user);
        std::filesystem::create_directory_symlink(std::filesystem::path(l.installed).parent_path(),
                                                  l.user + "/vokra");
        const DataLocation where = ChooseDataLocation("", l.bin, l.user);
        EXPECT_TRUE(where.tableIsLevel);
    }
}

TEST(DataLocation, NamingThePerUserTableKeepsItsLevelAndFolder)
{
    Layout l(false, true);
    const DataLocation automatic = ChooseDataLocation("", l.bin, l.user);
    const DataLocation named = ChooseDataLocation(automatic.file, l.bin, l.user);
    EXPECT_EQ(named.file, automatic.file);
    EXPECT_EQ(named.level, l.installed);
    EXPECT_TRUE(named.perUser);
    const DataLocation other = ChooseDataLocation(l.root.File("other.dat"), l.bin, l.user);
    EXPECT_FALSE(other.perUser);
    EXPECT_TRUE(other.level.empty());
}
