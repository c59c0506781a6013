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

// Order of construction matters: the display is destroyed last.
ScreenDevice screen;
World world;
TileAnimator tileAnimator;
Keyboard keyboard;
NamePicker namePicker;
SoundClip eatSound;
SoundClip startMusic;
MapView mapView;

Player player;
Sprite tileSheet;
Sprite sidebarImage;
Sprite backdropImage;
Sprite gameOverImage;
GlyphTable glyphs;
UiFonts uiFonts;
std::unique_ptr<GhostPack> ghostPack;
std::string playerName;
GameState gameState = StateHighscores;
bool appActive = false;
bool running = false;
uint32_t tickBase = 0;
Devices devices;
GameSettings settings;
bool menuOpen = false;
bool helpOpen = false;
int32_t menuChoice = 0;
int32_t menuPointed = -1;
SettingsScreen settingsScreen;
int64_t frameNumber = 0;
int64_t tickNumber = 0;
int32_t enteredPlace = -1;
bool screenshotSaved = false;
uint32_t screenshotSavedAt = 0;
bool saveFailed = false;
uint32_t saveFailedAt = 0;

namespace {

constexpr int32_t PlayerFramesPerRow = 7; // the mouth's pictures per heading
// The ghosts stand still until the score is higher than this: a start without a chase.
constexpr int32_t ScoreBeforeTheChase = 10;

// The rules' messages, on stderr as they came.
void PrintRulesMessages()
{
    for (const std::string& m : world.messages)
        std::fprintf(stderr, "vokra: %s\n", m.c_str());
    world.messages.clear();
}

void LoadWorld()
{
    const DataLocation where = FindDataLocation(settings.dataFile, settings.levelFile);
    world.createFolderOnSave = where.perUser;
    world.fallbackLevel = where.level;
    world.saveRefused = where.tableIsLevel ? where.file + " is the installed level, not a table "
                                                          "of yours; set XDG_DATA_HOME elsewhere"
                                           : "";
    const std::string read = where.tableIsLevel ? where.level : FileToRead(where);
    const bool placed = read != where.file ? world.LoadLevel(read, where.file, 200, 200)
                                           : world.Load(where.file, 200, 200);
    PrintRulesMessages();
    mapView.Invalidate(); // the cache shows the map as it was before
    if (!placed)
        std::fprintf(stderr, "vokra: the map has no floor tile to start on\n");
}

// Long enough for any other game's save, short enough that a game over never seems to hang.
constexpr uint32_t SaveLockWaitMs = 5000;

// The table is read again and the score entered and saved under one lock, so that a game
// saving into the same table meanwhile is neither overwritten nor overwrites this one.
void SaveTheScore()
{
    const DataLocation where = FindDataLocation(settings.dataFile, settings.levelFile);
    SaveLock lock;
    std::string lockError;
    const bool locked = lock.Take(where.file, where.perUser, SaveLockWaitMs, lockError);
    LoadWorld();
    world.saveError.clear();
    if (!locked) {
        world.saveRefused = lockError;
    } else if (world.dataFileUnreadable) {
        // Judged against a table that could not be read, the score could be wrongly
        // placed, or wrongly kept out: nothing is entered, and the player is told.
        world.saveError = "the table " + where.file + " could not be read again at the game over";
        std::fprintf(stderr, "vokra: cannot save the highscores: %s\n", world.saveError.c_str());
        return;
    }
    const int32_t place = world.PlaceFor(player.Score());
    world.InsertHighscore(player.Score(), playerName);
    PrintRulesMessages();
    // The list shows the new entry highlighted, as long as it was saved (the list is read
    // again from the file).
    enteredPlace = place < HighscoreCount && world.saveError.empty() ? place : -1;
}

// Without free floor there is no pack (Create says why) and the game plays without ghosts.
void StartNewPack()
{
    ghostPack = GhostPack::Create(GhostCount, screen.backBuffer.get(), tileSheet.surface, &world);
    PrintRulesMessages();
}

// The set-up of a game cycle without anything that is only seen or heard: what is left
// draws from the random generator and reads the data file exactly as InitGame does.
void InitRules()
{
    SeedRandom(settings.seed ? *settings.seed : static_cast<uint32_t>(CalendarSeconds()));
    player.Init(PlayerFramesPerRow, 0);
    LoadWorld();
}

} // namespace

bool InitGame(const Devices& on)
{
    if (settings.rulesOnly) {
        InitRules();
        return true;
    }
    screen.CreateFullScreen(on.video, 800, 600);
    SeedRandom(settings.seed ? *settings.seed : static_cast<uint32_t>(CalendarSeconds()));
    LoadPictures();
    player.Init(PlayerFramesPerRow, 0);
    BuildGlyphTable(glyphs, tileSheet);
    uiFonts.Build(glyphs);
    // The previous game's pack is only drawn again after a new one replaced it, but it
    // must not keep pointing at the tile sheet that was just released.
    if (ghostPack)
        ghostPack->SetSheetSurface(tileSheet.surface);
    LoadWorld();
    tileAnimator.Init(5);
    DefineGameAnimations(tileAnimator);
    eatSound.LoadWave(ResEatSound);
    startMusic.LoadWave(ResStartMusic);
    ApplySoundAndMotionSettings();
    startMusic.Play();
    return true;
}

void BeginNameEntry()
{
    gameState = StateEnterName;
    enteredPlace = -1; // the last game's row is highlighted until the next game
    namePicker.Reset();
    LoadWorld();
    StartNewPack();
}

