// The game against the real world board: vokra-board started by the test on a free
// loopback port with an SQLite database of its own, games played headless and shared.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/outbox.h"
#include "platform/files.h"
#include "world/data_file.h"
#include "support/board_process.h"
#include "tests/e2e/run_game.h"

namespace {

const std::string Level = std::string(VOKRA_SOURCE_DIR) + "/res/SFeld.dat";
const std::string ExampleKeys = std::string(VOKRA_SOURCE_DIR) + "/docs/example.keys";

// The example game with calendar lines that keep pace with its 16 ms frames, as a game
// played in a window has: the board refuses a run whose clock strays from its calendar.
std::string PacedExample(const TempDir& dir)
{
    std::string script = ReadText(ExampleKeys);
    for (int f = 0; f < 2400; f += 62)
        script += std::to_string(f) + " time " + std::to_string(1798156800 + f * 16 / 1000) + "\n";
    WriteText(dir.File("paced.keys"), script);
    return dir.File("paced.keys");
}

// The example game, shared on `url`; the player's folders and table in `player`.
GameRun Share(const TempDir& player, const std::string& url, std::vector<std::string> extra = {})
{
    if (KindOfPath(player.File("SFeld.dat")) != PathKind::PlainFile)
        WriteBytes(player.File("SFeld.dat"), ReadBytes(Level));
    std::vector<std::string> args = {"--headless",
                                     "--seed",
                                     "7",
                                     "--keys",
                                     PacedExample(player),
                                     "--data",
                                     player.File("SFeld.dat"),
                                     "--board",
                                     url,
                                     "--share"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunGame(player, args,
                   "XDG_CONFIG_HOME=" + Quoted(player.File("config")) +
                       " XDG_DATA_HOME=" + Quoted(player.File("data")));
}

size_t Waiting(const TempDir& player)
{
    return Outbox(player.File("data/vokra/outbox")).Waiting().size();
}

nlohmann::json Entries(const BoardProcess& board)
{
    const nlohmann::json list =
        nlohmann::json::parse(board.Get("/api/v1/boards/all?limit=100"), nullptr, false);
    return list.is_object() && list.contains("entries") ? list["entries"] : nlohmann::json::array();
}

// The score --verify gives the one game recorded in `folder`.
int VerifiedScore(const TempDir& dir, const std::string& folder)
{
    std::system(("ls " + Quoted(folder) + " > " + Quoted(dir.File("list"))).c_str());
    const std::vector<std::string> names = Lines(ReadText(dir.File("list")));
    if (names.size() != 1)
        return -1;
    const GameRun run = RunGame(dir, {"--verify", folder + "/" + names[0], "--data", Level});
    int score = -1;
    std::sscanf(run.out.c_str(), "game 1: %d points", &score);
    return score;
}

} // namespace

TEST(BoardWorld, ASharedRunAppearsOnTheBoardWithTheScoreVerifyGives)
{
    TempDir boardDir, player;
    BoardProcess board(VOKRA_BOARD_BINARY, boardDir.Path(), Level, FreeLoopbackPort());
    ASSERT_TRUE(board.Start()) << ReadText(boardDir.File("board.log"));
    const GameRun run = Share(player, board.Url(), {"--record-games", player.File("games")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Waiting(player), 0u) << run.err;
    const int verified = VerifiedScore(player, player.File("games"));
    ASSERT_GT(verified, 0) << run.err;
    const nlohmann::json entries = Entries(board);
    ASSERT_EQ(entries.size(), 1u) << entries.dump();
    EXPECT_EQ(entries[0]["score"], verified);
    EXPECT_EQ(entries[0]["name"], "emo");
    EXPECT_EQ(entries[0]["rank"], 1);
}

// The board is down at the game over: the run waits in the outbox; once the board is
// back, the next start sends it, and a start after that sends nothing again.
TEST(BoardWorld, ARunWaitsForTheBoardAndIsSentOnceItIsBack)
{
    TempDir boardDir, player;
    BoardProcess board(VOKRA_BOARD_BINARY, boardDir.Path(), Level, FreeLoopbackPort());
    GameRun run = Share(player, board.Url());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Waiting(player), 1u);
    ASSERT_TRUE(board.Start()) << ReadText(boardDir.File("board.log"));
    EXPECT_TRUE(Entries(board).empty());
    for (int start = 0; start < 2; ++start) {
        run = Share(player, board.Url(), {"--frames", "30"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Waiting(player), 0u);
        EXPECT_EQ(Entries(board).size(), 1u);
    }
    // Stopped and started again on the same database: still the one entry.
    board.Stop();
    ASSERT_TRUE(board.Start());
    EXPECT_EQ(Entries(board).size(), 1u);
}

namespace {

// The trace of a recording replayed headless (--keys FILE or URL) on a copy of `level`.
std::string ReplayedTrace(const TempDir& dir, const std::string& keys, const std::string& level)
{
    WriteBytes(dir.File("copy.dat"), ReadBytes(level));
    const GameRun run = RunGame(dir, {"--headless", "--keys", keys, "--data", dir.File("copy.dat"),
                                      "--trace", dir.File("replayed.trace")});
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadText(dir.File("replayed.trace"));
}

// A viewer's session on the shipped level, sharing, that goes `tabs` lists on, chooses
// the first entry with Down and watches it with Enter, then types A on the list it comes
// back to. Its trace; the viewer's table is checked to stay as it was.
std::string WatchedTrace(const TempDir& viewer, const std::string& url, int tabs)
{
    std::string script;
    int frame = 5;
    for (int t = 0; t < tabs; ++t, frame += 10)
        script += std::to_string(frame) + " down Tab\n" + std::to_string(frame + 2) + " up Tab\n";
    script += std::to_string(frame + 20) + " down Down\n" + std::to_string(frame + 22) +
              " up Down\n" + std::to_string(frame + 30) + " down Return\n" +
              std::to_string(frame + 32) + " up Return\n200 down A\n202 up A\n";
    WriteText(viewer.File("watch.keys"), script);
    WriteBytes(viewer.File("SFeld.dat"), ReadBytes(Level));
    const GameRun run = RunGame(viewer,
                                {"--headless", "--keys", viewer.File("watch.keys"), "--frames",
                                 "300", "--data", viewer.File("SFeld.dat"), "--board", url,
                                 "--share", "--trace", viewer.File("watch.trace")},
                                "XDG_CONFIG_HOME=" + Quoted(viewer.File("config")) +
                                    " XDG_DATA_HOME=" + Quoted(viewer.File("data")));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(viewer.File("SFeld.dat")), ReadBytes(Level)) << "the viewer's table";
    EXPECT_EQ(Waiting(viewer), 0u) << "the run watched is not the viewer's to share";
    return ReadText(viewer.File("watch.trace"));
}

} // namespace

// Enter on the World list: the run chosen is fetched and played as its recording replays,
// on a copy of the level (the viewer's table untouched, nothing shared), and the list
// comes back where the viewer's own keys go on.
TEST(BoardWorld, EnterOnTheWorldListWatchesTheChosenRunAndTheListComesBack)
{
    TempDir boardDir, player, viewer, replay;
    BoardProcess board(VOKRA_BOARD_BINARY, boardDir.Path(), Level, FreeLoopbackPort());
    ASSERT_TRUE(board.Start()) << ReadText(boardDir.File("board.log"));
    ASSERT_EQ(Share(player, board.Url()).status, 0);
    const nlohmann::json entries = Entries(board);
    ASSERT_EQ(entries.size(), 1u) << entries.dump();
    const std::string run = entries[0]["run"].get<std::string>();
    WriteText(replay.File("run.vrec"), board.Get("/api/v1/runs/" + run + "/recording"));
    const std::string replayed = ReplayedTrace(replay, replay.File("run.vrec"), Level);
    ASSERT_GT(FirstFrameOfState(replayed, 3), 0) << "the run plays to its game over";

    const std::string watched = WatchedTrace(viewer, board.Url(), 1);
    // The watched run's frames, then the viewer's A on the list, at the viewer's frame 200.
    EXPECT_EQ(watched, replayed + "state 200 1\n");
    EXPECT_EQ(Entries(board).size(), 1u);
}

namespace {

// A board whose daily and weekly mazes are the same in every run: its secret and its
// day are fixed. (With a new secret each run, about one maze in 300 put a ghost on the
// eater's start tile, which ends the game in its first frame with 0 points.)
void FixTheMazes(BoardProcess& board, const TempDir& dir)
{
    WriteText(dir.File("fixed-secret"), "the secret of the board of the maze tests, fixed");
    board.options = {"--secret-file", dir.File("fixed-secret"), "--today", "2026-12-24"};
}

} // namespace

// F2 or the pad's X (today's maze) or F3 (this week's) on the list: a ticket, the maze built from
// its seed as the board builds it, one game on it with the ticket's seed, the run on that maze's
// board with the score --verify gives on the maze, its score in the maze's own table, the player's
// own table untouched; the daily one marked as played.
TEST(BoardWorld, TheDailyAndWeeklyMazesArePlayedOnATicketAndRankedOnTheirBoards)
{
    const struct
    {
        const char* key;
        std::string board;
        bool oneTry;
    } mazes[] = {{"F2", "daily", true}, {"Pad X", "daily", true}, {"F3", "weekly", false}};
    for (const auto& m : mazes) {
        SCOPED_TRACE(m.key);
        TempDir boardDir, player;
        BoardProcess board(VOKRA_BOARD_BINARY, boardDir.Path(), Level, FreeLoopbackPort());
        FixTheMazes(board, boardDir);
        ASSERT_TRUE(board.Start()) << ReadText(boardDir.File("board.log"));
        // The key, then (once the ticket came) a game named "emo" that wanders round
        // until the maze's ghosts catch the eater, with calendar lines that keep pace with
        // the 16 ms frames. The eater turns every 30 frames, a way picked by a generator:
        // a fixed pattern of turns left it standing where no ghost comes on about one
        // maze in twenty.
        std::string script = std::string("2 down ") + m.key + "\n4 up " + m.key +
                             "\n10 down E\n12 up E\n20 down M\n22 up M\n"
                             "30 down O\n32 up O\n40 down Return\n42 up Return\n";
        const char* turns[] = {"Right", "Down", "Left", "Up"};
        int frame = 60;
        uint32_t x = 9;
        for (int i = 0; i < 1200; ++i, frame += 30) {
            x = x * 1103515245u + 12345u;
            const char* turn = turns[(x >> 16) & 3];
            script += std::to_string(frame) + " down " + turn + "\n" + std::to_string(frame + 28) +
                      " up " + turn + "\n";
        }
        for (int f = 0; f < frame + 200; f += 62)
            script +=
                std::to_string(f) + " time " + std::to_string(1798156800 + f * 16 / 1000) + "\n";
        WriteText(player.File("maze.keys"), script);
        WriteBytes(player.File("SFeld.dat"), ReadBytes(Level));
        const GameRun run =
            RunGame(player,
                    {"--headless", "--keys", player.File("maze.keys"), "--frames", "40000",
                     "--data", player.File("SFeld.dat"), "--board", board.Url(), "--share",
                     "--record-games", player.File("games")},
                    "XDG_CONFIG_HOME=" + Quoted(player.File("config")) +
                        " XDG_DATA_HOME=" + Quoted(player.File("data")));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Waiting(player), 0u) << run.err;
        EXPECT_EQ(ReadBytes(player.File("SFeld.dat")), ReadBytes(Level));

        std::system(
            ("ls " + Quoted(player.File("data/vokra/mazes")) + " > " + Quoted(player.File("mazes")))
                .c_str());
        std::string maze;
        bool played = false;
        for (const std::string& name : Lines(ReadText(player.File("mazes")))) {
            if (name.rfind(m.board + "-", 0) == 0 && name.size() > 4 &&
                name.compare(name.size() - 4, 4, ".dat") == 0)
                maze = player.File("data/vokra/mazes/" + name);
            played = played || name.find(".played") != std::string::npos;
        }
        ASSERT_FALSE(maze.empty()) << ReadText(player.File("mazes"));
        EXPECT_EQ(played, m.oneTry) << ReadText(player.File("mazes"));
        DataFile table;
        std::string message;
        ASSERT_EQ(ReadDataFile(maze, table, message), DataFileStatus::Ok) << message;

        std::system(
            ("ls " + Quoted(player.File("games")) + " > " + Quoted(player.File("list"))).c_str());
        const std::vector<std::string> games = Lines(ReadText(player.File("list")));
        ASSERT_EQ(games.size(), 1u) << run.err << ReadText(boardDir.File("board.log"));
        const GameRun verify =
            RunGame(player, {"--verify", player.File("games/" + games[0]), "--data", maze});
        int verified = -1;
        std::sscanf(verify.out.c_str(), "game 1: %d points", &verified);
        ASSERT_GT(verified, 0) << verify.out << verify.err;

        const std::string path = "/api/v1/boards/" + m.board + "?limit=10";
        const nlohmann::json list = nlohmann::json::parse(board.Get(path), nullptr, false);
        ASSERT_TRUE(list.is_object()) << board.Get(path);
        EXPECT_EQ(list["period"], m.oneTry ? "2026-12-24" : "2026-W52");
        ASSERT_EQ(list["entries"].size(), 1u) << list.dump() << run.err;
        EXPECT_EQ(list["entries"][0]["score"], verified);
        EXPECT_TRUE(Entries(board).empty()); // not on the all-time board
        // The maze keeps a table of its own, begun fresh, apart from the player's table of
        // the shipped level (checked above to be unchanged).
        const HighscoreTable fresh = DefaultHighscores();
        for (size_t i = 0; i < fresh.size(); ++i)
            EXPECT_EQ(table.highscores[i].score, fresh[i].score);

        // Watched from the board: --keys with the run's address fetches the maze beside
        // the recording and plays as the run played on the player's copy of the maze; so
        // does Enter on the maze's own list (Tab twice: Today, three times: This week).
        TempDir local, fetched, viewer;
        const std::string onMaze = ReplayedTrace(local, player.File("games/" + games[0]), maze);
        ASSERT_GT(FirstFrameOfState(onMaze, 3), 0) << "the run plays to its game over";
        const std::string url = board.Url() + "/api/v1/runs/" +
                                list["entries"][0]["run"].get<std::string>() + "/recording";
        EXPECT_EQ(ReplayedTrace(fetched, url, Level), onMaze);
        EXPECT_EQ(WatchedTrace(viewer, board.Url(), m.oneTry ? 2 : 3), onMaze + "state 200 1\n");
    }
}
