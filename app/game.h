// The Game, which holds all a run keeps, and the three operations the window shell drives the
// game with: InitGame sets up a game cycle, UpdateFrame runs the rules of the current
// state with the fixed 20 ms tick, RenderFrame draws the state and presents it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/font.h"
#include "gfx/map_view.h"
#include "gfx/screen_device.h"
#include "gfx/sprite.h"
#include "app/name_picker.h"
#include "app/settings_keeper.h"
#include "app/settings_screen.h"
#include "app/prompts.h"
#include "app/ui_text.h"
#include "input/keyboard.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/screenshots.h"
#include "sound/sound_clip.h"
#include "world/ghosts.h"
#include "world/player.h"
#include "gfx/tile_animator.h"
#include "world/world.h"

class Video;
class InputSource;
class Trace;

// The numbers are the trace's and the page's (vokra_game_state).
enum GameState : int32_t
{
    StateHighscores = 0,
    StateEnterName = 1,
    StatePlaying = 2,
    StateGameOver = 3,
};

// The devices the game and its shell run on: the display, and the source of the keys,
// the pad and the window's messages. Not owned.
struct Devices
{
    Video* video = nullptr;
    InputSource* input = nullptr;
};

// Settings from the command line that the rules need.
struct GameSettings
{
    std::optional<uint32_t> seed; // every game cycle seeds with this instead of the time
    std::string dataFile;         // --data; empty: FindDataLocation decides
    std::string levelFile;        // --level: read in place of a damaged --data file
    Trace* trace = nullptr;       // --trace: state changes and every tick
    // --verify: the rules alone; no display, pictures, font or sounds are set up and
    // nothing is drawn.
    bool rulesOnly = false;
    // The player's settings (settings.ini, with the command line's over them).
    SettingsKeeper player;
    // The keys are read with these: the player's own in play, a recording's in a replay,
    // the defaults for a key script that names none.
    ControlMap controls = DefaultControls();
    bool onPage = false; // in a browser page: no Escape, and prompts say so
};

constexpr int32_t GhostCount = 40;
constexpr uint32_t TickMs = 20;

// A game as it ended: the name and score at game over, and whether Space then entered
// it into the highscore table (a run can end on the game-over screen).
struct FinishedGame
{
    std::string name;
    int32_t score = 0;
    bool entered = false;
};

class BoardSession;

// Which frames are drawn: every one (a window, a benchmark of the drawing, a test that
// reads the buffer), or only those whose picture something reads (a headless run): the
// frame shown last when the next frame saves it (F12) or ends on a closed window, and
// at the exit the frame a screenshot keeps.
enum class FrameDrawing
{
    Every,
    OnlyRead,
};

struct ShellOptions
{
    int64_t maxFrames = -1; // end after this many frames; -1 runs until quit
    std::string screenshot; // write the last presented frame here at exit
    FrameDrawing drawing = FrameDrawing::Every;
    // When given, every game is added here as it ends, and this is called at every game
    // over (a recording is flushed then).
    std::vector<FinishedGame>* games = nullptr;
    std::function<void()> onGameOver;
    // Called in every frame in which the game's state changed, after its rules ran.
    std::function<void(GameState from, GameState to)> onStateChange;
    // A recording of one game alone: the game starts in the name entry under this name,
    // with this steering held over (the input code's direction bits), as in the frame
    // that started the recorded game.
    bool startInNameEntry = false;
    std::string startName;
    int32_t startSteering = 0;
    // Called with the first frame the controls hold from: at the start and whenever the
    // settings screen changes them (a recording writes them down).
    std::function<void(int64_t frame, const ControlMap& controls)> onControls;
    // The world board, when one is set: it sees the window's messages (its question's
    // answer) and is pumped once a frame. Not owned.
    BoardSession* board = nullptr;
};

// A window message as the shell queued it.
struct QueuedMessage
{
    Event event; // with the player's controls applied
    Event raw;
};

// What the window shell (app/shell.cpp) keeps from frame to frame.
struct ShellState
{
    ShellOptions options;
    InputFrame input;
    // The input as the player pressed it, before the controls were applied: the menu and
    // the settings screen read keys as keys.
    InputFrame rawInput;
    std::deque<QueuedMessage> messages;
    GameState tracedState = StateHighscores;
    // Where the mouse points, in frame pixels; (-1, -1) off the frame or not known yet.
    int32_t pointerX = -1, pointerY = -1;
    ScreenshotWriter screenshots;
};

