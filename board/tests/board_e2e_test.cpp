// The board from outside: the service on a loopback port with its own database (SQLite,
// and PostgreSQL when VOKRA_BOARD_TEST_POSTGRES names a server), real games played
// headless by the game with a key script and --record-games, uploaded over HTTP.
#include <gtest/gtest.h>

#include <httplib.h>
#include <libpq-fe.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <thread>

#include "board/crypto.h"
#include "board/levels.h"
#include "board/service.h"
#include "tests/support/system.h"
#include "tests/support/temp_dir.h"

using nlohmann::json;

namespace {

const std::string Shipped = VOKRA_SOURCE_DIR "/res/SFeld.dat";
const std::string Other = VOKRA_SOURCE_DIR "/tests/e2e/recordings/level.dat";

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string Quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A key script that names the player, starts, and steers round until a ghost catches
// the eater, with calendar lines that keep pace with the 16 ms frames. Variants 0 to 7
// turn in a fixed pattern every 100 frames; from 8 on they wander for longer, a turn
// every 30 frames picked by a generator seeded with the variant, for the starts where
// every pattern leaves the eater where no ghost comes (seeds 47 and 1204 on the shipped
// level; about one ticket seed in a hundred).
std::string SteeringScript(const std::string& name, int64_t calendar, int variant)
{
    // A key on the list starts the game; then the name is typed.
    std::string s = "2 down Space\n4 up Space\n";
    int frame = 10;
    for (char c : name) {
        const std::string key(1, c);
        s += std::to_string(frame) + " down " + key + "\n" + std::to_string(frame + 2) + " up " +
             key + "\n";
        frame += 10;
    }
    s += std::to_string(frame) + " down Return\n" + std::to_string(frame + 2) + " up Return\n";
    frame += 20;
    const char* dirs[] = {"Right", "Down", "Left", "Up"};
    if (variant < 8) {
        for (int i = 0; i < 200; ++i, frame += 100) {
            const char* d = dirs[((i % 3 ? (i * 7) % 4 : i % 4) + variant * (i % 2 + 1)) & 3];
            s += std::to_string(frame) + " down " + d + "\n" + std::to_string(frame + 90) + " up " +
                 d + "\n";
        }
    } else {
        uint32_t x = static_cast<uint32_t>(variant);
        for (int i = 0; i < 1200; ++i, frame += 30) {
            x = x * 1103515245u + 12345u;
            const char* d = dirs[(x >> 16) & 3];
            s += std::to_string(frame) + " down " + d + "\n" + std::to_string(frame + 28) + " up " +
                 d + "\n";
        }
    }
    for (int f = 0; f < frame + 200; f += 62)
        s += std::to_string(f) + " time " + std::to_string(calendar + f * 16 / 1000) + "\n";
    return s;
}

// Plays one game headless on `level` with `seed`; the text of the recording it made.
std::string PlayGame(const TempDir& dir, const std::string& level, uint32_t seed,
                     const std::string& name = "tester")
{
    const std::string data = dir.File("play-" + std::to_string(seed) + ".dat");
    std::filesystem::copy_file(level, data, std::filesystem::copy_options::overwrite_existing);
    // Some starts need another way round before the ghosts set off and catch the eater.
    for (int variant = 0; variant < 16; ++variant) {
        std::filesystem::copy_file(level, data, std::filesystem::copy_options::overwrite_existing);
        WriteAll(dir.File("play.keys"), SteeringScript(name, 1798156800, variant));
        const std::string games = dir.File("games-" + std::to_string(seed));
        std::filesystem::remove_all(games);
        const std::string command =
            Quoted(VOKRA_BINARY) + " --headless --seed " + std::to_string(seed) + " --keys " +
            Quoted(dir.File("play.keys")) + " --frames " + (variant < 8 ? "21000" : "40000") +
            " --data " + Quoted(data) + " --record-games " + Quoted(games) + " >" +
            Quoted(dir.File("play.out")) + " 2>&1";
        EXPECT_EQ(ExitStatusOf(std::system(command.c_str())), 0) << ReadAll(dir.File("play.out"));
        if (std::filesystem::is_directory(games))
            for (const auto& e : std::filesystem::directory_iterator(games))
                return ReadAll(e.path().string());
    }
    ADD_FAILURE() << "the game recorded no game; the last run said:\n"
                  << ReadAll(dir.File("play.out"));
    return "";
}

// A ticket's seed is the board's pick: a game is played to its end on any of them, also
// where the eater starts in a corner the ghosts do not come to (the seeds here).
TEST(BoardTestGames, EveryStartIsPlayedToARecordedGame)
{
    TempDir dir;
    for (const uint32_t seed : {47u, 1204u})
        EXPECT_FALSE(PlayGame(dir, Shipped, seed).empty()) << "seed " << seed;
}

// The score `vokra --verify` gives a recording on `level`, or -1.
int VerifiedScore(const TempDir& dir, const std::string& recording, const std::string& level)
{
    WriteAll(dir.File("verify.vrec"), recording);
    std::filesystem::copy_file(level, dir.File("verify.dat"),
                               std::filesystem::copy_options::overwrite_existing);
    const std::string command =
        Quoted(VOKRA_BINARY) + " --verify " + Quoted(dir.File("verify.vrec")) + " --data " +
        Quoted(dir.File("verify.dat")) + " >" + Quoted(dir.File("verify.out")) + " 2>/dev/null";
    std::system(command.c_str());
    std::smatch m;
    const std::string out = ReadAll(dir.File("verify.out"));
    static const std::regex game(R"(game 1: (-?\d+) points)");
    return std::regex_search(out, m, game) ? std::stoi(m[1]) : -1;
}

std::string Gzip(const std::string& text)
{
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, text.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A database of its own for each test: a file for SQLite, a fresh database on the
// PostgreSQL server the environment names.
class TestDatabase
{
public:
    explicit TestDatabase(bool postgres, const TempDir& dir)
    {
        if (!postgres) {
            url = "sqlite:" + dir.File("board.db");
            return;
        }
        admin = std::getenv("VOKRA_BOARD_TEST_POSTGRES");
        name = "board_test_" + RandomHex(6);
        Admin("CREATE DATABASE " + name);
        const size_t slash = admin.rfind('/');
        url = admin.substr(0, slash + 1) + name;
    }
    ~TestDatabase()
    {
        if (!name.empty())
            Admin("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    }
    std::string url;

private:
    void Admin(const std::string& sql)
    {
        PGconn* c = PQconnectdb(admin.c_str());
        ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
        PGresult* r = PQexec(c, sql.c_str());
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
        PQclear(r);
        PQfinish(c);
    }
    std::string admin, name;
};

struct Answer
{
    int status = 0;
    json body;
    std::string text;
};

class Board : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (GetParam() && std::getenv("VOKRA_BOARD_TEST_POSTGRES") == nullptr)
            GTEST_SKIP() << "no PostgreSQL server (VOKRA_BOARD_TEST_POSTGRES; scripts/board-tests)";
    }
    void Start(bool allowUnticketed, int64_t slackMs = 60000, uint32_t verifyMs = 20000,
               int playerRate = 30)
    {
        db = std::make_unique<TestDatabase>(GetParam(), dir);
        BoardConfig c;
        c.port = 0;
        c.db = db->url;
        c.levels = {Shipped};
        c.allowUnticketed = allowUnticketed;
        c.secret = "test secret of the board, long enough";
        c.stateDir = dir.Path();
        c.workerProgram = VOKRA_BOARD_BINARY;
        c.ticketSlackMs = slackMs;
        c.child.wallMs = verifyMs;
        c.playerPerMinute = playerRate;
        c.nodeName = "test";
        c.webDir = webDir;
        auto database = OpenDatabase(c.db, connections);
        database->Migrate();
        service = std::make_unique<BoardService>(c, std::make_unique<Store>(std::move(database)),
                                                 std::make_unique<LevelBook>(c.levels, dir.Path()));
        server = std::thread([this] { service->Serve(); });
        for (int i = 0; i < 500 && service->BoundPort() <= 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GT(service->BoundPort(), 0);
        client = std::make_unique<httplib::Client>("127.0.0.1", service->BoundPort());
        client->set_read_timeout(60, 0);
        for (int i = 0; i < 200; ++i) {
            if (auto r = client->Get("/healthz"); r && r->status == 200)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    void TearDown() override
    {
        if (service)
            service->Stop();
        if (server.joinable())
            server.join();
        service.reset();
        db.reset();
    }

    Answer Send(httplib::Result r)
    {
        Answer a;
        if (!r)
            return a;
        a.status = r->status;
        a.text = r->body;
        a.body = json::parse(r->body, nullptr, false);
        return a;
    }
    Answer Post(const std::string& path, const std::string& body, httplib::Headers headers = {},
                const std::string& secret = "player secret one, 0123456789")
    {
        headers.emplace("Authorization", "Bearer " + secret);
        return Send(client->Post(path.c_str(), headers, body, "text/plain"));
    }
    Answer Get(const std::string& path) { return Send(client->Get(path.c_str())); }
    Answer Ticket(const std::string& board,
                  const std::string& secret = "player secret one, 0123456789")
    {
        return Post("/api/v1/tickets?board=" + board, "", {}, secret);
    }

    int connections = 8; // the database pool's size
    TempDir dir;
    std::string webDir; // the page served under /play/, when set before Start
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<BoardService> service;
    std::thread server;
    std::unique_ptr<httplib::Client> client;
};

// A restart of the PostgreSQL server cuts every connection the node keeps in its pool;
// the next request on each is answered as any other, never with a 503. With a pool of
// one, every request after a restart meets the cut connection: a read, then a write.
TEST_P(Board, RequestsAfterADatabaseRestartAreAnswered)
{
    if (!GetParam())
        GTEST_SKIP() << "SQLite has no server to restart";
    const char* server = std::getenv("VOKRA_BOARD_TEST_POSTGRES_DIR");
    if (server == nullptr)
        GTEST_SKIP() << "no PostgreSQL server folder to restart (VOKRA_BOARD_TEST_POSTGRES_DIR; "
                        "scripts/board-tests)";
    const std::string restart =
        "sh " VOKRA_SOURCE_DIR "/scripts/postgres-server restart '" + std::string(server) + "'";
    const std::string session = ReadAll(VOKRA_SOURCE_DIR "/tests/e2e/recordings/chase.vrec");
    connections = 1;
    Start(true);
    ASSERT_EQ(Get("/api/v1/boards/all").status, 200);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(ExitStatusOf(std::system(restart.c_str())), 0) << restart;
        const Answer list = Get("/api/v1/boards/all");
        EXPECT_EQ(list.status, 200) << "a read after restart " << round << ": " << list.text;
        ASSERT_EQ(ExitStatusOf(std::system(restart.c_str())), 0) << restart;
        // Queued (the player and the job written), then refused by its verification.
        const Answer sent = Post("/api/v1/runs", session);
        EXPECT_EQ(sent.status, 422) << "a write after restart " << round << ": " << sent.text;
    }
}

// The whole way: a ticket, a real game on its seed, the upload verified to the score that
// --verify gives, on the board and on the page, watchable; the same game sent again is
// the same run, not a second one.
TEST_P(Board, ATicketedGameIsVerifiedToItsScoreAndShown)
{
    Start(false);
    const Answer ticket = Ticket("all");
    ASSERT_EQ(ticket.status, 200) << ticket.text;
    const uint32_t seed = ticket.body["seed"];
    const std::string recording = PlayGame(dir, Shipped, seed, "tester");
    const int expected = VerifiedScore(dir, recording, Shipped);
    ASSERT_GT(expected, 0);

    const Answer run = Post("/api/v1/runs", recording,
                            {{"X-Vokra-Ticket", ticket.body["ticket"].get<std::string>()},
                             {"X-Vokra-Score", std::to_string(expected)}});
    ASSERT_EQ(run.status, 201) << run.text;
    EXPECT_EQ(run.body["score"], expected);
    EXPECT_EQ(run.body["name"], "tester");
    EXPECT_EQ(run.body["rank"], 1);
    EXPECT_EQ(run.body["board"], "all");
    const std::string id = run.body["id"];

    const Answer board = Get("/api/v1/boards/all?limit=10");
    ASSERT_EQ(board.status, 200);
    ASSERT_EQ(board.body["entries"].size(), 1u);
    EXPECT_EQ(board.body["entries"][0]["run"], id);
    EXPECT_EQ(board.body["entries"][0]["score"], expected);
    EXPECT_EQ(board.body["entries"][0]["rank"], 1);

    const Answer page = Get("/");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.text.find("tester"), std::string::npos);
    EXPECT_NE(page.text.find("/api/v1/runs/" + id + "/recording"), std::string::npos);

    const Answer result = Get("/api/v1/runs/" + id);
    EXPECT_EQ(result.body["score"], expected);
    const Answer stored = Get("/api/v1/runs/" + id + "/recording");
    EXPECT_EQ(stored.text, recording);
    EXPECT_EQ(VerifiedScore(dir, stored.text, Shipped), expected);

    const Answer again = Post("/api/v1/runs", recording,
                              {{"X-Vokra-Ticket", ticket.body["ticket"].get<std::string>()}});
    EXPECT_EQ(again.status, 200) << again.text;
    EXPECT_EQ(again.body["id"], id);
    EXPECT_EQ(Get("/api/v1/boards/all").body["entries"].size(), 1u);
    EXPECT_EQ(Get("/healthz").body["runs"], 1);
}

// One input line changed: the board gives the changed game's score, or refuses it, never
// the old score for it.
TEST_P(Board, AChangedInputGetsTheChangedGamesScoreOrIsRefused)
{
    Start(true);
    const std::string recording = PlayGame(dir, Shipped, 4242);
    const int original = VerifiedScore(dir, recording, Shipped);
    ASSERT_GT(original, 0);
    // The first steering after the start comes 37 frames later.
    const std::regex steer(R"((\n)(\d+)( down (Right|Down|Left|Up)\n))");
    std::smatch m;
    std::string changed = recording;
    const size_t start = recording.find("\n1 clock");
    std::string tail = recording.substr(start);
    ASSERT_TRUE(std::regex_search(tail, m, steer));
    const int frame = std::stoi(m[2]);
    changed = recording.substr(0, start) + m.prefix().str() + m[1].str() +
              std::to_string(frame + 37) + m[3].str() + m.suffix().str();
    // Frames stay in order only if no later line comes first; the parser says otherwise.
    const int expected = VerifiedScore(dir, changed, Shipped);
    const Answer run = Post("/api/v1/runs", changed);
    if (run.status == 201) {
        EXPECT_EQ(run.body["score"], expected);
    } else {
        EXPECT_EQ(run.status, 422) << run.text;
    }
    if (expected != original) {
        EXPECT_NE(run.body.value("score", -1), original);
    }
}

// What the board must refuse, each with a clear reason and the status it says.
TEST_P(Board, BadRunsAreRefusedWithAReason)
{
    // Every ticketed run counts as played in slow motion: the slack is minus an hour, more
    // than any game PlayGame plays lasts (at most 40000 frames, under 11 minutes; with
    // minus two minutes a ticket seed whose game lasted longer was taken).
    Start(true, -3600000);
    const std::string good = PlayGame(dir, Shipped, 77);
    const std::string otherLevel = PlayGame(dir, Other, 78);
    std::string stretched;
    {
        // The clock readings stretched to twice their length: the calendar lines give it away.
        std::istringstream in(good);
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            static const std::regex clock(R"((\d+) clock (\d+))");
            if (std::regex_match(line, m, clock))
                line = m[1].str() + " clock " +
                       std::to_string(1000000 + 2 * (std::stoll(m[2]) - 1000000));
            stretched += line + "\n";
        }
    }
    const std::string truncated = good.substr(0, good.size() / 2);
    // Every clock line of the recording rewritten by `change` (its frame, its reading).
    auto clocks = [&good](const std::function<int64_t(int64_t, int64_t)>& change) {
        std::string out;
        std::istringstream in(good);
        static const std::regex clock(R"((\d+) clock (\d+))");
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (std::regex_match(line, m, clock))
                line = m[1].str() + " clock " +
                       std::to_string(change(std::stoll(m[1]), std::stoll(m[2])));
            out += line + "\n";
        }
        return out;
    };
    const int64_t lastFrame = std::stoll(good.substr(good.rfind("\n", good.size() - 2) + 1));
    const std::string backwards =
        clocks([](int64_t frame, int64_t ms) { return frame == 100 ? ms - 1000 : ms; });
    const std::string tooLong = clocks([lastFrame](int64_t frame, int64_t ms) {
        return frame + 1 >= lastFrame ? ms + int64_t(3) * 3600 * 1000 : ms;
    });
    std::string beyond = good;
    beyond.insert(beyond.find("\n1 clock"), "\n0 down Space");
    const std::string bomb = Gzip(std::string(size_t(64) << 20, '0'));

    const Answer ticket = Ticket("all");
    const std::string t = ticket.body["ticket"];
    // The slow-motion run: a real game with its ticket, arriving later than its length
    // (the slack is negative here, so any arrival is late).
    WriteAll(dir.File("x"), "");
    const std::string slow = PlayGame(dir, Shipped, ticket.body["seed"].get<uint32_t>());

    const struct
    {
        const char* what;
        std::string body;
        httplib::Headers headers;
        int status;
        const char* reason;
    } cases[] = {
        {"another level", otherLevel, {}, 422, "level"},
        {"truncated", truncated, {}, 422, ""},
        {"clock stretched", stretched, {}, 422, "pace"},
        {"clock going backwards", backwards, {}, 422, "backwards"},
        {"longer than two hours", tooLong, {}, 422, "longer than the board takes"},
        {"slow motion on a ticket", slow, {{"X-Vokra-Ticket", t}}, 422, "slow motion"},
        {"another seed than the ticket's", good, {{"X-Vokra-Ticket", t}}, 422, "seed"},
        {"a forged ticket", good, {{"X-Vokra-Ticket", t + "0"}}, 422, "ticket"},
        {"a wrong claimed score", good, {{"X-Vokra-Score", "999999"}}, 422, "claimed score"},
        {"no recording", "hello", {}, 422, ""},
        {"another format version",
         "vokra-recording 2" + good.substr(good.find('\n')),
         {},
         422,
         "format"},
        {"a session, not a game",
         ReadAll(VOKRA_SOURCE_DIR "/tests/e2e/recordings/chase.vrec"),
         {},
         422,
         ""},
        {"a gzip bomb", bomb, {{"Content-Encoding", "gzip"}}, 413, "inflates"},
        {"too large", std::string(size_t(2) << 20, 'x'), {}, 413, "larger"},
        {"damaged gzip", "not gzip at all", {{"Content-Encoding", "gzip"}}, 400, "gzip"},
        {"another encoding", good, {{"Content-Encoding", "br"}}, 415, "gzip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer a = Post("/api/v1/runs", c.body, c.headers);
        EXPECT_EQ(a.status, c.status) << a.text;
        ASSERT_TRUE(a.body.is_object()) << a.text;
        EXPECT_NE(a.body.value("error", std::string()).find(c.reason), std::string::npos) << a.text;
    }
    // Without the player's secret nothing is taken, and the board stays empty.
    const Answer anonymous = Send(client->Post("/api/v1/runs", good, "text/plain"));
    EXPECT_EQ(anonymous.status, 401);
    EXPECT_EQ(Get("/api/v1/boards/all").body["entries"].size(), 0u);
    // The service is still there.
    EXPECT_EQ(Get("/healthz").status, 200);
}

TEST_P(Board, RunsWithoutATicketOnlyWhereTheOperatorAllows)
{
    Start(false);
    const Answer a = Post("/api/v1/runs", PlayGame(dir, Shipped, 5));
    EXPECT_EQ(a.status, 422);
    EXPECT_NE(a.text.find("ticket"), std::string::npos);
}

// The day's maze: built from the ticket's seed by the generator on both sides; the first
// game of the day is ranked, a later one is not; the weekly board keeps the best.
TEST_P(Board, TheDailyMazeRanksTheFirstGameOfTheDay)
{
    Start(false);
    const std::string maze = dir.File("maze.dat");
    std::string firstMaze;
    for (int game = 0; game < 2; ++game) {
        const Answer ticket = Ticket("daily");
        ASSERT_EQ(ticket.status, 200) << ticket.text;
        const uint32_t seed = ticket.body["seed"];
        const std::vector<uint8_t> bytes = GeneratedLevelBytes(seed);
        WriteAll(maze, std::string(bytes.begin(), bytes.end()));
        if (game == 0)
            firstMaze.assign(bytes.begin(), bytes.end());
        const std::string recording = PlayGame(dir, maze, seed, game == 0 ? "first" : "second");
        const Answer run = Post("/api/v1/runs", recording,
                                {{"X-Vokra-Ticket", ticket.body["ticket"].get<std::string>()}});
        ASSERT_EQ(run.status, 201) << run.text;
        EXPECT_EQ(run.body["board"], "daily");
        EXPECT_EQ(run.body["ranked"], game == 0);
        EXPECT_EQ(run.body["score"], VerifiedScore(dir, recording, maze));
    }
    const Answer board = Get("/api/v1/boards/daily");
    ASSERT_EQ(board.body["entries"].size(), 1u);
    EXPECT_EQ(board.body["entries"][0]["name"], "first");
    // A watcher gets the maze the run was played on, the same bytes each time it asks.
    const std::string level =
        "/api/v1/runs/" + board.body["entries"][0]["run"].get<std::string>() + "/level";
    for (int fetch = 0; fetch < 2; ++fetch) {
        const Answer got = Get(level);
        EXPECT_EQ(got.status, 200);
        EXPECT_TRUE(got.text == firstMaze)
            << "fetch " << fetch << ": " << got.text.size() << " bytes";
    }
    // The weekly maze is another one.
    const Answer weekly = Ticket("weekly");
    EXPECT_NE(weekly.body["seed"], Ticket("daily").body["seed"]);
    EXPECT_EQ(Get("/api/v1/boards/weekly?date=2026-01-01").status, 200);
    EXPECT_EQ(Get("/api/v1/boards/weekly?date=2026-02-30").status, 422);
}

// A verification that runs past its time is stopped and the run refused; the service
// goes on serving.
TEST_P(Board, AReplayBeyondItsTimeIsRefusedAndTheServiceGoesOn)
{
    Start(true, 60000, 1); // a millisecond: no replay fits
    const Answer a = Post("/api/v1/runs", PlayGame(dir, Shipped, 6));
    EXPECT_EQ(a.status, 422) << a.text;
    EXPECT_NE(a.text.find("longer than the board allows"), std::string::npos) << a.text;
    EXPECT_EQ(Get("/healthz").status, 200);
    EXPECT_EQ(Get("/api/v1/boards/all").body["entries"].size(), 0u);
}

// A player who sends too much is asked to wait, with the time to wait; another is not.
TEST_P(Board, APlayersUploadsAreLimited)
{
    Start(true, 60000, 20000, 2);
    const std::string run = PlayGame(dir, Shipped, 8);
    EXPECT_EQ(Post("/api/v1/runs", run).status, 201);
    EXPECT_EQ(Post("/api/v1/runs", run).status, 200);
    const auto third =
        client->Post("/api/v1/runs", {{"Authorization", "Bearer player secret one, 0123456789"}},
                     run, "text/plain");
    ASSERT_TRUE(third);
    EXPECT_EQ(third->status, 429);
    EXPECT_FALSE(third->get_header_value("Retry-After").empty());
    EXPECT_EQ(Post("/api/v1/runs", run, {}, "another player's secret 0123456789").status, 422);
}

// The page's build leaves a brotli and a gzip copy beside its files: the board sends the
// one the browser's Accept-Encoding takes, byte for byte (never compressed a second time,
// as httplib would a text file), and the file itself to a browser that takes neither or
// where there is no copy.
TEST_P(Board, ThePageGoesAsThePrecompressedCopyTheBrowserTakes)
{
    webDir = dir.Path() + "/web";
    std::filesystem::create_directories(webDir + "/icons");
    const std::map<std::string, std::string> files = {
        {"index.html", "<!doctype html> the page"},
        {"index.html.br", "brotli copy of the page"},
        {"index.html.gz", "gzip copy of the page"},
        {"vokra.js", "the game's script"},
        {"vokra.js.br", "brotli copy of the script"},
        {"vokra.js.gz", "gzip copy of the script"},
        {"vokra.wasm", "the game"},
        {"vokra.wasm.br", "brotli copy of the game"},
        {"icons/vokra-16.png", "an icon, sent as it is"},
    };
    for (const auto& [name, text] : files)
        WriteAll(webDir + "/" + name, text);
    Start(false);
    client->set_decompress(false);
    const struct
    {
        const char* path;
        const char* accepted;
        const char* encoding; // "" for none
        const char* file;     // whose bytes arrive
    } cases[] = {
        {"/play/vokra.js", "gzip, deflate, br", "br", "vokra.js.br"},
        {"/play/vokra.js", "gzip", "gzip", "vokra.js.gz"},
        {"/play/vokra.js", "br;q=0, gzip", "gzip", "vokra.js.gz"},
        {"/play/vokra.js", "BR;q=0.5", "br", "vokra.js.br"},
        {"/play/vokra.js", "identity", "", "vokra.js"},
        {"/play/", "br", "br", "index.html.br"},
        {"/play/index.html", "gzip", "gzip", "index.html.gz"},
        {"/play/vokra.wasm", "br", "br", "vokra.wasm.br"},
        {"/play/vokra.wasm", "gzip", "", "vokra.wasm"},
        {"/play/icons/vokra-16.png", "br, gzip", "", "icons/vokra-16.png"},
    };
    for (const auto& c : cases) {
        const auto r = client->Get(c.path, {{"Accept-Encoding", c.accepted}});
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->status, 200) << c.path << " for " << c.accepted;
        EXPECT_EQ(r->get_header_value("Content-Encoding"), c.encoding)
            << c.path << " for " << c.accepted;
        EXPECT_EQ(r->body, files.at(c.file)) << c.path << " for " << c.accepted;
    }
    EXPECT_EQ(client->Get("/play/vokra.js.br/../../state")->status, 404);

    // Asked again with its validator (as the service worker does), a file is not sent again.
    for (const char* accepted : {"br", "gzip", ""}) {
        const auto first = client->Get("/play/vokra.js", {{"Accept-Encoding", accepted}});
        ASSERT_TRUE(first);
        const std::string tag = first->get_header_value("ETag");
        EXPECT_FALSE(tag.empty()) << accepted;
        const auto again =
            client->Get("/play/vokra.js", {{"Accept-Encoding", accepted}, {"If-None-Match", tag}});
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status, 304) << accepted;
        EXPECT_TRUE(again->body.empty()) << accepted;
    }
    const auto br = client->Get("/play/vokra.js", {{"Accept-Encoding", "br"}});
    const auto gz = client->Get("/play/vokra.js", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(br && gz);
    EXPECT_NE(br->get_header_value("ETag"), gz->get_header_value("ETag"));
}

INSTANTIATE_TEST_SUITE_P(Databases, Board, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "PostgreSQL" : "SQLite";
                         });

} // namespace
