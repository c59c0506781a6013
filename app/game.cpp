// The game's objects, the set-up of a game cycle and the four states with the fixed
// 20 ms tick. Drawing a frame is in app/render_frame.cpp.
#include "app/game.h"

#include <cstdio>

#include "app/menu.h"
#include "app/text.h"
#include "app/data_location.h"
#include "app/trace.h"
#include "gfx/looks.h"
#include "gfx/map_view.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "world/highscores.h"
#include "world/random.h"

namespace {

constexpr int32_t PlayerFramesPerRow = 7; // the mouth's pictures per heading
// The ghosts stand still until the score is higher than this: a start without a chase.
constexpr int32_t ScoreBeforeTheChase = 10;

// The rules' messages, on stderr as they came.
void PrintRulesMessages(Game& game)
{
    for (const std::string& m : game.cycle.world.messages)
        std::fprintf(stderr, "vokra: %s\n", m.c_str());
    game.cycle.world.messages.clear();
}

void LoadWorld(Game& game)
{
    const DataLocation where = FindDataLocation(game.settings.dataFile, game.settings.levelFile);
    game.cycle.world.createFolderOnSave = where.perUser;
    game.cycle.world.fallbackLevel = where.level;
    game.cycle.world.saveRefused = where.tableIsLevel
                                       ? where.file + " is the installed level, not a table "
                                                      "of yours; set XDG_DATA_HOME elsewhere"
                                       : "";
    const std::string read = where.tableIsLevel ? where.level : FileToRead(where);
    const bool placed = read != where.file ? game.cycle.world.LoadLevel(read, where.file, 200, 200)
                                           : game.cycle.world.Load(where.file, 200, 200);
    PrintRulesMessages(game);
    game.mapView.Invalidate(); // the cache shows the map as it was before
    if (!placed)
        std::fprintf(stderr, "vokra: the map has no floor tile to start on\n");
}

// Long enough for any other game's save, short enough that a game over never seems to hang.
constexpr uint32_t SaveLockWaitMs = 5000;

// The table is read again and the score entered and saved under one lock, so that a game
// saving into the same table meanwhile is neither overwritten nor overwrites this one.
void SaveTheScore(Game& game)
{
    const DataLocation where = FindDataLocation(game.settings.dataFile, game.settings.levelFile);
    SaveLock lock;
    std::string lockError;
    const bool locked = lock.Take(where.file, where.perUser, SaveLockWaitMs, lockError);
    LoadWorld(game);
    game.cycle.world.saveError.clear();
    if (!locked) {
        game.cycle.world.saveRefused = lockError;
    } else if (game.cycle.world.dataFileUnreadable) {
        // Judged against a table that could not be read, the score could be wrongly
        // placed, or wrongly kept out: nothing is entered, and the player is told.
        game.cycle.world.saveError =
            "the table " + where.file + " could not be read again at the game over";
        std::fprintf(stderr, "vokra: cannot save the highscores: %s\n",
                     game.cycle.world.saveError.c_str());
        return;
    }
    const int32_t place = game.cycle.world.PlaceFor(game.cycle.player.Score());
    game.cycle.world.InsertHighscore(game.cycle.player.Score(), game.playerName);
    PrintRulesMessages(game);
    // The list shows the new entry highlighted, as long as it was saved (the list is read
    // again from the file).
    game.enteredPlace = place < HighscoreCount && game.cycle.world.saveError.empty() ? place : -1;
}

// Without free floor there is no pack (Create says why) and the game plays without ghosts.
void StartNewPack(Game& game)
{
    game.cycle.ghostPack = GhostPack::Create(GhostCount, &game.cycle.world);
    PrintRulesMessages(game);
}

// A game cycle made anew. The eater's mouth alone goes on where the last cycle left it:
// its picture and its 50 ms steps run on across games (what a second game shows at each
// tick depends on them), so its frame and the time of its last step are carried over.
void BeginCycle(Game& game)
{
    const Player last = game.cycle.player;
    game.cycle = GameCycle{};
    game.cycle.player.frame = last.frame;
    game.cycle.player.lastStepTime = last.lastStepTime;
}

// The set-up of a game cycle without anything that is only seen or heard: what is left
// draws from the random generator and reads the data file exactly as InitGame does.
void InitRules(Game& game)
{
    game.cycle.world.random.Seed(game.settings.seed
                                     ? *game.settings.seed
                                     : static_cast<uint32_t>(game.clock.CalendarSeconds()));
    game.cycle.player.Init(PlayerFramesPerRow, 0);
    LoadWorld(game);
}

} // namespace

