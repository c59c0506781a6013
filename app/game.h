// The game's long-lived objects and the three operations the window shell drives the
// game with: InitGame sets up a game cycle, UpdateFrame runs the rules of the current
// state with the fixed 20 ms tick, RenderFrame draws the state and presents it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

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
#include "sound/sound_clip.h"
#include "world/ghosts.h"
#include "world/player.h"
#include "world/tile_animator.h"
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

// Constructed in this order and destroyed in reverse; the display goes last.
extern ScreenDevice screen;
extern World world;
extern TileAnimator tileAnimator;
extern Keyboard keyboard;
extern NamePicker namePicker;
extern SoundClip eatSound;
extern SoundClip startMusic;
extern MapView mapView; // the scroll cache over the backdrop's surface

extern Player player;
extern Sprite tileSheet;
extern Sprite sidebarImage;
extern Sprite backdropImage;
extern Sprite gameOverImage;
extern GlyphTable glyphs;
extern UiFonts uiFonts; // the font for prompts and notices, full size and small
extern std::unique_ptr<GhostPack> ghostPack;
extern std::string playerName;
extern GameState gameState;
extern bool appActive;
extern bool running;
extern uint32_t tickBase;
extern Devices devices;
extern GameSettings settings;
extern bool menuOpen;
extern int32_t menuChoice;            // the open menu's chosen item (an index of MenuItems)
extern int32_t menuPointed;           // the menu item under the mouse; -1 none
extern SettingsScreen settingsScreen; // the menu's settings screen, open in its place
extern int64_t frameNumber;           // 0-based, counted by the window shell
extern int64_t tickNumber;            // game ticks since the program started
extern bool saveFailed;               // the last save of a score failed ...
extern uint32_t saveFailedAt;         // ... at this tick count
extern bool helpOpen;                 // the help page is shown over the highscore list
extern int32_t enteredPlace;          // the list's row (0-based) of the game just entered; -1 none
extern bool screenshotSaved;          // F12 saved a screenshot ...
extern uint32_t screenshotSavedAt;    // ... at this tick count

bool InitGame(const Devices& devices);
// Leaves the highscore list for the name entry: the level anew and a new pack of ghosts.
void BeginNameEntry();
// The four pictures from the executable, each replacing the one loaded before.
void LoadPictures();
void ResetTimers();
// The player's volumes and flashes as they are set now (the settings screen calls these
// at every change, InitGame at every cycle) ...
void ApplySoundAndMotionSettings();
// ... and the look: the pictures loaded anew in it.
void ApplyLook();
// The line the highscore list shows for a few seconds after a save failed; else empty.
std::string SaveNotice();
// "Screenshot saved" for two seconds after F12; else empty.
std::string ScreenshotNotice();
// The game-over screen's line: the score and its place in the table, or what it needed.
std::string RankLine();
void UpdateFrame();
void RenderFrame();
// What the prompts are made for: the platform and whether a pad is plugged in.
PromptPlatform Prompting();
// Points every user of the tile sheet at its current surface.
void RepointSheetUsers();
