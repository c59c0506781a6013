// The question, the runs shared after it and the line about them.
#include "app/board_session.h"

#include <algorithm>
#include <cstdio>

#include "app/text.h"
#include "platform/files.h"
#include "platform/private_files.h"
#include "platform/keys.h"
#include "platform/pad.h"

// Shares finished games with the world board and runs the list screen's extras: switching lists,
// fetching a run to watch and playing a daily or weekly maze. GameRecorded either sends a run or
// holds it until HandleEvent passes the player's reply to Answer. StartMaze and Enter on a list
// only send requests; Pump, called once a frame, picks up the replies and starts the maze through
// playLevel. StateChanged then ends the maze after its game. mazeTicket ties these together: while
// it is set a maze is on, and it travels with the shared run, so GameRecorded has to come before
// StateChanged clears it.
ShareChoice ShareChoiceOf(const std::string& setting)
{
    return setting == "yes"  ? ShareChoice::Yes
           : setting == "no" ? ShareChoice::No
                             : ShareChoice::Unasked;
}

// The settings keeper stays a plain pointer that Share() reads again later, so it has to outlive
// the session. Without one the answer starts as Unasked and lives in share alone.
BoardSession::BoardSession(std::unique_ptr<BoardLink> link, BoardSessionOptions options)
    : client(std::move(link), std::move(options.config)),
      share(options.settings != nullptr ? ShareChoiceOf(options.settings->current.share)
                                        : ShareChoice::Unasked),
      shareThisRun(options.shareThisRun), settings(options.settings),
      makeMaze(std::move(options.makeMaze)), mazeFolder(std::move(options.mazeFolder)),
      playLevel(std::move(options.playLevel)), ownLevelCrc(std::move(options.ownLevelCrc)),
      watching(options.watching)
{
    // What waited from an earlier session goes now, unless the player has said no since.
    if (Share() == ShareChoice::Yes)
        client.SendWaiting();
}

void BoardSession::GameRecorded(const std::string& recording, int64_t calendar)
{
    // What the last game left is cleared before the test for a board, so an old question or result
    // line cannot show for this game.
    sharedThisGame = false;
    asking = false;
    heldRun.clear();
    if (!Active())
        return;
    switch (Share()) {
    case ShareChoice::Yes:
        client.Share(recording, mazeTicket, calendar);
        sharedThisGame = true;
        break;
    case ShareChoice::Unasked:
        // Nothing is sent before the player says yes.
        heldRun = recording;
        // Ticket and time are held with the recording, so that Answer sends all three as they
        // stood at the game over, whatever happens to mazeTicket meanwhile.
        heldTicket = mazeTicket;
        heldCalendar = calendar;
        asking = true;
        break;
    case ShareChoice::No:
        break;
    }
}

