// The board as the player meets it: the answer on the settings screen, Tab through the
// lists, nothing taken from the game's own keys.
#include <gtest/gtest.h>

#include "app/board_session.h"
#include "app/settings_screen.h"
#include "platform/keys.h"
#include "platform/pad.h"
#include "support/temp_dir.h"

namespace {

// The session gets a pointer to the keeper, so the keeper must outlive it, and a change made
// through either is seen by the other. An empty `url` gives a session without a board.
BoardSessionOptions WithBoard(const std::string& url, const TempDir& dir, SettingsKeeper& keeper)
{
    BoardSessionOptions options;
    options.config = BoardConfig{url, dir.File("outbox"), dir.File("secret")};
    options.settings = &keeper;
    return options;
}

} // namespace

TEST(BoardSession, TheSettingsScreenChangesTheAnswerRoundAndTheSessionFollows)
{
    SettingsScreen screen;
    screen.open = true;
    // The keys act on the selected row, so the sharing row is chosen directly instead of being
    // reached with the arrows.
    screen.row = static_cast<int32_t>(SettingsRow::Share);
    SettingsKeeper keeper;
    TempDir dir;
    // The session is never told about the changes below; it has to read the answer from the shared
    // keeper each time.
    BoardSession session(CreateNullBoardLink(), WithBoard("http://127.0.0.1:9", dir, keeper));
    // The answers form a ring: unasked, yes, no, unasked. Right steps forward, Left goes back from
    // unasked to "no", and Enter steps forward like Right, so from "no" it returns to unasked.
    const struct
    {
        uint8_t key;
        const char* share;
        ShareChoice choice;
    } steps[] = {
        {key::Right, "yes", ShareChoice::Yes},  {key::Right, "no", ShareChoice::No},
        {key::Right, "", ShareChoice::Unasked}, {key::Left, "no", ShareChoice::No},
        {key::Enter, "", ShareChoice::Unasked},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(SettingsKey(screen, keeper.current, s.key), SettingsOutcome::Changed);
        EXPECT_EQ(keeper.current.share, s.share);
        EXPECT_EQ(session.Share(), s.choice);
    }
    EXPECT_EQ(SettingsValueText(keeper.current, static_cast<int32_t>(SettingsRow::Share)),
              "Ask at the next game over");
}

TEST(BoardSession, TabGoesThroughTheListsOnlyOnTheListAndOnlyWithABoard)
{
    TempDir dir;
    SettingsKeeper keeper;
    // Without a board Tab is left unhandled and there is no label, so the highscore screen behaves
    // as if the lists did not exist.
    BoardSession none(CreateNullBoardLink(), WithBoard("", dir, keeper));
    Event tab;
    tab.type = EventType::KeyDown;
    tab.key = key::Tab;
    EXPECT_FALSE(none.HandleEvent(tab, StateHighscores));
    EXPECT_EQ(none.ListLabel(), "");

    BoardSession board(CreateNullBoardLink(), WithBoard("http://127.0.0.1:9", dir, keeper));
    // During play Tab must be left to the game, and the view must not move.
    EXPECT_FALSE(board.HandleEvent(tab, StatePlaying));
    EXPECT_EQ(board.View(), ListView::Local);
    // Four presses go once round, back to the local list.
    const ListView order[] = {ListView::World, ListView::Today, ListView::Week, ListView::Local};
    for (const ListView v : order) {
        EXPECT_TRUE(board.HandleEvent(tab, StateHighscores));
        EXPECT_EQ(board.View(), v);
    }
    // The label names the list shown and the one Tab leads to; with `true` it names the pad's
    // button as well.
    EXPECT_EQ(board.ListLabel(), "Local   Tab: World");
    EXPECT_EQ(board.ListLabel(true), "Local   Tab or RB: World");
    // Y and N are no answer when nothing was asked.
    Event y;
    y.type = EventType::KeyDown;
    y.key = key::Y;
    // Returning false leaves the key to the game, and the stored answer stays unasked.
    EXPECT_FALSE(board.HandleEvent(y, StateGameOver));
    EXPECT_EQ(keeper.current.share, "");
}

