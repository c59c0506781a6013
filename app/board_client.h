// The game's side of the world board: shared runs go through the outbox and are sent
// one at a time in the background; the world lists and daily tickets are fetched the
// same way. Everything here is driven by Pump once per frame and never waits: the
// frame, the rules and the trace are the same with a dead board, a slow one or none.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/outbox.h"
#include "platform/board_link.h"

struct BoardConfig
{
    std::string url;        // the board's address, e.g. http://127.0.0.1:8765; empty: none
    std::string outbox;     // the outbox folder
    std::string secretFile; // the player's secret
};

// What became of the run shared last, for the game-over screen.
enum class RunState
{
    None,    // nothing shared in this game
    Sending, // on its way
    Ranked,  // the board took it: `rank`
    Waiting, // no answer (offline, timed out, a server fault): it stays in the outbox
    Refused, // the board refused it for good: `refusal` says why
    NotKept, // it could not even be put into the outbox
};

enum class BoardKind
{
    All,
    Daily,
    Weekly,
};
const char* BoardKindName(BoardKind kind); // "all", "daily", "weekly"

struct BoardEntry
{
    int32_t rank = 0;
    std::string name;
    int32_t score = 0;
    std::string run; // the run's id, for watching it
};

struct BoardList
{
    enum class State
    {
        Empty,   // never asked for
        Loading, // on its way
        Shown,   // `entries` is the board's answer
        Failed,  // `error` says why (shown with the last entries, if any)
    };
    State state = State::Empty;
    std::vector<BoardEntry> entries;
    std::string error;
};

// A run of a world list fetched for watching: its recording, and the level it was played
// on when that is not the player's own (the day's or week's maze).
struct BoardRun
{
    enum class State
    {
        None,
        Fetching,
        Ready,
        Failed,
    };
    State state = State::None;
    std::string recording;
    std::vector<uint8_t> level; // empty: the player's own level
    std::string error;
};

// A ticket for a daily or weekly game.
struct BoardTicket
{
    enum class State
    {
        None,
        Asking,
        Ready,
        Failed,
    };
    State state = State::None;
    BoardKind kind = BoardKind::Daily;
    std::string ticket;
    uint32_t seed = 0;
    std::string period; // the day or week it is for, as the board names it
    std::string error;
};

class BoardClient
{
public:
    BoardClient(std::unique_ptr<BoardLink> link, BoardConfig config);
    ~BoardClient();
    BoardClient(const BoardClient&) = delete;
    BoardClient& operator=(const BoardClient&) = delete;

    bool Configured() const { return !config.url.empty(); }
    const BoardConfig& Config() const { return config; }

    // At a game over the player chose to share: the run goes into the outbox and is
    // sent, after the runs already waiting. `stamp` is the calendar second it ended.
    void Share(const std::string& recording, const std::string& ticket, int64_t stamp);
    // At the start (and after Share): sends what waits in the outbox, oldest first.
    void SendWaiting();
    // Once a frame: takes the answers that came, starts what comes next.
    void Pump();
    // Waits at most BoardExitWaitMs for a send in flight; it stays in the outbox unless
    // its answer came in that time.
    void Shutdown();

    // Something is on its way: an answer may change what the screen shows.
    bool Busy() const
    {
        return sendId != 0 || listIds[0] != 0 || listIds[1] != 0 || listIds[2] != 0 ||
               ticketId != 0 || runId != 0;
    }

    RunState LastRun() const { return lastRun; }
    int32_t LastRank() const { return lastRank; }
    // The game-over line for the run shared last: "World rank 3", "sending…", ...
    std::string LastRunLine() const;

    // Asks for a world list; shown from Lists() once it came.
    void FetchList(BoardKind kind);
    const BoardList& List(BoardKind kind) const { return lists[static_cast<int>(kind)]; }
    // Counts every change of a list, so that the screen knows when to draw it again.
    uint64_t ListChanges() const { return listChanges; }

    // Asks for a ticket for today's (or this week's) maze.
    void AskTicket(BoardKind kind);
    const BoardTicket& Ticket() const { return ticket; }
    void ForgetTicket() { ticket = BoardTicket{}; }

    // The address of a run's recording, for watching it.
    std::string RecordingUrl(const std::string& run) const;
    // Fetches run `run` for watching: its recording, then its level unless the
    // recording's level CRC-32 is `ownLevelCrc` (the player's own). One run at a time.
    void FetchRun(const std::string& run, const std::string& ownLevelCrc);
    const BoardRun& Run() const { return watched; }
    // Drops the run fetched (not one still on its way).
    void ForgetRun();

    // The run ids the board took from this player in this session (highlighted).
    const std::vector<std::string>& OwnRuns() const { return ownRuns; }
    // Runs sent and taken, and refused for good, since the start (for tests and stats).
    int Sent() const { return sent; }
    // Counts every change of the outbox and the secret (the page keeps them in the
    // browser's storage after each).
    uint64_t StoredChanges() const { return storedChanges; }

private:
    void StartNextSend();
    void Answered(const BoardReply& reply);
    void ListAnswered(BoardKind kind, const BoardReply& reply);
    void TicketAnswered(const BoardReply& reply);
    void RunAnswered(const BoardReply& reply);
    std::string Secret();

    std::unique_ptr<BoardLink> link;
    BoardConfig config;
    Outbox outbox;
    std::string secret;
    std::vector<std::string> queue; // outbox names to send, oldest first
    std::string sending;            // the name in flight
    std::string lastShared;         // the name of the run shared last
    uint64_t sendId = 0;
    bool sendBlocked = false; // no answer: the rest waits for the next start or game over
    RunState lastRun = RunState::None;
    int32_t lastRank = 0;
    std::string refusal;
    BoardList lists[3];
    uint64_t listIds[3] = {0, 0, 0};
    uint64_t listChanges = 0;
    BoardTicket ticket;
    uint64_t ticketId = 0;
    BoardRun watched;
    std::string watchedId;  // the run being fetched
    std::string watchedCrc; // the level CRC-32 its recording names, once it came
    std::string ownCrc;
    uint64_t runId = 0;
    std::vector<std::string> ownRuns;
    int sent = 0;
    uint64_t unique = 0;
    uint64_t storedChanges = 0;
};

// The board's reply as plain words for the player: its JSON "error", else the status.
std::string RefusalText(const BoardReply& reply);
// The level CRC-32 a recording names ("# level crc32 XXXXXXXX" among its header lines);
// empty for none.
std::string RecordingLevelCrc(const std::string& recording);
// The address of the level of the run whose recording is at `recordingUrl`
// (".../api/v1/runs/ID/recording" -> ".../api/v1/runs/ID/level"); empty for another address.
std::string RunLevelUrl(const std::string& recordingUrl);
// The CRC-32 of the map of a data file's bytes (LevelCrc32); empty when they are no level.
std::string LevelBytesCrc(const std::vector<uint8_t>& bytes);

// Parses a board list reply; false when it is not one.
bool ParseBoardList(const std::string& json, std::vector<BoardEntry>& entries);