bool BoardSession::HandleEvent(const Event& event, GameState state)
{
    const bool isKey = event.type == EventType::KeyDown;
    const bool isButton = event.type == EventType::PadButtonDown;
    if (state == StateHighscores && ((isKey && (event.key == key::F2 || event.key == key::F3)) ||
                                     (isButton && event.button == PadX))) {
        // The pad's X asks for the daily maze; the weekly one is reached here by F3 alone.
        // Active() is not tested first, because StartMaze answers with a note when there is no
        // board.
        StartMaze(isKey && event.key == key::F3 ? BoardKind::Weekly : BoardKind::Daily);
        return true;
    }
    // Tab and the right shoulder go on through the lists, the left shoulder back.
    if (state == StateHighscores && Active() &&
        ((isKey && event.key == key::Tab) || (isButton && event.button == PadRightShoulder))) {
        NextList();
        return true;
    }
    if (state == StateHighscores && Active() && isButton && event.button == PadLeftShoulder) {
        NextList(-1);
        return true;
    }
    // On a world list Up and Down choose an entry and Enter watches its run.
    if (state == StateHighscores && watching && view != ListView::Local && (isKey || isButton)) {
        const int32_t count = static_cast<int32_t>(ShownList().entries.size());
        const bool up = (isKey && event.key == key::Up) || (isButton && event.button == PadUp);
        const bool down =
            (isKey && event.key == key::Down) || (isButton && event.button == PadDown);
        if ((up || down) && count > 0) {
            // The first press chooses entry 0 in either direction. After that the choice stops at
            // the ends instead of wrapping: with 10 entries, Down on 9 stays on 9.
            chosen = chosen < 0 ? 0 : std::clamp(chosen + (up ? -1 : 1), 0, count - 1);
            ++viewChanges;
            return true;
        }
        // The count must be above zero here: for an empty list the clamp below would get the
        // bounds 0 and -1, which std::clamp does not allow, and there would be no entry to read.
        if (isKey && event.key == key::Enter && count > 0) {
            chosen = std::clamp(chosen, 0, count - 1); // none chosen yet: the first
            ++viewChanges;
            const BoardEntry& e = ShownList().entries[chosen];
            client.FetchRun(e.run, ownLevelCrc ? ownLevelCrc() : "");
            watchNote = Text("Watch:") + std::string(" ") + e.name + " - " +
                        Text("asking the world board...");
            return true;
        }
    }
    // False is returned even when the question is dropped, so the event still reaches the game.
    // The setting is not touched, so the question comes again at the next game over.
    if (state != StateGameOver) {
        // The question is for the game that just ended; its run is not kept past it.
        if (asking) {
            asking = false;
            heldRun.clear();
        }
        return false;
    }
    if (!asking)
        return false;
    if ((event.type == EventType::KeyDown && event.key == key::Y) ||
        (event.type == EventType::PadButtonDown && event.button == PadA)) {
        Answer(ShareChoice::Yes);
        return true;
    }
    if ((event.type == EventType::KeyDown && event.key == key::N) ||
        (event.type == EventType::PadButtonDown && event.button == PadB)) {
        Answer(ShareChoice::No);
        return true;
    }
    // Other keys leave the question standing and go on to the game, so Space can still leave the
    // game-over screen unanswered.
    return false;
}

// The held run is sent on a yes and dropped either way, so one answer can never send it twice.
void BoardSession::Answer(ShareChoice choice)
{
    asking = false;
    SetShare(choice);
    if (choice == ShareChoice::Yes && !heldRun.empty()) {
        client.Share(heldRun, heldTicket, heldCalendar);
        sharedThisGame = true;
    }
    heldRun.clear();
}

void BoardSession::SetShare(ShareChoice choice)
{
    share = choice;
    // Share() puts this flag before the settings, so if it stayed set, a no given now would still
    // read as yes.
    shareThisRun = false;
    if (settings == nullptr)
        return;
    // ShareChoiceOf has to read these words back as the same choice: with a keeper, Share() goes
    // by the stored setting and not by the share field.
    const std::string value = choice == ShareChoice::Yes  ? "yes"
                              : choice == ShareChoice::No ? "no"
                                                          : "";
    // A save that fails is said by the keeper; the answer holds for this run.
    ChangeSettings(*settings, [&value](PlayerSettings& s) { s.share = value; });
}

std::string BoardSession::Line(GameState state) const
{
    if (state != StateGameOver)
        return "";
    if (asking)
        return Text("Share your scores on the world board? Y / N");
    if (!sharedThisGame)
        return "";
    switch (client.LastRun()) {
    case RunState::Sending:
        return Text("World board: sending...");
    case RunState::Ranked:
        // A rank of zero or less means the board named no place, so the line says only that the
        // run was sent.
        if (client.LastRank() > 0)
            return Text("World rank") + std::string(" ") + std::to_string(client.LastRank());
        return Text("World board: sent");
    case RunState::Waiting:
        return Text("Offline: the score will be sent later");
    default:
        return client.LastRunLine();
    }
}

