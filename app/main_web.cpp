// The browser entry point: the options the page passes (from its address), the game on
// the page's platform, one frame per animation frame. With --headless (the page's `keys`
// parameter) the page plays a key script on the virtual clock, as the headless runner
// does, and shows every frame.
#include <cstdio>
#include <memory>
#include <string>

#include "app/board_session.h"
#include "app/game.h"
#include "app/data_location.h"
#include "app/game_recordings.h"
#include "app/options.h"
#include "recording/recording.h"
#include "app/shell.h"
#include "app/text.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "recording/keys_script.h"
#include "platform/page.h"
#include "platform/board_link.h"
#include "tools/vokramap/level_generator.h"
#include "world/data_file.h"

namespace {

// What the frames use; it lives on after main has returned.
struct PageGame
{
    std::unique_ptr<Video> video;
    std::unique_ptr<InputSource> input;
    // The game itself, on the devices above; the board and its recordings below look at it.
    std::unique_ptr<Game> game = std::make_unique<Game>();
    uint32_t frameMs = 16;
    bool virtualClock = false;
    std::unique_ptr<ScriptClock> scriptClock; // a recording's clock and calendar readings
    HighscoreTable keptTable{};
    int64_t keptSettings = 0; // the settings saves the browser's storage has
    std::string damagedCopy;  // where a damaged stored table was kept at the start; empty: none
    // The world board of the service that served the page (--board), its games recorded
    // one by one for it, and the outbox changes the browser's storage has.
    std::unique_ptr<BoardSession> board;
    std::unique_ptr<GameRecordings> recordings;
    std::unique_ptr<InputSource> recordedInput;
    uint64_t keptBoardFiles = 0;
};

PageGame& Page()
{
    static PageGame page;
    return page;
}

bool SameTable(const HighscoreTable& a, const HighscoreTable& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].score != b[i].score || a[i].name != b[i].name)
            return false;
    return true;
}

// The level the page ships, read-only, and the most a data file the page checks may hold.
constexpr const char* ShippedLevel = "/level/SFeld.dat";
constexpr size_t MostDataFileBytes = 64u << 20;

// A damaged stored table is kept under the first free name of NAME.damaged,
// NAME.damaged.1, ..., and a copy of the shipped level takes its place, so that the
// player plays the level rather than the open default map; the page says so in words.
// Returns where the damaged file went; empty when it was not damaged or could not be
// moved (then the game meets it and handles it as natively).
std::string SetDamagedTableAside(const std::string& stored)
{
    DataFile ignored;
    std::string message;
    if (stored.empty() || ReadDataFile(stored, ignored, message) != DataFileStatus::Damaged)
        return {};
    const FileRead level = ReadFileBounded(ShippedLevel, MostDataFileBytes, Oversize::Refuse);
    if (level.status != FileReadStatus::Ok)
        return {};
    std::fprintf(stderr, "vokra: %s is damaged (%s); the shipped level takes its place\n",
                 stored.c_str(), message.c_str());
    constexpr int MaxCopies = 1000;
    for (int copy = 0; copy < MaxCopies; ++copy) {
        const std::string aside =
            stored + ".damaged" + (copy == 0 ? "" : "." + std::to_string(copy));
        std::string error;
        const MoveResult moved = MoveWithoutReplacing(stored, aside, error);
        if (moved == MoveResult::TargetExists)
            continue;
        if (moved == MoveResult::Failed || !ReplaceFile(stored, level.bytes, error)) {
            std::fprintf(stderr, "vokra: cannot set the damaged table aside: %s\n", error.c_str());
            return {};
        }
        return aside;
    }
    return {};
}

