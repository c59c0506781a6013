// --record-games: every game of a session cut out as a recording of its own, which
// --verify scores alone exactly as the whole session scores that game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "tests/e2e/run_game.h"

namespace {

const std::string Recordings = std::string(VOKRA_SOURCE_DIR) + "/tests/e2e/recordings";

// "game N: S points, name "X"" of a --verify, without the numbering and the note on entry.
std::vector<std::string> VerifiedGames(const std::string& out)
{
    std::vector<std::string> games;
    const std::regex game(R"(^game \d+: (-?\d+ points, name ".*")( \(.*)?$)");
    for (const std::string& line : Lines(out)) {
        std::smatch m;
        if (std::regex_match(line, m, game))
            games.push_back(m[1]);
    }
    return games;
}

std::vector<std::string> FilesIn(const std::string& dir)
{
    std::vector<std::string> files;
    if (std::filesystem::is_directory(dir))
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// Each recorded session replayed headless with --record-games: one file per finished
// game, in the order played, each verifying to the score the whole session gives it.
TEST(RecordGames, EveryGameOfARecordedSessionVerifiesAloneToItsScore)
{
    for (const char* name : {"chase", "walls", "cycles", "name", "long", "focus", "menu"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        const std::string rec = Recordings + "/" + std::string(name) + ".vrec";
        std::filesystem::copy_file(Recordings + "/level.dat", dir.File("whole.dat"));
        const GameRun whole = RunGame(dir, {"--verify", rec, "--data", dir.File("whole.dat")});
        ASSERT_EQ(whole.status, 0) << whole.err;
        const std::vector<std::string> expected = VerifiedGames(whole.out);
        ASSERT_FALSE(expected.empty());

        std::filesystem::copy_file(Recordings + "/level.dat", dir.File("play.dat"));
        const GameRun played =
            RunGame(dir, {"--headless", "--keys", rec, "--data", dir.File("play.dat"),
                          "--record-games", dir.File("games")});
        ASSERT_EQ(played.status, 0) << played.err;
        std::vector<std::string> alone;
        for (const std::string& file : FilesIn(dir.File("games"))) {
            const std::string text = ReadText(file);
            EXPECT_EQ(text.rfind("vokra-recording 1\n", 0), 0u) << file;
            for (const char* line : {"\n# level crc32 ", "\n# seed ", "\n# name \"",
                                     "\n# data crc32 ", "\n# version "})
                EXPECT_NE(text.find(line), std::string::npos) << file << " lacks" << line;
            std::filesystem::copy_file(Recordings + "/level.dat", dir.File("alone.dat"),
                                       std::filesystem::copy_options::overwrite_existing);
            const GameRun one = RunGame(dir, {"--verify", file, "--data", dir.File("alone.dat")});
            EXPECT_EQ(one.status, 0) << one.err;
            const std::vector<std::string> games = VerifiedGames(one.out);
            EXPECT_EQ(games.size(), 1u) << one.out;
            alone.insert(alone.end(), games.begin(), games.end());
        }
        EXPECT_EQ(alone, expected);
    }
}

// A recording of one game names its start in lines the replay checks.
TEST(RecordGames, ABrokenGameStartIsRefused)
{
    const struct
    {
        const char* lines;
        const char* message;
    } cases[] = {
        {"# seed x\n# name \"A\"\n", "seed"},
        {"# name \"A\"\n", "seed"},
        {"# seed 5\n# name \"A\"\n# steering -3\n", "steering"},
        {"# seed 5\n# name \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"\n", "longer than 20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        TempDir dir;
        WriteText(dir.File("g.vrec"),
                  std::string("vokra-recording 1\n") + c.lines + "0 clock 100\n5 quit\n");
        const GameRun run = RunGame(dir, {"--verify", dir.File("g.vrec")});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST(RecordGames, AFolderThatCannotBeWrittenIsSaidAtOnce)
{
    TempDir dir;
    WriteText(dir.File("plain"), "not a folder");
    const GameRun run = RunGame(dir, {"--headless", "--keys", VOKRA_SOURCE_DIR "/docs/example.keys",
                                      "--record-games", dir.File("plain")});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot record games into"), std::string::npos) << run.err;
}

} // namespace