// What one game cycle needs (the highscore list, the name entry, the game and its game
// over): made anew, as a fresh value, whenever a cycle begins (InitGame), so that nothing
// of the last game's rules is carried into the next by chance. What a cycle carries over
// on purpose is kept in Game.
struct GameCycle
{
    World world; // the map and the table, read anew from the data file
    Player player;
    std::unique_ptr<GhostPack> ghostPack; // made at the name entry; it points at `world`
    GameState gameState = StateHighscores;
};

// What the frames drawn so far showed, which only the drawing (app/render_frame.cpp)
// reads: the next frame redraws what differs from it.
struct FrameMemory;

// Everything a run of the game keeps: made by the entry point, handed to every frame,
// gone with it. A test or a replay that makes a fresh one starts from nothing the last
// one left. The members are constructed in this order and destroyed in reverse; the
// display goes last.
struct Game
{
    Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    ~Game();

    Clock clock; // the tick count and the calendar the game reads, real or virtual
    ScreenDevice screen;
    GameCycle cycle; // the world, the player, the ghosts and the state of this game cycle
    TileAnimator tileAnimator;
    Keyboard keyboard;
    NamePicker namePicker;
    // The sound output (silent unless the entry point sets another with SetAudio), before
    // the clips on it so that it outlives them.
    std::unique_ptr<Audio> audio = CreateSilentAudio();
    SoundClip eatSound;
    SoundClip startMusic;
    MapView mapView; // the scroll cache over the backdrop's surface

    Sprite tileSheet;
    Sprite sidebarImage;
    Sprite backdropImage;
    Sprite gameOverImage;
    GlyphTable glyphs;
    UiFonts uiFonts; // the font for prompts and notices, full size and small
    // The name outlives its cycle: the next name entry starts from the last game's name.
    std::string playerName;
    bool appActive = false;
    bool running = false;
    uint32_t tickBase = 0;
    Devices devices;
    GameSettings settings;
    bool menuOpen = false;
    bool helpOpen = false;          // the help page is shown over the highscore list
    int32_t menuChoice = 0;         // the open menu's chosen item (an index of MenuItems)
    int32_t menuPointed = -1;       // the menu item under the mouse; -1 none
    SettingsScreen settingsScreen;  // the menu's settings screen, open in its place
    int64_t frameNumber = 0;        // 0-based, counted by the window shell
    int64_t tickNumber = 0;         // game ticks since the program started
    int32_t enteredPlace = -1;      // the list's row (0-based) of the game just entered; -1 none
    bool screenshotSaved = false;   // F12 saved a screenshot ...
    uint32_t screenshotSavedAt = 0; // ... at this tick count
    bool saveFailed = false;        // the last save of a score failed ...
    uint32_t saveFailedAt = 0;      // ... at this tick count
    ShellState shell;
    std::unique_ptr<FrameMemory> drawn; // made by the first frame drawn
    // This cycle's pictures are not loaded yet: the first frame drawn loads them.
    bool picturesDue = false;
    uint64_t pictureLoads = 0; // how often the pictures were loaded: the drawing sees new ones
};

bool InitGame(Game& game, const Devices& devices);
// Leaves the highscore list for the name entry: the level anew and a new pack of ghosts.
void BeginNameEntry(Game& game);
// The four pictures from the executable, each replacing the one loaded before.
void LoadPictures(Game& game);
// The pictures of the cycle and the font made from them, where they are due.
void LoadDuePictures(Game& game);
void ResetTimers(Game& game);
// Replaces the sound output; the clips on the old one are let go first (InitGame loads
// them again on the new one).
void SetAudio(Game& game, std::unique_ptr<Audio> audio);
// The player's volumes and flashes as they are set now (the settings screen calls these
// at every change, InitGame at every cycle) ...
void ApplySoundAndMotionSettings(Game& game);
// ... and the look: the pictures loaded anew in it.
void ApplyLook(Game& game);
// The line the highscore list shows for a few seconds after a save failed; else empty.
std::string SaveNotice(const Game& game);
// "Screenshot saved" for two seconds after F12; else empty.
std::string ScreenshotNotice(const Game& game);
// The game-over screen's line: the score and its place in the table, or what it needed.
std::string RankLine(const Game& game);
void UpdateFrame(Game& game);
void RenderFrame(Game& game);
// Leaves a frame nobody reads undrawn: what the drawing follows from frame to frame (the
// start cue) follows it all the same, and the next frame drawn is drawn whole, so that it
// shows what drawing every frame would have shown.
void SkipFrame(Game& game);
// Whether the last frame finished was left undrawn.
bool LastFrameSkipped(const Game& game);
// What the prompts are made for: the platform and whether a pad is plugged in.
PromptPlatform Prompting(const Game& game);
// Points the font's glyphs at the tile sheet's current surface; the eater's picture starts
// from cell 0 again, as it always has after the pictures were loaded anew.
void RepointSheetUsers(Game& game);
