// The game's side of the board with a scripted line: what each answer does to the run in
// the outbox and to the line the game-over screen shows.
#include <gtest/gtest.h>

#include <map>

#include "app/board_client.h"
#include "recording/recording.h"
#include "world/data_file.h"
#include "support/temp_dir.h"

namespace {

// Answers each request as the test says, when it says.
struct ScriptedLink final : public BoardLink
{
    // Kept outside the link because the client owns the link: the test can still read the requests
    // and place replies, and a second client can continue on the same line.
    struct Shared
    {
        std::vector<BoardRequest> requests;
        std::map<uint64_t, BoardReply> replies;
    };
    explicit ScriptedLink(Shared& shared) : shared(shared) {}
    uint64_t Start(BoardRequest request) override
    {
        // The id is the count after adding, so ids start at 1: `replies[1]` answers `requests[0]`.
        // Clearing `requests` makes the numbering start at 1 again.
        shared.requests.push_back(std::move(request));
        return shared.requests.size();
    }
    BoardReply Take(uint64_t id) override
    {
        const auto it = shared.replies.find(id);
        // An id without a scripted reply gets a default BoardReply, which the client has to treat
        // as nothing having come yet.
        if (it == shared.replies.end())
            return BoardReply{};
        // Copied before the erase, which invalidates the iterator. Each scripted reply is
        // therefore handed out once.
        BoardReply reply = it->second;
        shared.replies.erase(it);
        return reply;
    }
    void Shutdown(uint32_t) override {}
    Shared& shared;
};

// Any HTTP status counts as answered, a 500 as well; the client has to judge the status itself. A
// request that got no reply at all is built by NoAnswer.
BoardReply Answer(int status, const std::string& body)
{
    BoardReply reply;
    reply.outcome = BoardOutcome::Answered;
    reply.status = status;
    reply.body = body;
    return reply;
}

BoardReply NoAnswer(const std::string& why)
{
    BoardReply reply;
    reply.outcome = BoardOutcome::Failed;
    reply.error = why;
    return reply;
}

// One test's directory and line. Links hold a reference to `line`, so a client must be destroyed
// before its Rig; the tests get this by declaring the client after it. Clients made from the same
// Rig share the outbox and the secret file, as successive runs of the game would.
struct Rig
{
    TempDir dir;
    ScriptedLink::Shared line;
    std::unique_ptr<BoardClient> Client(const std::string& url = "http://127.0.0.1:9/")
    {
        return std::make_unique<BoardClient>(
            std::make_unique<ScriptedLink>(line),
            BoardConfig{url, dir.File("outbox"), dir.File("config/board-secret")});
    }
    // Opens the outbox directory afresh instead of asking the client, so it counts the runs that
    // are really on disk.
    size_t Waiting() { return Outbox(dir.File("outbox")).Waiting().size(); }
};

} // namespace