// One animation frame: the game's frame, then the table back to the browser's storage
// whenever a save has changed it.
bool PageFrame()
{
    PageGame& page = Page();
    Game& game = *page.game;
    const bool more = RunFrame(game);
    if (page.virtualClock) {
        game.clock.AdvanceVirtual(page.frameMs);
        page.scriptClock->Apply(game.frameNumber, game.clock);
    }
    // The readings of the next frame, held for it, for the recording of its game.
    if (page.recordings) {
        if (!page.virtualClock)
            game.clock.HoldReal();
        page.recordings->BeginFrame(game.frameNumber, game.clock.Ms(),
                                    game.clock.CalendarSeconds());
    }
    const uint64_t boardFiles = page.board ? page.board->Client().StoredChanges() : 0;
    if (!SameTable(game.cycle.world.highscores, page.keptTable) ||
        game.settings.player.saves != page.keptSettings || boardFiles != page.keptBoardFiles) {
        page.keptTable = game.cycle.world.highscores;
        page.keptSettings = game.settings.player.saves;
        page.keptBoardFiles = boardFiles;
        KeepStoredFiles();
    }
    if (!more) {
        EndGame(game);
        SetAudio(game, nullptr);
    }
    return more;
}

// The world board of the page (the service that served it): the outbox, the secret and
// the mazes in the browser's stored folder; every game recorded for it. Returns the
// input the game reads.
InputSource* OpenPageBoard(const Options& options, ShellOptions& shell, InputSource& source)
{
    PageGame& page = Page();
    Game& game = *page.game;
    BoardSessionOptions board;
    board.config = BoardConfig{options.board, "/save/outbox", "/save/board-secret"};
    board.shareThisRun = options.share;
    board.settings = &game.settings.player;
    board.mazeFolder = "/save/mazes";
    board.makeMaze = [](uint32_t seed) {
        DataFile maze = vokramap::GenerateLevel(seed);
        maze.highscores = DefaultHighscores();
        return EncodeDataFile(maze);
    };
    board.playLevel = [&game,
                       own = std::optional<std::pair<std::string, std::optional<uint32_t>>>()](
                          const std::string& file, std::optional<uint32_t> seed) mutable {
        if (!own)
            own.emplace(game.settings.dataFile, game.settings.seed);
        game.settings.dataFile = file.empty() ? own->first : file;
        game.settings.seed = file.empty() ? own->second : seed;
        Page().recordings->SetLevel(
            FileToRead(FindDataLocation(game.settings.dataFile, game.settings.levelFile)),
            game.settings.seed ? *game.settings.seed
                               : static_cast<uint32_t>(game.clock.CalendarSeconds()));
        InitGame(game, game.devices);
    };
    page.board = std::make_unique<BoardSession>(CreatePageBoardLink(), std::move(board));
    page.recordings = std::make_unique<GameRecordings>(game);
    std::string error;
    page.recordings->Open(
        "", FileToRead(FindDataLocation(game.settings.dataFile, game.settings.levelFile)), error);
    BoardSession* session = page.board.get();
    GameRecordings* recordings = page.recordings.get();
    recordings->SetSink([session, &game](const std::string& recording, int64_t calendar) {
        session->SetPlayerName(game.playerName);
        session->GameRecorded(recording, calendar);
    });
    shell.board = session;
    shell.onStateChange = [recordings, session, &game](GameState from, GameState to) {
        recordings->StateChanged(game.frameNumber, from, to);
        session->StateChanged(from, to);
    };
    if (!page.virtualClock)
        game.clock.HoldReal();
    recordings->BeginFrame(0, game.clock.Ms(), game.clock.CalendarSeconds());
    page.recordedInput = std::make_unique<GameRecordingInput>(source, *recordings);
    return page.recordedInput.get();
}

} // namespace

// The world board's line on the game-over screen ("World rank 3", ...), for the page's
// tests.
extern "C" const char* vokra_board_line()
{
    const Game& game = *Page().game;
    static std::string line;
    line = Page().board ? Page().board->Line(game.cycle.gameState) : "";
    return line.c_str();
}

// What the page's tests read: the game's state, the menu and the table it shows.
extern "C" int vokra_game_state()
{
    const Game& game = *Page().game;
    return game.cycle.gameState;
}

extern "C" int vokra_menu_open()
{
    const Game& game = *Page().game;
    return game.menuOpen ? 1 : 0;
}

// Where a damaged stored table was kept at the start; "" when it was whole.
extern "C" const char* vokra_damaged_copy()
{
    return Page().damagedCopy.c_str();
}