bool InitGame(Game& game, const Devices& on)
{
    BeginCycle(game);
    if (game.settings.rulesOnly) {
        InitRules(game);
        return true;
    }
    game.screen.CreateFullScreen(on.video, 800, 600);
    game.cycle.world.random.Seed(game.settings.seed
                                     ? *game.settings.seed
                                     : static_cast<uint32_t>(game.clock.CalendarSeconds()));
    // A run that draws only the frames read loads them with the first frame drawn: a
    // headless run that reads none never decodes a picture.
    game.picturesDue = true;
    if (game.shell.options.drawing == FrameDrawing::Every)
        LoadDuePictures(game);
    game.cycle.player.Init(PlayerFramesPerRow, 0);
    LoadWorld(game);
    game.tileAnimator.Init(5);
    DefineGameAnimations(game.tileAnimator);
    game.eatSound.LoadWave(*game.audio, ResEatSound);
    game.startMusic.LoadWave(*game.audio, ResStartMusic);
    ApplySoundAndMotionSettings(game);
    game.startMusic.Play();
    return true;
}

void BeginNameEntry(Game& game)
{
    game.cycle.gameState = StateEnterName;
    game.enteredPlace = -1; // the last game's row is highlighted until the next game
    game.namePicker.Reset();
    LoadWorld(game);
    StartNewPack(game);
}

void LoadPictures(Game& game)
{
    game.screen.DrawLayer(); // it points into the pictures about to be replaced
    game.sidebarImage.LoadImage(game.screen, ResSidebar, 200, 600);
    game.tileSheet.LoadImage(game.screen, ResTileSheet, 600, 600);
    if (game.settings.player.current.look == Look::ColourBlind &&
        game.tileSheet.surface != nullptr && game.tileSheet.surface->surface)
        ApplyColourBlindLook(*game.tileSheet.surface->surface);
    game.backdropImage.LoadImage(game.screen, ResBackdrop, 800, 600);
    game.gameOverImage.LoadImage(game.screen, ResGameOver, 600, 70);
    ++game.pictureLoads;
}

void LoadDuePictures(Game& game)
{
    if (!game.picturesDue)
        return;
    game.picturesDue = false;
    LoadPictures(game);
    BuildGlyphTable(game.glyphs, game.tileSheet);
    game.uiFonts.Build(game.glyphs);
}

void SetAudio(Game& game, std::unique_ptr<Audio> audio)
{
    game.eatSound.Destroy();
    game.startMusic.Destroy();
    game.audio = audio ? std::move(audio) : CreateSilentAudio();
}

void ApplySoundAndMotionSettings(Game& game)
{
    game.eatSound.SetVolume(game.settings.player.current.effects);
    game.startMusic.SetVolume(game.settings.player.current.music);
    StillFlashingAnimations(game.tileAnimator, game.settings.player.current.stillFlashes);
}

void ApplyLook(Game& game)
{
    if (game.picturesDue) {
        RepointSheetUsers(game); // the eater's picture as after a load; they load in the look
        return;
    }
    if (game.tileSheet.surface == nullptr)
        return; // the first InitGame loads the pictures in the look
    LoadPictures(game);
    RepointSheetUsers(game);
    game.mapView.Invalidate();
}

void ResetTimers(Game& game)
{
    game.tickBase = game.clock.Ms();
}

std::string SaveNotice(const Game& game)
{
    constexpr uint32_t ShownMs = 5000;
    if (game.saveFailed && ElapsedUnsigned(game.clock.Ms(), game.saveFailedAt) < ShownMs)
        return Text("Your score could not be saved");
    return "";
}

std::string ScreenshotNotice(const Game& game)
{
    constexpr uint32_t ShownMs = 2000;
    if (game.screenshotSaved && ElapsedUnsigned(game.clock.Ms(), game.screenshotSavedAt) < ShownMs)
        return Text("Screenshot saved");
    return "";
}