namespace {

// Local has no list on the board and falls to All with World, so ShownList returns the world list
// even while the local table is shown.
BoardKind KindOf(ListView view)
{
    return view == ListView::Today  ? BoardKind::Daily
           : view == ListView::Week ? BoardKind::Weekly
                                    : BoardKind::All;
}

// The names are only marked for translation here; the caller passes them through Text, as
// ListLabel does.
const char* ViewName(ListView view)
{
    switch (view) {
    case ListView::Local:
        return TextMark("Local");
    case ListView::World:
        return TextMark("World");
    case ListView::Today:
        return TextMark("Today");
    case ListView::Week:
        return TextMark("This week");
    }
    return "";
}

} // namespace

void BoardSession::NextList(int step)
{
    // Adding 4 keeps the sum positive for steps back, since step % 4 lies between -3 and 3. From
    // Local (0) a step of -1 gives (0 + 4 - 1) % 4 = 3, Week. This relies on ListView having four
    // values counted from 0.
    view = static_cast<ListView>((static_cast<int>(view) + 4 + step % 4) % 4);
    ++viewChanges;
    // The index belonged to the list just left and would point at an unrelated entry in the next
    // one.
    chosen = -1;
    if (view != ListView::Local)
        client.FetchList(KindOf(view)); // fetched anew each time it is shown
}

std::string BoardSession::ListLabel(bool pad) const
{
    if (!Active())
        return "";
    // The label names the list one step on, wrapping as NextList does: from Week, (3 + 1) % 4 = 0
    // is Local.
    const ListView next = static_cast<ListView>((static_cast<int>(view) + 1) % 4);
    return std::string(Text(ViewName(view))) + "   " + (pad ? Text("Tab or RB:") : Text("Tab:")) +
           " " + Text(ViewName(next)) +
           (watching && view != ListView::Local ? std::string("   ") + Text("Enter: watch") : "");
}

const BoardList& BoardSession::ShownList() const
{
    return client.List(KindOf(view));
}

namespace {

std::string MazeName(BoardKind kind)
{
    return kind == BoardKind::Weekly ? Text("This week's maze") : Text("Today's maze");
}

} // namespace

void BoardSession::StartMaze(BoardKind kind)
{
    // A second request is ignored while one is open or a maze is on. It would change mazeKind
    // under the ticket awaited, and Pump and StateChanged name the maze's files by that kind.
    if (askingMaze || OnMaze())
        return;
    mazeKind = kind;
    // Pump calls makeMaze and playLevel without testing them, and calling an empty std::function
    // throws, so a session lacking either stops here.
    if (!Active() || !makeMaze || !playLevel) {
        mazeNote = Text("The daily and weekly mazes need a world board");
        return;
    }
    client.AskTicket(kind);
    askingMaze = true;
    mazeNote = MazeName(kind) + ": " + Text("asking the world board...");
}

bool BoardSession::TakeWatch(BoardRun& run)
{
    if (client.Run().state != BoardRun::State::Ready)
        return false;
    // The run is copied out before ForgetRun lets the client drop it.
    run = client.Run();
    client.ForgetRun();
    watchNote.clear();
    return true;
}