// A run leaves the outbox when the board has ranked it (201) or refused it for good (422, 413).
// Server errors, 429 and missing replies keep it there to be sent later.
TEST(BoardClient, EachAnswerDecidesWhetherTheRunStaysInTheOutbox)
{
    // The 413 case has a body that is not JSON, so the line falls back to the status number
    // instead of quoting the board's reason. For 500 and 429 the board's error text is not shown,
    // since the run simply waits.
    const struct
    {
        BoardReply reply;
        RunState state;
        bool stays;
        const char* line;
    } cases[] = {
        {Answer(201, R"({"id":"a1","score":90,"name":"ANN","rank":3,"board":"all"})"),
         RunState::Ranked, false, "World rank 3"},
        {Answer(422, R"({"error":"the run ends before its game over"})"), RunState::Refused, false,
         "World board refused: the run ends before its game over"},
        {Answer(413, "not json"), RunState::Refused, false,
         "World board refused by the board (413)"},
        {Answer(500, R"({"error":"database"})"), RunState::Waiting, true,
         "World board offline: will send later"},
        {Answer(503, ""), RunState::Waiting, true, "World board offline: will send later"},
        {Answer(429, R"({"error":"slow down"})"), RunState::Waiting, true,
         "World board offline: will send later"},
        {NoAnswer("the board did not answer in time"), RunState::Waiting, true,
         "World board offline: will send later"},
        {NoAnswer("the board's reply is too large"), RunState::Waiting, true,
         "World board offline: will send later"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case gets a new Rig, so no run left waiting by an earlier case adds to the request
        // or outbox counts.
        Rig rig;
        auto client = rig.Client();
        client->Share("vokra-recording 1\n0 down Left\n", "", 1000);
        EXPECT_EQ(client->LastRun(), RunState::Sending);
        EXPECT_EQ(client->LastRunLine(), "World board: sending...");
        ASSERT_EQ(rig.line.requests.size(), 1u);
        const BoardRequest& sent = rig.line.requests[0];
        // The configured address ends in a slash, and the request must still have a single slash
        // before "api".
        EXPECT_EQ(sent.url, "http://127.0.0.1:9/api/v1/runs");
        EXPECT_EQ(sent.body, "vokra-recording 1\n0 down Left\n");
        client->Pump(); // nothing has come yet
        EXPECT_EQ(client->LastRun(), RunState::Sending);
        // The run was the first request on this line, so its id is 1.
        rig.line.replies[1] = c.reply;
        client->Pump();
        EXPECT_EQ(client->LastRun(), c.state);
        EXPECT_EQ(client->LastRunLine(), c.line);
        EXPECT_EQ(rig.Waiting(), c.stays ? 1u : 0u);
    }
}

TEST(BoardClient, TheSecretGoesAsBearerTokenAndTheTicketBesideIt)
{
    Rig rig;
    auto client = rig.Client();
    client->Share("vokra-recording 1\n", "T.1", 5);
    ASSERT_EQ(rig.line.requests.size(), 1u);
    // Copied into a map so that the checks don't depend on the order in which the client adds its
    // headers.
    std::map<std::string, std::string> headers(rig.line.requests[0].headers.begin(),
                                               rig.line.requests[0].headers.end());
    EXPECT_EQ(headers["Content-Type"], "text/plain");
    EXPECT_EQ(headers["Authorization"].substr(0, 7), "Bearer ");
    // Seven characters for "Bearer " and 64 for the secret. The test sets no secret itself, so the
    // client has to come up with one.
    EXPECT_EQ(headers["Authorization"].size(), 7u + 64u);
    EXPECT_EQ(headers["X-Vokra-Ticket"], "T.1");
}

// The board is down for two games: both wait; at the next start they go, oldest first,
// each exactly once.
TEST(BoardClient, WaitingRunsAreSentAtTheNextStartExactlyOnce)
{
    // The Rig outlives both clients. The inner block destroys the first one, which plays the part
    // of the game being closed, while the outbox directory remains for the next.
    Rig rig;
    {
        auto client = rig.Client();
        client->Share("vokra-recording 1\nfirst\n", "", 10);
        rig.line.replies[1] = NoAnswer("the board cannot be reached");
        client->Pump();
        client->Share("vokra-recording 1\nsecond\n", "", 20);
        // The second Share made the second request, so its reply goes under id 2. This also shows
        // that the failed first run was not sent again ahead of it.
        rig.line.replies[2] = NoAnswer("the board cannot be reached");
        client->Pump();
        EXPECT_EQ(client->LastRun(), RunState::Waiting);
        // After no answer nothing more is tried until the next start or game over.
        EXPECT_EQ(rig.line.requests.size(), 2u);
    }
    // Counted after the first client is gone, so both runs must have reached the disk.
    EXPECT_EQ(rig.Waiting(), 2u);
    // With the requests cleared the new client's ids start at 1 again. The old replies were erased
    // when taken, so none of them can answer by mistake.
    rig.line.requests.clear();
    auto client = rig.Client();
    client->SendWaiting();
    ASSERT_EQ(rig.line.requests.size(), 1u); // one at a time
    EXPECT_EQ(rig.line.requests[0].body, "vokra-recording 1\nfirst\n");
    rig.line.replies[1] = Answer(201, R"({"id":"x","rank":1})");
    // Taking the first answer is also what starts the next waiting run; no second SendWaiting is
    // needed.
    client->Pump();
    ASSERT_EQ(rig.line.requests.size(), 2u);
    EXPECT_EQ(rig.line.requests[1].body, "vokra-recording 1\nsecond\n");
    rig.line.replies[2] = Answer(201, R"({"id":"y","rank":2})");
    client->Pump();
    EXPECT_EQ(client->Sent(), 2);
    EXPECT_EQ(rig.Waiting(), 0u);
    // With the outbox empty this must start nothing, so the request count stays at 2 and neither
    // run is posted twice.
    client->SendWaiting();
    client->Pump();
    EXPECT_EQ(rig.line.requests.size(), 2u);
    // The ids come from the board's answers, in the order the runs were sent.
    EXPECT_EQ(client->OwnRuns(), (std::vector<std::string>{"x", "y"}));
}

// An empty list is a valid answer and is shown. Entries that are not objects are skipped without
// failing the list, but a body that is cut off, is not an object or comes with an error status
// fails it.
TEST(BoardClient, WorldListsAreReadFromTheBoardsAnswer)
{
    const struct
    {
        BoardReply reply;
        BoardList::State state;
        size_t entries;
    } cases[] = {
        {Answer(200, R"({"board":"all","entries":[{"rank":1,"name":"ANN","score":900,"run":"a"},
                         {"rank":2,"name":"BO\u0007B","score":800,"run":"b"}]})"),
         BoardList::State::Shown, 2},
        {Answer(200, R"({"board":"all","entries":[]})"), BoardList::State::Shown, 0},
        {Answer(200, R"({"board":"all","entries":[1,"x",null]})"), BoardList::State::Shown, 0},
        {Answer(200, "{\"entries\": [ "), BoardList::State::Failed, 0},
        {Answer(200, "[]"), BoardList::State::Failed, 0},
        {Answer(404, R"({"error":"no such board"})"), BoardList::State::Failed, 0},
        {NoAnswer("no network"), BoardList::State::Failed, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.body);
        Rig rig;
        auto client = rig.Client();
        client->FetchList(BoardKind::Weekly);
        EXPECT_EQ(client->List(BoardKind::Weekly).state, BoardList::State::Loading);
        ASSERT_EQ(rig.line.requests.size(), 1u);
        EXPECT_EQ(rig.line.requests[0].url, "http://127.0.0.1:9/api/v1/boards/weekly?limit=100");
        rig.line.replies[1] = c.reply;
        client->Pump();
        const BoardList& list = client->List(BoardKind::Weekly);
        EXPECT_EQ(list.state, c.state);
        EXPECT_EQ(list.entries.size(), c.entries);
        // An error text has to be there exactly when the list has failed.
        EXPECT_EQ(list.state == BoardList::State::Failed, !list.error.empty());
    }
    Rig rig;
    auto client = rig.Client();
    client->FetchList(BoardKind::All);
    rig.line.replies[1] = cases[0].reply;
    client->Pump();
    const BoardList& list = client->List(BoardKind::All);
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[1].name, "BOB"); // a control character never reaches the font
    EXPECT_EQ(list.entries[1].score, 800);
    EXPECT_EQ(client->RecordingUrl(list.entries[0].run),
              "http://127.0.0.1:9/api/v1/runs/a/recording");
}

