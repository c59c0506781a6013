// The world board as the player meets it: the question put once at the first game over
// with a board ("Share your scores on the world board? Y / N", pad A / B), each game's
// run shared after a yes, and the line the game-over screen shows about it. It stands
// beside the rules: it reads the window's events but never takes one from the game, and
// nothing here changes a tick.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/board_client.h"
#include "app/game.h"
#include "app/settings_keeper.h"
#include "platform/events.h"

enum class ShareChoice
{
    Unasked, // the question is put at the first game over with a board
    Yes,
    No,
};

// `share = yes|no` of the settings; anything else is no answer yet.
ShareChoice ShareChoiceOf(const std::string& setting);

// The lists Tab goes through on the highscore list.
enum class ListView
{
    Local, // the table of the data file, as always
    World,
    Today,
    Week,
};

struct BoardSessionOptions
{
    BoardConfig config;                 // the board's address (empty: none), outbox, secret
    bool shareThisRun = false;          // --share: yes for this run, nothing written
    SettingsKeeper* settings = nullptr; // the answer is read and kept here; not owned
    // The daily and weekly mazes: the level's bytes the generator builds from a seed (the
    // same the board builds), the folder their own tables are kept in, and what plays a
    // level with a seed (an empty file: back to the player's own level and seed).
    std::function<std::vector<uint8_t>(uint32_t seed)> makeMaze;
    std::string mazeFolder;
    std::function<void(const std::string& dataFile, std::optional<uint32_t> seed)> playLevel;
    // The level CRC-32 of the player's own level now: a watched run played on another
    // comes with its level.
    std::function<std::string()> ownLevelCrc;
    // Enter on a world list watches the chosen run (the program then takes it with
    // TakeWatch and plays it).
    bool watching = false;
};

class BoardSession
{
public:
    BoardSession(std::unique_ptr<BoardLink> link, BoardSessionOptions options);

    // A board is set.
    bool Active() const { return client.Configured(); }
    // The games' recordings are wanted: a board is set and sharing is not declined.
    bool WantsRuns() const { return Active() && Share() != ShareChoice::No; }
    // --share, else the settings as they are now (the settings screen may change them).
    ShareChoice Share() const
    {
        return shareThisRun          ? ShareChoice::Yes
               : settings != nullptr ? ShareChoiceOf(settings->current.share)
                                     : share;
    }

    // A game's recording at its game over, the calendar second it ended.
    void GameRecorded(const std::string& recording, int64_t calendar);
    // The window's event in game state `state`; true when it answered the question.
    bool HandleEvent(const Event& event, GameState state);
    // Changes the answer (the menu); kept in the settings file.
    void SetShare(ShareChoice choice);
    // Once a frame, in game state `state`.
    void Pump(GameState state = StateHighscores);
    // The line shown on screen in state `state`; empty for none.
    std::string Line(GameState state) const;
    // The question is on screen.
    bool Asking() const { return asking; }

    // F2 (today's maze) or F3 (this week's) on the list: asks the board for a ticket,
    // then builds the maze from its seed and plays it; one game, then back to the
    // player's own level.
    void StartMaze(BoardKind kind);
    // After the rules of a frame changed the state.
    void StateChanged(GameState from, GameState to);
    // The line the list shows about the daily and weekly mazes; empty for none.
    std::string MazeLine() const;
    // A ticket for a maze is asked for and has not come.
    bool AwaitingMaze() const { return askingMaze; }
    // A daily or weekly maze is being played (or about to be).
    bool OnMaze() const { return !mazeTicket.empty(); }

    // The list shown on the highscore screen, and the line naming it.
    ListView View() const { return view; }
    // The next list (Tab), or `step` lists on (-1: the one before).
    void NextList(int step = 1);
    // With a pad plugged in it names the pad's button too.
    std::string ListLabel(bool pad = false) const;
    // The world list shown (only when View() is not Local).
    const BoardList& ShownList() const;
    // Changes whenever what the list screen shows of the board changes.
    uint64_t ListChanges() const { return client.ListChanges() + viewChanges; }
    // The name the player plays under, whose entries are highlighted.
    void SetPlayerName(const std::string& name) { playerName = name; }
    const std::string& PlayerName() const { return playerName; }

    // The entry of the world list shown that Up and Down chose (Enter watches it); -1 none.
    int32_t Chosen() const { return chosen; }
    // A run chosen with Enter is on its way.
    bool AwaitingWatch() const { return client.Run().state == BoardRun::State::Fetching; }
    // A run chosen with Enter has come and is handed over to be watched, once (a run
    // that comes after a game began is dropped by Pump).
    bool TakeWatch(BoardRun& run);

    BoardClient& Client() { return client; }
    const BoardClient& Client() const { return client; }

private:
    void Answer(ShareChoice choice);

    BoardClient client;
    ShareChoice share;
    bool shareThisRun;
    SettingsKeeper* settings;
    bool asking = false;
    std::function<std::vector<uint8_t>(uint32_t)> makeMaze;
    std::string mazeFolder;
    std::function<void(const std::string&, std::optional<uint32_t>)> playLevel;
    bool askingMaze = false;
    std::string mazeTicket; // the ticket of the maze being played
    std::string mazePeriod; // its day or week
    BoardKind mazeKind = BoardKind::Daily;
    bool mazeGameStarted = false;
    std::string mazeNote; // what the list says about it
    ListView view = ListView::Local;
    uint64_t viewChanges = 0;
    std::string playerName;
    std::function<std::string()> ownLevelCrc;
    bool watching;
    int32_t chosen = -1;   // none until Up, Down or Enter
    std::string watchNote; // what the list says about the run to watch
    bool sharedThisGame = false;
    std::string heldRun; // the run waiting for the answer; dropped on a no
    std::string heldTicket;
    int64_t heldCalendar = 0;
};