// The name being entered, which a phone's text field starts from.
extern "C" const char* vokra_entered_name()
{
    const Game& game = *Page().game;
    return game.playerName.c_str();
}

// Whether the file at `path` is a data file the game can play: 0 it is, 1 it is damaged,
// 2 it cannot be read. The page checks a table the player loads before it replaces
// the stored one.
extern "C" int vokra_check_data_file(const char* path)
{
    DataFile ignored;
    std::string message;
    switch (ReadDataFile(path, ignored, message)) {
    case DataFileStatus::Ok:
    case DataFileStatus::ShortTable:
        return 0;
    case DataFileStatus::Damaged:
        return 1;
    default:
        return 2;
    }
}

// The one text source for the page's own prompts: the page asks for a text in English
// and shows what the game would show, in the same language.
extern "C" const char* vokra_text(const char* english)
{
    return Text(english);
}

extern "C" const char* vokra_highscore_text()
{
    const Game& game = *Page().game;
    static std::string text;
    text.clear();
    for (const HighscoreEntry& e : game.cycle.world.highscores)
        text += std::to_string(e.score) + " " + e.Name() + "\n";
    return text.c_str();
}

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "vokra: %s\n", error.c_str());
        return 2;
    }
    PageGame& page = Page();
    Game& game = *page.game;
    game.settings.seed = options.seed;
    game.settings.dataFile = options.dataFile;
    game.settings.levelFile = options.levelFile;
    game.settings.onPage = true;
    if (!LoadSettings(game.settings.player, options.settingsFile, options.settingOverrides,
                      error)) {
        std::fprintf(stderr, "vokra: %s\n", error.c_str());
        return 2;
    }
    // A key script plays with the default keys unless it binds others.
    game.settings.controls =
        options.headless ? DefaultControls() : game.settings.player.current.controls;
    // The page speaks the browser's language.
    ChooseLanguage(BrowserLanguage());

    page.damagedCopy = SetDamagedTableAside(game.settings.dataFile);
    page.video = CreatePageVideo();
    bool startInNameEntry = false;
    std::string startName;
    int32_t startSteering = 0;
    page.frameMs = options.frameMs;
    if (options.headless) {
        KeyScript script;
        if (!options.keysFile.empty() &&
            !LoadKeyScript(
                options.keysFile,
                FileToRead(FindDataLocation(game.settings.dataFile, game.settings.levelFile)),
                script))
            return 2;
        // A recording made with --seed replays on that seed, as natively.
        std::optional<uint32_t> seed;
        if (!ReadScriptSeed(script, seed, error)) {
            std::fprintf(stderr, "vokra: %s\n", error.c_str());
            return 2;
        }
        if (!game.settings.seed)
            game.settings.seed = seed;
        // A recording of one game (the world board's, watched from its page) starts in it.
        GameOrigin origin;
        if (ReadGameOrigin(script, origin, error)) {
            game.settings.seed = origin.seed;
            startInNameEntry = true;
            startName = origin.name;
            startSteering = origin.steering;
        }
        game.clock.UseVirtual(1000000);
        page.virtualClock = true;
        SetAudio(game, CreateSilentAudio());
        page.scriptClock = std::make_unique<ScriptClock>(script.events);
        // Frame 0's readings hold for the set-up before it, which seeds the first cycle.
        page.scriptClock->Apply(0, game.clock);
        if (options.frames < 0 && script.frames >= 0)
            options.frames = script.frames;
        page.input = std::make_unique<ScriptInput>(std::move(script.events));
    } else {
        SetAudio(game, options.mute ? CreateSilentAudio() : CreatePageAudio());
        page.input = CreatePageInput();
    }
    ShellOptions shell;
    shell.maxFrames = options.frames;
    shell.startInNameEntry = startInNameEntry;
    shell.startName = startName;
    shell.startSteering = startSteering;
    InputSource* input = page.input.get();
    if (!options.board.empty() && !startInNameEntry)
        input = OpenPageBoard(options, shell, *page.input);
    if (!StartGame(game, Devices{page.video.get(), input}, shell))
        return 1;
    page.keptTable = game.cycle.world.highscores;
    RunOnAnimationFrames(PageFrame);
    return 0;
}