// A ticket is usable only with both its text and a seed that fits 32 bits. 4294967296 is one past
// the largest and must not wrap to 0, nor -1 to 4294967295; each failure leaves the seed at 0.
TEST(BoardClient, TicketsCarryTheSeedOrSayWhyNot)
{
    const struct
    {
        BoardReply reply;
        BoardTicket::State state;
        uint32_t seed;
    } cases[] = {
        {Answer(201, R"({"ticket":"abc.def","seed":4242,"board":"daily"})"),
         BoardTicket::State::Ready, 4242},
        {Answer(200, R"({"ticket":"abc.def","seed":4294967296})"), BoardTicket::State::Failed, 0},
        {Answer(200, R"({"ticket":"abc.def","seed":-1})"), BoardTicket::State::Failed, 0},
        {Answer(200, R"({"seed":1})"), BoardTicket::State::Failed, 0},
        {Answer(503, ""), BoardTicket::State::Failed, 0},
        {NoAnswer("no network"), BoardTicket::State::Failed, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.body);
        Rig rig;
        auto client = rig.Client();
        client->AskTicket(BoardKind::Daily);
        EXPECT_EQ(client->Ticket().state, BoardTicket::State::Asking);
        rig.line.replies[1] = c.reply;
        client->Pump();
        EXPECT_EQ(client->Ticket().state, c.state);
        EXPECT_EQ(client->Ticket().seed, c.seed);
    }
    Rig rig;
    // An empty address means no board is configured. Asking then fails at once, without a Pump and
    // without a request.
    auto none = rig.Client("");
    none->AskTicket(BoardKind::Daily);
    EXPECT_EQ(none->Ticket().state, BoardTicket::State::Failed);
    EXPECT_TRUE(rig.line.requests.empty());
}

