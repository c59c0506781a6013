// The settings file's text: a round trip, damaged and unknown lines, the command line's
// settings over the file's, and a folder the settings cannot be written to.
#include <gtest/gtest.h>

#include "app/player_settings.h"
#include "app/settings_keeper.h"
#include "platform/settings_file.h"
#include "tests/e2e/run_game.h"
#include "tests/support/system.h"
#include "tests/support/temp_dir.h"

namespace {

PlayerSettings Changed()
{
    PlayerSettings s;
    s.controls[Control::Left].keys = {key::A};
    s.controls[Control::Right].keys = {key::D, key::Pad6};
    s.controls[Control::Quit].keys = {key::Q};
    s.controls[Control::Quit].pad = PadB;
    s.controls[Control::Start].pad = PadStart;
    s.music = 30;
    s.effects = 0;
    s.look = Look::ColourBlind;
    s.view = View::Double;
    s.stillFlashes = true;
    s.board = "http://127.0.0.1:8080/";
    s.share = "yes";
    s.unknown = {{"future.thing", "42"}};
    return s;
}

std::vector<std::string> Parse(const std::string& text, PlayerSettings& s)
{
    std::vector<std::string> problems;
    ParseSettings(text, s, problems);
    return problems;
}

} // namespace

TEST(PlayerSettings, RoundTripKeepsEverySetting)
{
    const PlayerSettings before = Changed();
    PlayerSettings after;
    // Only the line this game does not know is reported, and it is written back.
    const std::vector<std::string> problems = Parse(FormatSettings(before), after);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("future.thing"), std::string::npos) << problems[0];
    EXPECT_EQ(after.controls, before.controls);
    EXPECT_EQ(after.music, 30);
    EXPECT_EQ(after.effects, 0);
    EXPECT_EQ(after.look, Look::ColourBlind);
    EXPECT_EQ(after.view, View::Double);
    EXPECT_TRUE(after.stillFlashes);
    EXPECT_EQ(after.board, before.board);
    EXPECT_EQ(after.share, "yes");
    EXPECT_EQ(after.unknown, before.unknown);
    EXPECT_EQ(FormatSettings(after), FormatSettings(before));
    // The defaults as well, and the file names the keys as key scripts do.
    PlayerSettings defaults;
    EXPECT_TRUE(Parse(FormatSettings(PlayerSettings{}), defaults).empty());
    EXPECT_EQ(defaults.controls, DefaultControls());
    EXPECT_NE(FormatSettings(PlayerSettings{}).find("key.left = Left, Keypad 4\n"),
              std::string::npos);
    EXPECT_NE(FormatSettings(PlayerSettings{}).find("pad.start = Pad A, Pad Start\n"),
              std::string::npos);
}

TEST(PlayerSettings, DamagedLinesAreReportedOnceAndLeftOut)
{
    const struct
    {
        const char* line;
        const char* problem; // part of the one message
    } cases[] = {
        {"music = 55", "steps of 10"},
        {"music = 110", "steps of 10"},
        {"effects = -10", "steps of 10"},
        {"effects = loud", "steps of 10"},
        {"look = pink", "\"standard\" or \"colour-blind\""},
        {"view = 3x", "\"1x\" or \"2x\""},
        {"flashes = off", "\"on\" or \"still\""},
        {"share = maybe", "share is"},
        {"key.left = Nokey", "unknown key \"Nokey\""},
        {"key.left = A, A", "named twice"},
        {"key.left = A, B, C, D, E", "more than 4"},
        {"pad.up = Pad Z", "unknown pad button"},
        {"just words", "no \"key = value\" line"},
        {"\x01\x02 = \x7f", "\\x01\\x02"},
        {"board = http://127.0.0.1:8765\r ", "board is an address"},
    };
    for (const auto& c : cases) {
        PlayerSettings s;
        const std::string text = std::string("music = 40\n") + c.line + "\nlook = colour-blind\n";
        const std::vector<std::string> problems = Parse(text, s);
        ASSERT_EQ(problems.size(), 1u) << c.line;
        EXPECT_NE(problems[0].find("line 2: "), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        // The lines around it still count, and the bad one changed nothing.
        EXPECT_EQ(s.music, 40) << c.line;
        EXPECT_EQ(s.look, Look::ColourBlind) << c.line;
        EXPECT_EQ(s.controls, DefaultControls()) << c.line;
        EXPECT_EQ(s.view, View::Normal) << c.line;
    }
    // Bytes that are no text at all, and a very long line, never make a long message.
    PlayerSettings s;
    const std::vector<std::string> problems =
        Parse(std::string("\0\xff\xfe garbage", 12) + "\n" + std::string(100000, 'x') + "\n", s);
    ASSERT_EQ(problems.size(), 2u);
    for (const std::string& p : problems)
        EXPECT_LT(p.size(), 200u);
}

TEST(PlayerSettings, UnknownKeysAreReportedAndKept)
{
    PlayerSettings s;
    const std::vector<std::string> problems =
        Parse("# a comment\n\nnew.feature = some value\r\nmusic = 20\n", s);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("line 3: unknown setting \"new.feature\" (kept"), std::string::npos)
        << problems[0];
    EXPECT_EQ(s.music, 20);
    const std::string written = FormatSettings(s);
    EXPECT_NE(written.find("new.feature = some value\n"), std::string::npos) << written;
}