TEST(BoardSession, ThePadsShouldersGoThroughTheListsAndXAsksForTodaysMaze)
{
    TempDir dir;
    SettingsKeeper keeper;
    BoardSession board(CreateNullBoardLink(), WithBoard("http://127.0.0.1:9", dir, keeper));
    auto press = [&board](uint16_t button, GameState state) {
        Event e;
        e.type = EventType::PadButtonDown;
        e.button = button;
        return board.HandleEvent(e, state);
    };
    // The right shoulder goes forward and the left one back, and both wrap: left from Local gives
    // Week, then right from Week gives Local.
    const struct
    {
        uint16_t button;
        ListView view;
    } steps[] = {
        {PadRightShoulder, ListView::World}, {PadRightShoulder, ListView::Today},
        {PadLeftShoulder, ListView::World},  {PadLeftShoulder, ListView::Local},
        {PadLeftShoulder, ListView::Week},   {PadRightShoulder, ListView::Local},
    };
    for (const auto& s : steps) {
        EXPECT_TRUE(press(s.button, StateHighscores));
        EXPECT_EQ(board.View(), s.view);
    }
    EXPECT_FALSE(press(PadRightShoulder, StatePlaying)) << "only on the list";
    EXPECT_EQ(board.View(), ListView::Local);

    // X is F2: without the maze's maker the session says what it needs; with a board
    // and one it asks for today's ticket.
    EXPECT_FALSE(press(PadX, StatePlaying));
    EXPECT_EQ(board.MazeLine(), "");
    // The press counts as handled although all it does is set the line explaining what is needed.
    EXPECT_TRUE(press(PadX, StateHighscores));
    EXPECT_EQ(board.MazeLine(), "The daily and weekly mazes need a world board");
    BoardSessionOptions withMaze = WithBoard("http://127.0.0.1:9", dir, keeper);
    // The test needs these two callbacks only to be set. No Pump follows, so no ticket arrives and
    // their empty results are not used.
    withMaze.makeMaze = [](uint32_t) { return std::vector<uint8_t>(); };
    withMaze.playLevel = [](const std::string&, std::optional<uint32_t>) {};
    BoardSession maze(CreateNullBoardLink(), std::move(withMaze));
    Event x;
    x.type = EventType::PadButtonDown;
    x.button = PadX;
    EXPECT_TRUE(maze.HandleEvent(x, StateHighscores));
    // Awaiting begins with the key press itself, before any reply; the ticket asked for is the
    // daily one.
    EXPECT_TRUE(maze.AwaitingMaze());
    EXPECT_EQ(maze.Client().Ticket().kind, BoardKind::Daily);
}

namespace {

// A board that answers every list with two entries and every run with a recording on
// the player's own level; it keeps the addresses asked for.
struct TwoRunsLink final : public BoardLink
{
    // The session owns the link, so the addresses are kept in the test's vector, which must
    // outlive the session.
    explicit TwoRunsLink(std::vector<std::string>& asked) : asked(asked) {}
    uint64_t Start(BoardRequest request) override
    {
        asked.push_back(request.url);
        BoardReply reply;
        reply.outcome = BoardOutcome::Answered;
        reply.status = 200;
        // List addresses contain "/boards/"; any other request is taken for a recording. Its level
        // checksum equals the tests' `ownLevelCrc`, so the client has no reason to ask for a
        // level.
        reply.body = request.url.find("/boards/") != std::string::npos
                         ? R"({"entries":[{"rank":1,"name":"ANN","score":9,"run":"a1"},
                                          {"rank":2,"name":"BOB","score":8,"run":"b2"}]})"
                         : "# vokra keys 1\n# level crc32 12345678\n5 down A\n";
        replies.push_back(reply);
        // Ids count from 1, which is why Take subtracts one. The reply exists as soon as Start
        // returns, so the next Pump can collect it.
        return replies.size();
    }
    BoardReply Take(uint64_t id) override { return replies[id - 1]; }
    void Shutdown(uint32_t) override {}
    std::vector<std::string>& asked;
    std::vector<BoardReply> replies;
};