std::string RankLine(const Game& game)
{
    const int32_t score = game.cycle.player.Score();
    const int32_t place = game.cycle.world.PlaceFor(score);
    char line[160];
    if (place < HighscoreCount)
        std::snprintf(line, sizeof line, Text("%d points — rank %d of 100"), score, place + 1);
    else
        std::snprintf(line, sizeof line, Text("%d points — the table starts at %d"), score,
                      game.cycle.world.highscores[HighscoreCount - 1].score + 1);
    return line;
}

void RepointSheetUsers(Game& game)
{
    game.cycle.player.Init(PlayerFramesPerRow, game.cycle.player.Score());
    BuildGlyphTable(game.glyphs, game.tileSheet);
    game.uiFonts.Build(game.glyphs);
}

PromptPlatform Prompting(const Game& game)
{
    PromptPlatform on;
    on.escapeQuits = !game.settings.onPage;
    on.pad = game.keyboard.padConnected;
    on.controls = game.settings.controls;
    return on;
}

void UpdateFrame(Game& game)
{
    const uint32_t now = game.clock.Ms();
    // During name entry the pad's buttons work the name picker instead of typing.
    game.keyboard.Poll(game.cycle.gameState != StateEnterName);

    switch (game.cycle.gameState) {
    case StatePlaying: {
        if (!game.appActive)
            return;
        game.tileAnimator.Update(now);
        game.cycle.player.Animate(now);
        while (ElapsedUnsigned(now, game.tickBase) >= TickMs) {
            game.tickBase += TickMs;
            const InputCode code = game.keyboard.currentCode;
            game.cycle.world.MovePlayer(code);
            const PlayerStep step = game.cycle.player.Update(game.cycle.world, code);
            if (step.ate) {
                game.eatSound.Play();
                // The next frame shows the eaten tile from the scroll cache without a redraw.
                game.mapView.PatchTile(game.cycle.world, game.backdropImage, game.tileSheet,
                                       step.tileX, step.tileY);
            }
            if (game.cycle.player.Score() > ScoreBeforeTheChase && game.cycle.ghostPack)
                game.cycle.ghostPack->Step();
            ++game.tickNumber;
            if (game.settings.trace)
                game.settings.trace->Tick(game.frameNumber, game.tickNumber, game.cycle.world,
                                          game.cycle.ghostPack.get(), game.cycle.player.Score());
        }
        game.cycle.world.KeepViewInWorld();
        if (game.cycle.ghostPack && game.cycle.ghostPack->TouchesPlayer())
            game.cycle.gameState = StateGameOver;
        break;
    }
    case StateHighscores: {
        const InputCode c = game.keyboard.Read(now, 1);
        if (CharacterOf(c) <= LastControlCode) {
            game.cycle.world.ScrollHighscores(now);
            break;
        }
        BeginNameEntry(game);
        break;
    }
    case StateEnterName: {
        // Every character key pressed in this frame, in order; Enter ends the name after
        // the letters typed before it.
        bool enter = CharacterOf(game.keyboard.currentCode) == CharEnter;
        for (const uint8_t c : game.keyboard.typed) {
            if (c == CharEnter) {
                enter = true;
                break;
            }
            EditName(game.playerName, c);
        }
        if (enter ||
            game.namePicker.Handle(game.playerName,
                                   game.keyboard.padPresses |
                                       game.namePicker.Repeats(game.keyboard.padSteering,
                                                               game.keyboard.padPresses, now))) {
            game.cycle.gameState = StatePlaying;
            ResetTimers(game);
        } else {
            // A key held on repeats at the name entry's rate: the limiter hands out the
            // unchanged code again every 250 ms. A changed code is a press (typed above)
            // or a release, which types nothing.
            const bool unchanged = game.keyboard.currentCode == game.keyboard.lastCode;
            const InputCode c = game.keyboard.Read(now, 4);
            if (unchanged && game.keyboard.typed.empty())
                EditName(game.playerName, c);
        }
        break;
    }
    case StateGameOver: {
        const InputCode c = game.keyboard.Read(now, 1);
        if (CharacterOf(c) == CharSpace) {
            game.cycle.gameState = StateHighscores;
            SaveTheScore(game);
            // stderr has the reason; the player sees that the score is gone.
            if (!game.cycle.world.saveError.empty()) {
                game.saveFailed = true;
                game.saveFailedAt = now;
            }
            InitGame(game, game.devices);
        }
        break;
    }
    default:
        break;
    }
}