TEST(BoardClient, TheRunsAddressesAndLevelAreReadFromItsRecordingAndUrl)
{
    // The checksum must be eight lowercase hex digits: capitals, six digits or no level line give
    // an empty string. RunLevelUrl likewise turns only a run's recording address into a level
    // address, and gives an empty string for others.
    EXPECT_EQ(RecordingLevelCrc("# vokra keys 1\n# level crc32 697ad84b\n# seed 3\n"), "697ad84b");
    EXPECT_EQ(RecordingLevelCrc("# vokra keys 1\n# level crc32 697AD84B\n"), "");
    EXPECT_EQ(RecordingLevelCrc("# vokra keys 1\n# level crc32 697ad8\n"), "");
    EXPECT_EQ(RecordingLevelCrc("# vokra keys 1\n5 down A\n"), "");
    EXPECT_EQ(RunLevelUrl("http://h:1/api/v1/runs/ab12/recording"),
              "http://h:1/api/v1/runs/ab12/level");
    EXPECT_EQ(RunLevelUrl("http://h:1/files/run.vrec"), "");
    EXPECT_EQ(RunLevelUrl("http://h:1/api/v1/runs/ab12"), "");
}

// A run to watch: its recording, then its level only when it names another than the
// player's own, and only a level that is the one it names.
TEST(BoardClient, ARunToWatchComesWithItsLevelWhenItWasPlayedOnAnother)
{
    // A real level is used, so that its bytes decode and its checksum is that of an actual map.
    DataFile shipped;
    std::string message;
    ASSERT_EQ(ReadDataFile(std::string(VOKRA_SOURCE_DIR) + "/res/SFeld.dat", shipped, message),
              DataFileStatus::Ok);
    const std::vector<uint8_t> level = EncodeDataFile(shipped);
    DataFile other = shipped;
    // Picks a value that differs whatever the tile was: 1 becomes 2, anything else becomes 1. One
    // changed tile is enough to give the level another checksum.
    other.tiles[0] = other.tiles[0] == 1 ? 2 : 1;
    const std::vector<uint8_t> otherLevel = EncodeDataFile(other);
    const std::string crc = LevelCrc32(shipped);
    const std::string recording = "# vokra keys 1\n# level crc32 " + crc + "\n5 down A\n";
    // Built from iterators because level bytes can include zeros, at which a C string would end.
    const std::string asBody(level.begin(), level.end());
    // `own` is the checksum of the player's level. Where it equals the recording's, one reply
    // completes the run; with "00000000" the level has to be fetched as well, and it is rejected
    // if its checksum is not the one the recording names.
    const struct
    {
        const char* what;
        std::string own;
        std::vector<BoardReply> replies;
        BoardRun::State state;
        bool withLevel;
    } cases[] = {
        {"on the player's own level", crc, {Answer(200, recording)}, BoardRun::State::Ready, false},
        {"on a maze",
         "00000000",
         {Answer(200, recording), Answer(200, asBody)},
         BoardRun::State::Ready,
         true},
        {"with another level sent",
         "00000000",
         {Answer(200, recording), Answer(200, std::string(otherLevel.begin(), otherLevel.end()))},
         BoardRun::State::Failed,
         false},
        {"no such run",
         crc,
         {Answer(404, R"({"error":"no such run"})")},
         BoardRun::State::Failed,
         false},
        {"offline", crc, {NoAnswer("no network")}, BoardRun::State::Failed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        auto client = rig.Client();
        client->FetchRun("ab12", c.own);
        EXPECT_EQ(client->Run().state, BoardRun::State::Fetching);
        EXPECT_TRUE(client->Busy());
        // Each Pump takes one reply and may start the next request, so before reply `i` exactly `i
        // + 1` requests must have gone out.
        for (size_t i = 0; i < c.replies.size(); ++i) {
            ASSERT_EQ(rig.line.requests.size(), i + 1);
            rig.line.replies[i + 1] = c.replies[i];
            client->Pump();
        }
        EXPECT_EQ(rig.line.requests[0].url, "http://127.0.0.1:9/api/v1/runs/ab12/recording");
        if (c.replies.size() > 1) {
            EXPECT_EQ(rig.line.requests[1].url, "http://127.0.0.1:9/api/v1/runs/ab12/level");
        }
        EXPECT_EQ(rig.line.requests.size(), c.replies.size()) << "nothing more is asked";
        EXPECT_EQ(client->Run().state, c.state);
        EXPECT_EQ(client->Run().state == BoardRun::State::Failed, !client->Run().error.empty());
        EXPECT_EQ(!client->Run().level.empty(), c.withLevel);
        client->ForgetRun();
        EXPECT_EQ(client->Run().state, BoardRun::State::None);
    }
    Rig rig;
    auto client = rig.Client();
    // An id that could climb out of the runs path is turned down before any address is built: the
    // state is Failed without a Pump, and no request was made.
    client->FetchRun("../secret", crc);
    EXPECT_EQ(client->Run().state, BoardRun::State::Failed) << "only a run's id is asked for";
    EXPECT_TRUE(rig.line.requests.empty());
}