Event Key(uint8_t code)
{
    Event e;
    e.type = EventType::KeyDown;
    e.key = code;
    return e;
}

} // namespace

// On a world list Up and Down choose an entry (none until then), Enter fetches the chosen
// run, and the session hands it over once; without watching (the page) Enter does nothing.
TEST(BoardSession, UpAndDownChooseARunOnAWorldListAndEnterFetchesIt)
{
    TempDir dir;
    SettingsKeeper keeper;
    // The same keys are pressed with and without watching, and most expectations are simply
    // `watching`: without it the keys are left unhandled and no run is fetched.
    for (const bool watching : {true, false}) {
        SCOPED_TRACE(watching);
        std::vector<std::string> asked;
        BoardSessionOptions options = WithBoard("http://127.0.0.1:9", dir, keeper);
        options.watching = watching;
        options.ownLevelCrc = [] { return std::string("12345678"); };
        BoardSession board(std::make_unique<TwoRunsLink>(asked), std::move(options));
        EXPECT_FALSE(board.HandleEvent(Key(key::Down), StateHighscores)) << "the local list";
        EXPECT_TRUE(board.HandleEvent(Key(key::Tab), StateHighscores));
        // Tab has only requested the list; this Pump brings in its two entries.
        board.Pump();
        ASSERT_EQ(board.ShownList().entries.size(), 2u);
        EXPECT_EQ(board.Chosen(), -1);
        // The first Up, with nothing chosen yet, picks entry 0. The second Down in a row stays at
        // 1, the last entry, so the choice does not wrap. The steps end on entry 1, the run "b2".
        const struct
        {
            uint8_t key;
            int32_t chosen;
        } steps[] = {{key::Up, 0}, {key::Down, 1}, {key::Down, 1}, {key::Up, 0}, {key::Down, 1}};
        for (const auto& s : steps) {
            EXPECT_EQ(board.HandleEvent(Key(s.key), StateHighscores), watching);
            EXPECT_EQ(board.Chosen(), watching ? s.chosen : -1);
        }
        EXPECT_EQ(board.HandleEvent(Key(key::Enter), StateHighscores), watching);
        EXPECT_EQ(board.ListLabel().find("Enter: watch") != std::string::npos, watching);
        // Enter only started the fetch; the recording is collected here, and TakeWatch has nothing
        // to give before that.
        board.Pump();
        BoardRun run;
        EXPECT_EQ(board.TakeWatch(run), watching);
        EXPECT_FALSE(board.TakeWatch(run)) << "handed over once";
        if (watching) {
            EXPECT_EQ(asked.back(), "http://127.0.0.1:9/api/v1/runs/b2/recording");
            EXPECT_TRUE(run.level.empty()) << "played on the player's own level";
        }
        EXPECT_FALSE(board.HandleEvent(Key(key::Down), StatePlaying));
    }
    // A run that comes once a game has begun is not watched: the game goes on.
    std::vector<std::string> asked;
    BoardSessionOptions options = WithBoard("http://127.0.0.1:9", dir, keeper);
    options.watching = true;
    options.ownLevelCrc = [] { return std::string("12345678"); };
    BoardSession board(std::make_unique<TwoRunsLink>(asked), std::move(options));
    board.HandleEvent(Key(key::Tab), StateHighscores);
    board.Pump();
    // No Up or Down comes first here, and Enter is still handled and fetches a run.
    EXPECT_TRUE(board.HandleEvent(Key(key::Enter), StateHighscores));
    // The state passed in tells the session that a game has begun by the time the recording
    // arrives, so the run is dropped and the line says why.
    board.Pump(StateEnterName);
    BoardRun run;
    EXPECT_FALSE(board.TakeWatch(run));
    EXPECT_EQ(board.MazeLine(), "Watch: it came after the game began");
}