TEST(PlayerSettings, CommandLineSettingsHoldForTheRunOnly)
{
    TempDir dir;
    const std::string path = dir.File("settings.ini");
    WriteText(path, "music = 50\nview = 2x\n");
    SettingsKeeper keeper;
    std::string error;
    ASSERT_TRUE(LoadSettings(keeper, path, {"music=0", "look=colour-blind"}, error)) << error;
    EXPECT_EQ(keeper.current.music, 0);
    EXPECT_EQ(keeper.current.look, Look::ColourBlind);
    EXPECT_EQ(keeper.current.view, View::Double);
    EXPECT_EQ(keeper.stored.music, 50);
    // A change on the settings screen is kept; the command line's stay out of the file.
    EXPECT_TRUE(ChangeSettings(keeper, [](PlayerSettings& s) { s.effects = 70; }));
    const std::string text = ReadText(path);
    EXPECT_NE(text.find("effects = 70\n"), std::string::npos) << text;
    EXPECT_NE(text.find("music = 50\n"), std::string::npos) << text;
    EXPECT_NE(text.find("look = standard\n"), std::string::npos) << text;

    SettingsKeeper bad;
    EXPECT_FALSE(LoadSettings(bad, path, {"music=7"}, error));
    EXPECT_NE(error.find("music=7"), std::string::npos) << error;
}

TEST(PlayerSettings, AnUnwritableFolderGivesAMessageAndTheChangeHolds)
{
    TempDir dir;
    // A folder the player may not write (as nobody when the tests run as root), and a
    // path through a plain file, which nobody can make a folder of.
    const std::string locked = dir.File("locked");
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms(0555));
    WriteText(dir.File("plain"), "x");
    ASSERT_TRUE(GiveToNobody(dir.Path()));
    for (const std::string& path :
         {locked + "/vokra/settings.ini", dir.File("plain") + "/vokra/settings.ini"}) {
        const int result = RunAsOrdinaryUser([&] {
            SettingsKeeper keeper;
            std::string error;
            if (!LoadSettings(keeper, path, {}, error))
                return 11;
            testing::internal::CaptureStderr();
            const bool first = ChangeSettings(keeper, [](PlayerSettings& s) { s.music = 10; });
            const bool second = ChangeSettings(keeper, [](PlayerSettings& s) { s.music = 20; });
            const std::string said = testing::internal::GetCapturedStderr();
            if (first || second)
                return 12; // it claims to have saved
            if (keeper.current.music != 20 || keeper.saveError.empty())
                return 13; // the change must hold for the run all the same
            const size_t at = said.find("cannot keep the settings");
            if (at == std::string::npos || said.rfind("cannot keep the settings") != at)
                return 14; // said once, not at every change
            return 0;
        });
        EXPECT_EQ(result, 0) << path;
    }
    std::filesystem::permissions(locked, std::filesystem::perms(0755));
}

TEST(PlayerSettings, TheFileLivesInTheConfigFolder)
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = xdg != nullptr ? xdg : "";
    setenv("XDG_CONFIG_HOME", "/tmp/somewhere", 1);
    EXPECT_EQ(DefaultSettingsPath(), "/tmp/somewhere/vokra/settings.ini");
    setenv("XDG_CONFIG_HOME", "relative", 1);
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        EXPECT_EQ(DefaultSettingsPath(), std::string(home) + "/.config/vokra/settings.ini");
    }
    if (xdg != nullptr)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST(PlayerSettings, AFileThatCannotBeReadIsNamedAndNeverWrittenOver)
{
    TempDir dir;
    // A folder where the file should be: nothing can be read from it.
    const std::string path = dir.File("settings.ini");
    std::filesystem::create_directory(path);
    SettingsKeeper keeper;
    std::string error;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(LoadSettings(keeper, path, {}, error)) << "the game starts all the same";
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot read the settings"), std::string::npos) << said;
    EXPECT_EQ(keeper.current.controls, DefaultControls());
    ChangeSettings(keeper, [](PlayerSettings& s) { s.music = 40; });
    EXPECT_EQ(keeper.current.music, 40);
    EXPECT_FALSE(keeper.saveError.empty()) << "the screen says the change is not kept";
    EXPECT_TRUE(std::filesystem::is_directory(path));
}