void LoadPictures()
{
    screen.DrawLayer(); // it points into the pictures about to be replaced
    sidebarImage.LoadImage(screen, ResSidebar, 200, 600);
    tileSheet.LoadImage(screen, ResTileSheet, 600, 600);
    if (settings.player.current.look == Look::ColourBlind && tileSheet.surface != nullptr &&
        tileSheet.surface->surface)
        ApplyColourBlindLook(*tileSheet.surface->surface);
    backdropImage.LoadImage(screen, ResBackdrop, 800, 600);
    gameOverImage.LoadImage(screen, ResGameOver, 600, 70);
}

void ApplySoundAndMotionSettings()
{
    eatSound.SetVolume(settings.player.current.effects);
    startMusic.SetVolume(settings.player.current.music);
    StillFlashingAnimations(tileAnimator, settings.player.current.stillFlashes);
}

void ApplyLook()
{
    if (tileSheet.surface == nullptr)
        return; // the first InitGame loads the pictures in the look
    LoadPictures();
    RepointSheetUsers();
    mapView.Invalidate();
}

void ResetTimers()
{
    tickBase = ClockMs();
}

std::string SaveNotice()
{
    constexpr uint32_t ShownMs = 5000;
    if (saveFailed && ElapsedUnsigned(ClockMs(), saveFailedAt) < ShownMs)
        return Text("Your score could not be saved");
    return "";
}

std::string ScreenshotNotice()
{
    constexpr uint32_t ShownMs = 2000;
    if (screenshotSaved && ElapsedUnsigned(ClockMs(), screenshotSavedAt) < ShownMs)
        return Text("Screenshot saved");
    return "";
}

std::string RankLine()
{
    const int32_t score = player.Score();
    const int32_t place = world.PlaceFor(score);
    char line[160];
    if (place < HighscoreCount)
        std::snprintf(line, sizeof line, Text("%d points — rank %d of 100"), score, place + 1);
    else
        std::snprintf(line, sizeof line, Text("%d points — the table starts at %d"), score,
                      world.highscores[HighscoreCount - 1].score + 1);
    return line;
}

void RepointSheetUsers()
{
    player.Init(PlayerFramesPerRow, player.Score());
    BuildGlyphTable(glyphs, tileSheet);
    uiFonts.Build(glyphs);
    if (ghostPack)
        ghostPack->SetSheetSurface(tileSheet.surface);
}

PromptPlatform Prompting()
{
    PromptPlatform on;
    on.escapeQuits = !settings.onPage;
    on.pad = keyboard.padConnected;
    on.controls = settings.controls;
    return on;
}

void UpdateFrame()
{
    const uint32_t now = ClockMs();
    // During name entry the pad's buttons work the name picker instead of typing.
    keyboard.Poll(gameState != StateEnterName);

    switch (gameState) {
    case StatePlaying: {
        if (!appActive)
            return;
        tileAnimator.Update(now);
        player.Animate(now);
        while (ElapsedUnsigned(now, tickBase) >= TickMs) {
            tickBase += TickMs;
            const InputCode code = keyboard.currentCode;
            world.MovePlayer(code);
            const PlayerStep step = player.Update(world, code);
            if (step.ate) {
                eatSound.Play();
                // The next frame shows the eaten tile from the scroll cache without a redraw.
                mapView.PatchTile(world, backdropImage, tileSheet, step.tileX, step.tileY);
            }
            if (player.Score() > ScoreBeforeTheChase && ghostPack)
                ghostPack->Step();
            ++tickNumber;
            if (settings.trace)
                settings.trace->Tick(frameNumber, tickNumber, world, ghostPack.get(),
                                     player.Score());
        }
        world.KeepViewInWorld();
        if (ghostPack && ghostPack->TouchesPlayer())
            gameState = StateGameOver;
        break;
    }
    case StateHighscores: {
        const InputCode c = keyboard.Read(now, 1);
        if (CharacterOf(c) <= LastControlCode) {
            world.ScrollHighscores(now);
            break;
        }
        BeginNameEntry();
        break;
    }
    case StateEnterName: {
        // Every character key pressed in this frame, in order; Enter ends the name after
        // the letters typed before it.
        bool enter = CharacterOf(keyboard.currentCode) == CharEnter;
        for (const uint8_t c : keyboard.typed) {
            if (c == CharEnter) {
                enter = true;
                break;
            }
            EditName(playerName, c);
        }
        if (enter ||
            namePicker.Handle(playerName,
                              keyboard.padPresses | namePicker.Repeats(keyboard.padSteering,
                                                                       keyboard.padPresses, now))) {
            gameState = StatePlaying;
            ResetTimers();
        } else {
            // A key held on repeats at the name entry's rate: the limiter hands out the
            // unchanged code again every 250 ms. A changed code is a press (typed above)
            // or a release, which types nothing.
            const bool unchanged = keyboard.currentCode == keyboard.lastCode;
            const InputCode c = keyboard.Read(now, 4);
            if (unchanged && keyboard.typed.empty())
                EditName(playerName, c);
        }
        break;
    }
    case StateGameOver: {
        const InputCode c = keyboard.Read(now, 1);
        if (CharacterOf(c) == CharSpace) {
            gameState = StateHighscores;
            SaveTheScore();
            // stderr has the reason; the player sees that the score is gone.
            if (!world.saveError.empty()) {
                saveFailed = true;
                saveFailedAt = now;
            }
            player.score = 0;
            InitGame(devices);
        }
        break;
    }
    default:
        break;
    }
}