void BoardSession::Pump(GameState state)
{
    // The client goes first, so that the run and ticket states tested below are those of this
    // frame.
    client.Pump();
    if (client.Run().state == BoardRun::State::Failed) {
        watchNote = Text("Watch:") + std::string(" ") + client.Run().error.substr(0, 60);
        client.ForgetRun();
    } else if (client.Run().state == BoardRun::State::Ready && state != StateHighscores) {
        // A run is only ever watched from the list: a game begun meanwhile goes on.
        watchNote = Text("Watch:") + std::string(" ") + Text("it came after the game began");
        client.ForgetRun();
    }
    if (!askingMaze)
        return;
    // This is a copy, so the seed is still there for playLevel after ForgetTicket.
    const BoardTicket t = client.Ticket();
    if (t.state == BoardTicket::State::Asking)
        return;
    // Cleared before the outcome is known, so that after a late, failed or unusable ticket the
    // player can ask again.
    askingMaze = false;
    // The maze is only ever set up on the list: a game begun meanwhile goes on untouched.
    if (state != StateHighscores) {
        client.ForgetTicket();
        mazeNote = MazeName(mazeKind) + ": " + Text("it came after the game began");
        return;
    }
    if (t.state != BoardTicket::State::Ready) {
        // One short line under the list: the reason in a word when there is no answer.
        mazeNote = MazeName(mazeKind) + ": " +
                   (t.error.rfind("offline", 0) == 0 ? std::string(Text("offline, try later"))
                                                     : t.error.substr(0, 40));
        return;
    }
    // The maze's own file keeps its own table: made once per day or week, never the
    // player's table of the shipped level.
    const std::string period = t.period.empty() ? std::to_string(t.seed) : t.period;
    const std::string file = mazeFolder + "/" + BoardKindName(mazeKind) + "-" + period + ".dat";
    std::string error;
    // A file already there is left alone, since replacing it would wipe the scores in its table.
    // On a failure the return comes before mazeTicket is set, so no maze counts as being on.
    if (KindOfPath(file) == PathKind::Missing && (!CreateDirectories(mazeFolder, 0700, error) ||
                                                  !ReplaceFile(file, makeMaze(t.seed), error))) {
        mazeNote = MazeName(mazeKind) + ": " + Text("cannot be kept") + " (" + error + ")";
        return;
    }
    const std::string played =
        mazeFolder + "/" + BoardKindName(mazeKind) + "-" + period + ".played";
    // The mark only changes the note below; the maze is played either way.
    const bool triedToday =
        mazeKind == BoardKind::Daily && KindOfPath(played) == PathKind::PlainFile;
    // Set before playLevel, so that OnMaze() already holds for any state change the new level
    // brings.
    mazeTicket = t.ticket;
    mazePeriod = period;
    mazeGameStarted = false;
    client.ForgetTicket();
    mazeNote = MazeName(mazeKind) + " " + period +
               (mazeKind == BoardKind::Daily
                    ? (triedToday ? std::string(": ") + Text("played; this try is not ranked")
                                  : std::string(": ") + Text("one ranked try"))
                    : std::string(": ") + Text("your best try counts"));
    playLevel(file, t.seed);
}

void BoardSession::StateChanged(GameState from, GameState to)
{
    if (!OnMaze())
        return;
    // Without this flag, a step from an earlier game over to the list, reported just after the
    // ticket was set, would end the maze before it was played.
    if (to == StatePlaying)
        mazeGameStarted = true;
    if (to == StateGameOver && mazeKind == BoardKind::Daily) {
        std::string error;
        // This path must match the one Pump builds with BoardKindName, or a played daily maze
        // would not be recognised. The mark is made at the game over, so a daily game left before
        // that leaves none.
        const std::string played = mazeFolder + "/daily-" + mazePeriod + ".played";
        bool exists = false;
        if (KindOfPath(played) == PathKind::Missing)
            CreatePrivateFile(played, "", exists, error);
    }
    // One game on the maze; its score went into the maze's own table. Then back.
    if (from == StateGameOver && to == StateHighscores && mazeGameStarted) {
        mazeNote = mazeKind == BoardKind::Daily
                       ? std::string(Text("Daily: one ranked try")) + " - " + Text("played")
                       : MazeName(mazeKind) + ": " + Text("played");
        // With the ticket gone OnMaze() is false again, and later runs are shared without it. It
        // is cleared before playLevel puts the player's own level and seed back.
        mazeTicket.clear();
        mazeGameStarted = false;
        playLevel("", std::nullopt);
    }
}

std::string BoardSession::MazeLine() const
{
    // A note about a watched run covers the maze's note until TakeWatch empties it.
    return watchNote.empty() ? mazeNote : watchNote;
}
