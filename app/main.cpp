// The entry point: reads the command line, sets up the platform (the program's window
// backends, app/backends.h, or headless) and runs the window shell.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <sstream>

#include "app/backends.h"
#include "app/board_session.h"
#include "app/data_location.h"
#include "app/game.h"
#include "app/game_recordings.h"
#include "app/options.h"
#include "recording/recorder.h"
#include "recording/recording.h"
#include "app/shell.h"
#include "app/text.h"
#include "app/trace.h"
#include "gfx/damage_check.h"
#include "platform/audio.h"
#include "platform/board_link.h"
#include "platform/bitmap.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/input.h"
#include "recording/keys_script.h"
#include "platform/scratch_dir.h"
#include "platform/stop_signals.h"
#include "platform/settings_file.h"
#include "platform/video.h"
#include "tools/vokramap/level_generator.h"
#include "world/data_file.h"

namespace {

// How long a plain key script plays when --frames does not say: a minute.
constexpr int64_t DefaultScriptFrames = 3600;

// The longest a still picture waits for input before it runs a frame again.
constexpr uint32_t StillWaitMs = 500;

// An output file must be a plain file or not exist yet: writing into a pipe would block the
// game, and a device or directory is never what was meant.
bool RefuseOutputPath(const char* what, const std::string& path)
{
    if (path.empty() || KindOfPath(path) != PathKind::Other)
        return false;
    std::fprintf(stderr, "vokra: the %s %s is not a plain file\n", what, path.c_str());
    return true;
}

// No output may land on a file the run reads, nor on another output: a trace over the
// data file or a screenshot over the key script would destroy what the player has.
// Checked before anything is opened for writing.
bool RefuseOutputOntoInput(const Options& options)
{
    const DataLocation where = FindDataLocation(options.dataFile, options.levelFile);
    const struct
    {
        const char* what;
        const std::string& path;
    } inputs[] = {{"data file", where.file},
                  {"installed level", where.level},
                  {"key script", options.keysFile},
                  {"recording to replay", options.replayFile},
                  {"recording to replay", options.timedemoFile},
                  {"recording to verify", options.verifyFile}},
      outputs[] = {{"trace", options.traceFile},
                   {"screenshot", options.screenshotFile},
                   {"recording", options.recordFile}};
    for (size_t o = 0; o < std::size(outputs); ++o) {
        for (const auto& input : inputs)
            if (SameFile(outputs[o].path, input.path)) {
                std::fprintf(stderr,
                             "vokra: the %s %s is the %s of this run; refusing to write over it\n",
                             outputs[o].what, outputs[o].path.c_str(), input.what);
                return true;
            }
        for (size_t other = o + 1; other < std::size(outputs); ++other)
            if (SameFile(outputs[o].path, outputs[other].path)) {
                std::fprintf(stderr, "vokra: the %s and the %s are one file, %s\n", outputs[o].what,
                             outputs[other].what, outputs[o].path.c_str());
                return true;
            }
    }
    return false;
}

// The file a headless run replays, whichever option named it.
const std::string& ScriptFile(const Options& options)
{
    if (!options.timedemoFile.empty())
        return options.timedemoFile;
    if (!options.verifyFile.empty())
        return options.verifyFile;
    return options.keysFile;
}

std::string DataFileRead(const Game& game)
{
    return FileToRead(FindDataLocation(game.settings.dataFile, game.settings.levelFile));
}

// A timedemo or a verification never changes the player's table, and neither does a
// replay or a key script unless the player named the data file with --data: a recording
// from someone else must not put its scores into the viewer's table.
bool PlaysOnACopy(const Options& options)
{
    if (!options.timedemoFile.empty() || !options.verifyFile.empty())
        return true;
    return options.dataFile.empty() && (!options.keysFile.empty() || !options.replayFile.empty());
}

bool PlayOnACopy(Game& game, ScratchDir& scratch)
{
    std::string error;
    if (!scratch.Create(error)) {
        std::fprintf(stderr, "vokra: %s\n", error.c_str());
        return false;
    }
    const std::string copy = scratch.File("SFeld.dat");
    const size_t limit = MaxDataFileBytes;
    const FileRead read = ReadFileBounded(DataFileRead(game), limit, Oversize::KeepFirst);
    if ((read.status == FileReadStatus::Ok || read.status == FileReadStatus::TooLarge) &&
        !ReplaceFile(copy, read.bytes, error)) {
        std::fprintf(stderr, "vokra: cannot copy the data file: %s\n", error.c_str());
        return false;
    }
    game.settings.dataFile = copy;
    return true;
}

void PrintVerification(const Game& game, const std::vector<FinishedGame>& games)
{
    bool saved = false;
    for (size_t i = 0; i < games.size(); ++i) {
        const FinishedGame& g = games[i];
        std::printf("game %zu: %d points, name \"%s\"%s\n", i + 1, g.score, g.name.c_str(),
                    g.entered ? "" : " (not entered: the recording ends before Space)");
        saved = saved || g.entered;
    }
    if (games.empty())
        std::printf("no game was played to its end\n");
    std::printf(saved ? "the highscore table it saves:\n"
                      : "the highscore table (unchanged, nothing is saved):\n");
    for (int i = 0; i < HighscoreCount; ++i)
        std::printf("%3d %6d %s\n", i + 1, game.cycle.world.highscores[i].score,
                    game.cycle.world.highscores[i].Name().c_str());
}

// A recording of one game alone starts in that game, on its cycle's seed; a seed line
// seeds the run unless --seed says otherwise.
bool StartFromScript(Game& game, const KeyScript& script, ShellOptions& shell)
{
    GameOrigin origin;
    std::string error;
    if (ReadGameOrigin(script, origin, error)) {
        if (!game.settings.seed)
            game.settings.seed = origin.seed;
        shell.startInNameEntry = true;
        shell.startName = origin.name;
        shell.startSteering = origin.steering;
    } else if (!error.empty()) {
        std::fprintf(stderr, "vokra: %s\n", error.c_str());
        return false;
    } else {
        // A session recorded with --seed: every cycle replays on that seed.
        std::optional<uint32_t> seed;
        if (!ReadScriptSeed(script, seed, error)) {
            std::fprintf(stderr, "vokra: %s\n", error.c_str());
            return false;
        }
        if (!game.settings.seed)
            game.settings.seed = seed;
    }
    return true;
}

// The world board when one is set (--board, or `board =` in the settings), for play by
// the player or a key script; never for replays of recorded games.
std::unique_ptr<BoardSession> OpenBoard(Game& game, const Options& options,
                                        GameRecordings& recordings)
{
    if (!options.timedemoFile.empty() || !options.verifyFile.empty() || !options.replayFile.empty())
        return nullptr;
    BoardSessionOptions board;
    board.config.url = !options.board.empty() ? options.board : game.settings.player.current.board;
    board.shareThisRun = options.share;
    board.settings = &game.settings.player;
    const std::string data = UserDataDirectory();
    board.config.outbox = data.empty() ? "" : data + "/vokra/outbox";
    board.mazeFolder = data.empty() ? "" : data + "/vokra/mazes";
    // Beside the settings file in use, or where the player's own would be.
    const std::string beside =
        !game.settings.player.path.empty() ? game.settings.player.path : DefaultSettingsPath();
    const size_t slash = beside.find_last_of('/');
    board.config.secretFile =
        slash == std::string::npos ? "" : beside.substr(0, slash) + "/board-secret";
    // The maze the board builds from the same seed, with a fresh table.
    board.makeMaze = [](uint32_t seed) {
        DataFile maze = vokramap::GenerateLevel(seed);
        maze.highscores = DefaultHighscores();
        return EncodeDataFile(maze);
    };
    board.playLevel = [&game, &recordings,
                       own = std::optional<std::pair<std::string, std::optional<uint32_t>>>()](
                          const std::string& file, std::optional<uint32_t> seed) mutable {
        if (!own)
            own.emplace(game.settings.dataFile, game.settings.seed);
        game.settings.dataFile = file.empty() ? own->first : file;
        game.settings.seed = file.empty() ? own->second : seed;
        recordings.SetLevel(DataFileRead(game),
                            game.settings.seed
                                ? *game.settings.seed
                                : static_cast<uint32_t>(game.clock.CalendarSeconds()));
        InitGame(game, game.devices);
    };
    board.ownLevelCrc = [&game] { return LevelFileCrc32(DataFileRead(game)); };
    board.watching = true;
    auto link = board.config.url.empty()
                    ? CreateNullBoardLink()
                    : ProgramBackends().boardLink(BoardConnectTimeoutMs, BoardTotalTimeoutMs,
                                                  BoardReplyCap);
    return std::make_unique<BoardSession>(std::move(link), std::move(board));
}

// Games are recorded one by one for --record-games and for the world board.
bool OpenGameRecordings(Game& game, const Options& options, GameRecordings& recordings,
                        ShellOptions& shell, BoardSession* board)
{
    if (board != nullptr)
        shell.board = board; // F2 and F3 say so even without a board
    if (options.recordGamesDir.empty() && (board == nullptr || !board->Active()))
        return true;
    std::string error;
    if (!recordings.Open(options.recordGamesDir, DataFileRead(game), error)) {
        std::fprintf(stderr, "vokra: %s\n", error.c_str());
        return false;
    }
    if (board != nullptr) {
        recordings.SetSink([board, &game](const std::string& recording, int64_t calendar) {
            board->SetPlayerName(game.playerName);
            board->GameRecorded(recording, calendar);
        });
    }
    shell.onStateChange = [&recordings, board, &game](GameState from, GameState to) {
        recordings.StateChanged(game.frameNumber, from, to);
        if (board != nullptr)
            board->StateChanged(from, to);
    };
    shell.onControls = [&recordings](int64_t frame, const ControlMap& controls) {
        recordings.ControlsChanged(frame, controls);
    };
    return true;
}

// What a run plays with, headless or in a window, once its devices are open: the shell's
// start (from the script), the world board, and the games recorded one by one.
struct Session
{
    explicit Session(const Game& game) : recordings(game) {}
    ShellOptions shell;
    GameRecordings recordings;
    std::unique_ptr<BoardSession> board;
    bool recordGames = false; // for --record-games or the board
};

bool OpenSession(Game& game, const Options& options, const KeyScript& script, Session& session)
{
    if (!StartFromScript(game, script, session.shell))
        return false;
    session.board = OpenBoard(game, options, session.recordings);
    if (!OpenGameRecordings(game, options, session.recordings, session.shell, session.board.get()))
        return false;
    session.recordGames =
        !options.recordGamesDir.empty() || (session.board && session.board->Active());
    return true;
}

// A replay in a window: the game gets the recording's input; the window's own input only
// stops the replay (Escape or closing the window).
class ReplayInput final : public InputSource
{
public:
    ReplayInput(InputSource& window, ScriptInput& script) : window(window), script(script) {}
    void Read(InputFrame& frame) override
    {
        window.Read(own);
        for (const Event& e : own.events)
            if (e.type == EventType::Quit || (e.type == EventType::KeyDown && e.key == key::Escape))
                stopped = true;
        script.Read(frame);
    }
    bool stopped = false;

private:
    InputSource& window;
    ScriptInput& script;
    InputFrame own;
};

// A replay in a window sleeps until the next frame's recorded reading is due.
void PaceReplay(const Clock& clock, uint32_t replayStart, double realStart)
{
    const double due = (clock.Ms() - replayStart) / 1000.0;
    const double ahead = due - (RealSeconds() - realStart);
    if (ahead > 0)
        SleepRealMilliseconds(static_cast<uint32_t>(std::min(ahead, 10.0) * 1000));
}

// Enter on a world list: the player's game stops where it is, the run is replayed as
// --replay replays it (on a copy of its level in a scratch folder: the player's table is
// never touched), and the player's game starts again on the list it left. `window` is the
// window's own input (Escape ends the replay early); null headless.
void WatchRun(Game& game, const BoardRun& run, const Devices& player, InputSource* window,
              ShellOptions& playerShell, uint32_t frameMs)
{
    ScratchDir scratch;
    std::string error;
    const std::string level = scratch.Create(error) ? scratch.File("SFeld.dat") : "";
    const std::string file = level.empty() ? "" : scratch.File("run.vrec");
    std::vector<uint8_t> levelBytes = run.level;
    if (levelBytes.empty())
        levelBytes = ReadFileBounded(DataFileRead(game), MaxDataFileBytes, Oversize::Refuse).bytes;
    if (level.empty() || !ReplaceFile(level, levelBytes, error) ||
        !ReplaceFile(file, std::vector<uint8_t>(run.recording.begin(), run.recording.end()),
                     error)) {
        std::fprintf(stderr, "vokra: cannot keep the run to watch: %s\n", error.c_str());
        return;
    }
    KeyScript script;
    if (!LoadKeyScript(file, level, script))
        return;
    // What the player's game goes on with afterwards.
    const std::string dataFile = game.settings.dataFile;
    const std::optional<uint32_t> seed = game.settings.seed;
    const ControlMap controls = game.settings.controls;
    const bool keep = game.settings.player.keep;
    const int64_t frames = game.frameNumber;
    const int64_t ticks = game.tickNumber;
    const Clock clockBefore = game.clock;
    // The window stays open (a game set up again on a live display keeps it); only the
    // ghosts of the game left go.
    game.cycle.ghostPack.reset();

    game.settings.dataFile = level;
    game.settings.seed.reset();
    game.settings.controls = DefaultControls();
    game.settings.player.keep = false;
    ShellOptions shell;
    shell.drawing = playerShell.drawing; // watched headless, nothing reads its frames
    if (StartFromScript(game, script, shell)) {
        const int64_t lastLine = script.events.empty() ? 0 : script.events.back().frame;
        shell.maxFrames = script.frames >= 0 ? script.frames : lastLine + 60;
        game.frameNumber = 0;
        game.tickNumber = 0;
        game.clock.UseVirtual(1000000);
        ScriptClock clock(script.events);
        ScriptInput scripted(std::move(script.events));
        ReplayInput replay(window != nullptr ? *window : scripted, scripted);
        clock.Apply(0, game.clock);
        const uint32_t replayStart = game.clock.Ms();
        const double realStart = RealSeconds();
        InputSource* source = window != nullptr ? static_cast<InputSource*>(&replay) : &scripted;
        if (StartGame(game, Devices{player.video, source}, shell)) {
            while (RunFrame(game) && StopSignal() == 0 && !replay.stopped) {
                game.clock.AdvanceVirtual(frameMs);
                clock.Apply(game.frameNumber, game.clock);
                if (window != nullptr)
                    PaceReplay(game.clock, replayStart, realStart);
            }
        }
    }

    game.settings.dataFile = dataFile;
    game.settings.seed = seed;
    game.settings.controls = controls;
    game.settings.player.keep = keep;
    game.frameNumber = frames;
    game.tickNumber = ticks;
    game.clock = clockBefore;
    game.cycle.ghostPack.reset();
    playerShell.startInNameEntry = false;
    StartGame(game, player, playerShell);
}

int RunHeadless(Game& game, const Options& options)
{
    const std::string& file = ScriptFile(options);
    KeyScript script;
    if (!file.empty() && !LoadKeyScript(file, DataFileRead(game), script))
        return 2;
    Session session(game);
    if (!OpenSession(game, options, script, session))
        return 2;
    game.clock.UseVirtual(1000000);
    // Under the damage check the frames take the way they take in an X window, scrolls
    // and all, so that the check covers what windowed play draws. Otherwise nothing but
    // a screenshot reads the frame, which draws the view's layer in first.
    auto video = CreateHeadlessVideo(DamageCheck::Wanted() ? HeadlessFrames::AsWindow
                                                           : HeadlessFrames::Layered);
    ScriptClock clock(script.events);
    ScriptInput scripted(std::move(script.events));
    GameRecordingInput recorded(scripted, session.recordings);
    InputSource& input = session.recordGames ? static_cast<InputSource&>(recorded) : scripted;

    session.shell.maxFrames = options.frames >= 0  ? options.frames
                              : script.frames >= 0 ? script.frames
                                                   : DefaultScriptFrames;
    session.shell.screenshot = options.screenshotFile;
    // A timedemo times the drawing of every frame, and the damage check checks it; else
    // only a frame whose picture is read is drawn.
    session.shell.drawing = options.timedemoFile.empty() && !DamageCheck::Wanted()
                                ? FrameDrawing::OnlyRead
                                : FrameDrawing::Every;
    std::vector<FinishedGame> games;
    session.shell.games = &games;
    game.settings.rulesOnly = !options.verifyFile.empty();
    const int64_t ticksBefore = game.tickNumber;
    const double started = RealSeconds();
    int status = 1;
    // Frame 0's readings hold for the set-up before it, which seeds the first cycle.
    clock.Apply(0, game.clock);
    // A calendar the script does not set is the real one: held per frame, so that the
    // recorded games see the reading that seeded their cycle.
    if (session.recordGames) {
        game.clock.HoldReal();
        session.recordings.BeginFrame(0, game.clock.Ms(), game.clock.CalendarSeconds());
    }
    if (StartGame(game, Devices{video.get(), &input}, session.shell)) {
        // The virtual clock moves by the frame time after every frame, however long the
        // frame took to compute, unless the script says what the clock read.
        while (RunFrame(game) && StopSignal() == 0) {
            // On the virtual clock a run is over before a real board could answer: while
            // it is asked something, each frame lends it a little real time (the trace
            // stays the same; only what the screen shows of the board can change).
            if (session.board != nullptr && session.board->Active() &&
                session.board->Client().Busy())
                SleepRealMilliseconds(2);
            // A key script's next keys are meant for the maze it asked for (F2, F3): its
            // ticket is waited for (at most the link's timeouts), as a player would.
            while (session.board != nullptr && session.board->AwaitingMaze()) {
                SleepRealMilliseconds(5);
                session.board->Pump(game.cycle.gameState);
            }
            // Likewise a run to watch (Enter on a world list) is waited for, then watched.
            while (session.board != nullptr && session.board->AwaitingWatch()) {
                SleepRealMilliseconds(5);
                session.board->Pump(game.cycle.gameState);
            }
            if (BoardRun watch; session.board != nullptr && !game.menuOpen && !game.helpOpen &&
                                session.board->TakeWatch(watch))
                WatchRun(game, watch, Devices{video.get(), &input}, nullptr, session.shell,
                         options.frameMs);
            game.clock.AdvanceVirtual(options.frameMs);
            clock.Apply(game.frameNumber, game.clock);
            if (session.recordGames) {
                game.clock.HoldReal();
                session.recordings.BeginFrame(game.frameNumber, game.clock.Ms(),
                                              game.clock.CalendarSeconds());
            }
        }
        status = EndGame(game);
    }
    const double seconds = RealSeconds() - started;
    if (!options.timedemoFile.empty())
        std::printf("timedemo: %lld frames, %lld game ticks in %.3f s: %.1f frames per second\n",
                    static_cast<long long>(game.frameNumber),
                    static_cast<long long>(game.tickNumber - ticksBefore), seconds,
                    seconds > 0 ? static_cast<double>(game.frameNumber) / seconds : 0.0);
    if (!options.verifyFile.empty())
        PrintVerification(game, games);
    return status;
}

int RunWindowed(Game& game, const Options& options)
{
    KeyScript script;
    if (!options.replayFile.empty() &&
        !LoadKeyScript(options.replayFile, DataFileRead(game), script))
        return 2;
    Recorder recorder;
    if (!options.recordFile.empty()) {
        std::string error;
        if (!recorder.Open(options.recordFile, DataFileRead(game), game.clock.CalendarSeconds(),
                           error, game.settings.seed)) {
            std::fprintf(stderr, "vokra: %s\n", error.c_str());
            return 2;
        }
    }
    VideoOptions video;
    video.windowed = options.windowed;
    video.softwareRenderer = options.renderer == "software";
    video.acceleratedRenderer = options.renderer == "accelerated";
    video.scale = options.scale;
    auto display = ProgramBackends().windowVideo(video);
    if (!display) {
        std::fprintf(stderr, "vokra: cannot open a display; is DISPLAY or WAYLAND_DISPLAY set? "
                             "(--headless runs without one)\n");
        return 1;
    }
    auto input = ProgramBackends().windowInput(display.get());
    if (!input)
        return 1;
    SetAudio(game, options.mute ? CreateSilentAudio() : ProgramBackends().windowAudio());
    Session session(game);
    if (!OpenSession(game, options, script, session))
        return 2;
    // A recording ends at its quit; a plain key script (or an empty file) shown in a
    // window ends a second after its last line, not never.
    const int64_t lastLine = script.events.empty() ? 0 : script.events.back().frame;
    session.shell.maxFrames = options.frames >= 0          ? options.frames
                              : script.frames >= 0         ? script.frames
                              : options.replayFile.empty() ? -1
                                                           : lastLine + 60;
    session.shell.screenshot = options.screenshotFile;

    const bool recording = !options.recordFile.empty();
    const bool replaying = !options.replayFile.empty();
    GameRecordingInput gamesRecorded(*input, session.recordings);
    InputSource& played = session.recordGames ? static_cast<InputSource&>(gamesRecorded) : *input;
    RecordingInput recorded(played, recorder);
    ScriptClock clock(script.events);
    ScriptInput scripted(std::move(script.events));
    ReplayInput replay(*input, scripted);
    InputSource* source = &played;
    if (session.recordGames && !recording) {
        game.clock.HoldReal();
        session.recordings.BeginFrame(0, game.clock.Ms(), game.clock.CalendarSeconds());
    }
    if (recording) {
        source = &recorded;
        // Every reading of a frame is the one recorded for it; frame 0's holds for the
        // set-up before it.
        game.clock.HoldReal();
        recorder.BeginFrame(0, game.clock.Ms(), game.clock.CalendarSeconds());
        session.recordings.BeginFrame(0, game.clock.Ms(), game.clock.CalendarSeconds());
        session.shell.onGameOver = [&recorder] { recorder.Flush(); };
        session.shell.onControls = [&recorder, &session](int64_t frame,
                                                         const ControlMap& controls) {
            recorder.Controls(frame, ControlLines(controls));
            session.recordings.ControlsChanged(frame, controls);
        };
    } else if (replaying) {
        source = &replay;
        game.clock.UseVirtual(1000000);
        clock.Apply(0, game.clock);
    }
    const uint32_t replayStart = game.clock.Ms();
    const double realStart = RealSeconds();
    int status = 1;
    if (StartGame(game, Devices{display.get(), source}, session.shell)) {
        // Present paces the frames near the display's refresh rate. A picture that stands
        // still waits for input instead (a pad plugged in is seen within the timeout).
        while (RunFrame(game) && StopSignal() == 0) {
            if (!replaying && FrameStandsStill(game))
                input->Wait(StillWaitMs);
            if (recording || session.recordGames) {
                game.clock.HoldReal();
                if (recording)
                    recorder.BeginFrame(game.frameNumber, game.clock.Ms(),
                                        game.clock.CalendarSeconds());
                session.recordings.BeginFrame(game.frameNumber, game.clock.Ms(),
                                              game.clock.CalendarSeconds());
            } else if (replaying) {
                if (replay.stopped)
                    break;
                game.clock.AdvanceVirtual(options.frameMs);
                clock.Apply(game.frameNumber, game.clock);
                // At the recorded pace: the next frame starts when its reading is due.
                PaceReplay(game.clock, replayStart, realStart);
            }
            if (BoardRun watch; session.board != nullptr && !game.menuOpen && !game.helpOpen &&
                                session.board->TakeWatch(watch)) {
                // A session recorded with --record replays without a board: a run watched
                // in its middle would make it replay otherwise.
                if (recording)
                    std::fprintf(stderr, "vokra: no watching while --record records\n");
                else
                    WatchRun(game, watch, Devices{display.get(), source}, input.get(),
                             session.shell, options.frameMs);
            }
        }
        if (recording)
            recorder.Finish(game.frameNumber);
        status = EndGame(game);
    }
    SetAudio(game, nullptr);
    return status;
}

bool IsWebAddress(const std::string& text)
{
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

// One GET, waited for: at most the link's timeouts, the reply at most `cap` bytes.
bool FetchBlocking(const std::string& url, size_t cap, const char* what, std::string& body)
{
    std::fprintf(stderr, "vokra: fetching %s\n", url.c_str());
    auto link = ProgramBackends().boardLink(BoardConnectTimeoutMs, BoardTotalTimeoutMs, cap);
    BoardRequest request;
    request.url = url;
    const uint64_t id = link->Start(std::move(request));
    BoardReply reply;
    while ((reply = link->Take(id)).outcome == BoardOutcome::Pending)
        SleepRealMilliseconds(10);
    if (reply.outcome != BoardOutcome::Answered || reply.status != 200) {
        std::fprintf(stderr, "vokra: cannot fetch the %s %s: %s\n", what, url.c_str(),
                     reply.outcome == BoardOutcome::Answered ? RefusalText(reply).c_str()
                                                             : reply.error.c_str());
        return false;
    }
    body = std::move(reply.body);
    return true;
}

// --replay https://.../api/v1/runs/ID/recording (or --keys, headless): the run is fetched
// once, before any window opens, into a scratch folder, and replayed from there like any
// recording. A run played on another level than the player's (the day's or week's maze)
// is replayed on a copy of its own level, fetched from the board beside it.
bool DownloadRecording(std::string& replayFile, std::string& dataFile, const std::string& level,
                       ScratchDir& scratch)
{
    std::string error;
    if (!scratch.Create(error)) {
        std::fprintf(stderr, "vokra: %s\n", error.c_str());
        return false;
    }
    std::string recording;
    if (!FetchBlocking(replayFile, MaxKeyScriptBytes, "recording", recording))
        return false;
    const std::string file = scratch.File("run.vrec");
    if (!ReplaceFile(file, std::vector<uint8_t>(recording.begin(), recording.end()), error)) {
        std::fprintf(stderr, "vokra: cannot keep the fetched recording: %s\n", error.c_str());
        return false;
    }
    const std::string crc = RecordingLevelCrc(recording);
    const std::string levelUrl = RunLevelUrl(replayFile);
    replayFile = file;
    if (crc.empty() || levelUrl.empty() || crc == LevelFileCrc32(level))
        return true;
    std::string bytes;
    if (!FetchBlocking(levelUrl, MaxDataFileBytes, "level of the run", bytes))
        return false;
    const std::vector<uint8_t> maze(bytes.begin(), bytes.end());
    if (LevelBytesCrc(maze) != crc) {
        std::fprintf(stderr, "vokra: the board's level %s is not the one the run was played on\n",
                     levelUrl.c_str());
        return false;
    }
    const std::string copy = scratch.File("SFeld.dat");
    if (!ReplaceFile(copy, maze, error)) {
        std::fprintf(stderr, "vokra: cannot keep the fetched level: %s\n", error.c_str());
        return false;
    }
    if (!dataFile.empty())
        std::fprintf(stderr,
                     "vokra: the run was played on another level than %s: replayed on "
                     "a copy of its own\n",
                     dataFile.c_str());
    dataFile = copy;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "vokra: %s\nTry 'vokra --help'.\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(UsageText(), stdout);
        std::printf("\n%sFor this copy: %s\n", DataLocationHelp(),
                    FindDataLocation(options.dataFile).file.c_str());
        return 0;
    }
    if (options.printDataPath) {
        std::printf("%s\n", FindDataLocation(options.dataFile).file.c_str());
        return 0;
    }
    if (options.version) {
        std::printf("vokra %s\n", VOKRA_VERSION);
        return 0;
    }

    CatchStopSignals();
    // The words on screen in the language the system asks for (LANG, LC_MESSAGES, ...).
    ChooseLanguage(LanguageFromEnvironment());

    ScratchDir downloaded;
    std::string& fetched = IsWebAddress(options.replayFile) ? options.replayFile : options.keysFile;
    if (IsWebAddress(fetched) &&
        !DownloadRecording(fetched, options.dataFile,
                           FileToRead(FindDataLocation(options.dataFile, options.levelFile)),
                           downloaded))
        return 2;
    if (RefuseOutputPath("trace", options.traceFile) ||
        RefuseOutputPath("screenshot", options.screenshotFile) ||
        RefuseOutputPath("recording", options.recordFile) || RefuseOutputOntoInput(options))
        return 2;
    // However the install and XDG_DATA_HOME were laid out, the installed level is never
    // the table the scores go to.
    const DataLocation where = FindDataLocation(options.dataFile, options.levelFile);
    if (where.tableIsLevel)
        std::fprintf(stderr,
                     "vokra: warning: the per-user table %s is the installed level; it is played, "
                     "and no score is saved there (point XDG_DATA_HOME at another folder)\n",
                     where.file.c_str());
    // All the run keeps, in one place (too big for the stack of every platform).
    const auto owned = std::make_unique<Game>();
    Game& game = *owned;
    game.settings.seed = options.seed;
    game.settings.dataFile = options.dataFile;
    game.settings.levelFile = options.levelFile;
    // A headless run is the same wherever it runs: it reads no player's settings unless
    // told which.
    const std::string settingsPath = !options.settingsFile.empty() ? options.settingsFile
                                     : options.headless            ? std::string()
                                                                   : DefaultSettingsPath();
    if (!LoadSettings(game.settings.player, settingsPath, options.settingOverrides, error)) {
        std::fprintf(stderr, "vokra: %s\n", error.c_str());
        return 2;
    }
    // A replay plays with the controls it was recorded with, and changes nothing kept.
    if (!options.replayFile.empty())
        game.settings.player.keep = false;
    game.settings.controls = options.headless || !options.replayFile.empty()
                                 ? DefaultControls()
                                 : game.settings.player.current.controls;
    Trace trace;
    if (!options.traceFile.empty()) {
        if (!trace.Open(options.traceFile)) {
            std::fprintf(stderr, "vokra: cannot write the trace %s\n", options.traceFile.c_str());
            return 2;
        }
        game.settings.trace = &trace;
    }
    ScratchDir scratch;
    if (PlaysOnACopy(options) && !PlayOnACopy(game, scratch))
        return 1;
    int status = options.headless ? RunHeadless(game, options) : RunWindowed(game, options);
    game.settings.trace = nullptr;
    // A trace that was not written whole is no trace: said, and the run fails.
    if (std::string why; !trace.Finish(why)) {
        std::fprintf(stderr, "vokra: cannot write the trace %s: %s\n", options.traceFile.c_str(),
                     why.c_str());
        if (status == 0)
            status = 2;
    }
    if (const int signal = StopSignal()) {
        std::fprintf(stderr, "vokra: stopped by signal %d\n", signal);
        status = StopStatus(signal);
    }
    return status;
}
