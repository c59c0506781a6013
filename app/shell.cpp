// The frame function, the window procedure and the set-up and shut-down of the game.
#include "app/shell.h"

#include <algorithm>
#include <cstdio>
#include <deque>

#include "app/board_session.h"
#include "app/menu.h"
#include "app/text.h"
#include "app/trace.h"
#include "platform/bitmap.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/output_file.h"
#include "platform/keys.h"
#include "platform/screenshots.h"
#include "platform/video.h"
#include "world/ring.h"

namespace {

// More than the shell can take in a second (it takes one message per frame); beyond it
// further messages are dropped rather than letting the queue grow while the game is
// stalled. A quit is always kept.
constexpr size_t MaxQueued = 256;

ShellOptions shellOptions;
InputFrame input;
// The input as the player pressed it, before the controls were applied: the menu and the
// settings screen read keys as keys.
InputFrame rawInput;
struct Message
{
    Event event; // with the player's controls applied
    Event raw;
};
std::deque<Message> messages;
GameState tracedState = StateHighscores;
// Where the mouse points, in frame pixels; (-1, -1) off the frame or not known yet.
int32_t pointerX = -1, pointerY = -1;
ScreenshotWriter screenshots;

bool WriteScreenshot(const std::string& path)
{
    const Surface* frame = screen.ShownFrame();
    if (frame == nullptr)
        return false;
    const std::vector<uint8_t> bytes = EncodeBmp(*frame);
    OutputFile out;
    std::string error;
    return out.Create(path, error) && out.Write(bytes.data(), bytes.size()) && out.Close();
}

// The pointer is shown while the game is in the background or the menu is open, so that
// the menu can be used with the mouse.
void ShowCursorAsNeeded()
{
    if (devices.video != nullptr)
        devices.video->SetCursorVisible(!appActive || menuOpen);
}

void OpenMenu()
{
    menuOpen = true;
    menuChoice = 0; // Resume: a press meaning "go on" goes on
    menuPointed = MenuItemAt(pointerX, pointerY);
    ShowCursorAsNeeded();
}

// `key` or `button` closed it (0: neither).
void CloseMenu(uint8_t key, uint16_t button)
{
    menuOpen = false;
    settingsScreen.open = false;
    settingsScreen.binding = false;
    menuPointed = -1;
    ShowCursorAsNeeded();
    // The key or button that closed the menu is not also a move or a letter in the game.
    keyboard.ForgetPadPresses();
    keyboard.SwallowUntilReleased(key, button);
    // The game stood still while the menu was open: no burst of ticks for that time.
    ResetTimers();
}

// The help page, opened on the highscore list with F1 or the pad's Y; any key, button or
// click closes it, and is then no key in the game. The list stands still meanwhile.
void OpenHelp()
{
    helpOpen = true;
}

void CloseHelp(uint8_t key, uint16_t button)
{
    helpOpen = false;
    keyboard.ForgetPadPresses();
    keyboard.SwallowUntilReleased(key, button);
    ResetTimers();
}

void Choose(const MenuAction& action, uint8_t key, uint16_t button)
{
    switch (action.kind) {
    case MenuAction::None:
        break;
    case MenuAction::Move:
        menuChoice = action.index;
        break;
    case MenuAction::Close:
        CloseMenu(key, button);
        break;
    case MenuAction::Choose:
        if (action.index < 0 || action.index >= MenuItemCount)
            break;
        switch (MenuItems[action.index].item) {
        case MenuItem::Resume:
            CloseMenu(key, button);
            break;
        case MenuItem::Settings:
            settingsScreen.open = true;
            settingsScreen.row = 0;
            settingsScreen.binding = false;
            settingsScreen.notice.clear();
            settingsScreen.pointed = SettingsRowAt(pointerX, pointerY);
            break;
        case MenuItem::Quit:
            running = false;
            break;
        }
        break;
    }
}

// The settings as the screen shows and edits them: the player's, with the controls the
// keys are read with (a replay's own).
PlayerSettings SettingsShown()
{
    PlayerSettings shown = settings.player.current;
    shown.controls = settings.controls;
    return shown;
}

// Uses and keeps what the settings screen changed, each change at once: only what
// differs, so that this run's command-line settings stay out of the file.
void TakeSettingsChange(const PlayerSettings& edited)
{
    const PlayerSettings before = SettingsShown();
    ChangeSettings(settings.player, [&](PlayerSettings& s) {
        for (int i = 0; i < ControlCount; ++i) {
            const Control c = static_cast<Control>(i);
            if (edited.controls[c].keys != before.controls[c].keys)
                s.controls[c].keys = edited.controls[c].keys;
            if (edited.controls[c].pad != before.controls[c].pad)
                s.controls[c].pad = edited.controls[c].pad;
        }
        if (edited.music != before.music)
            s.music = edited.music;
        if (edited.effects != before.effects)
            s.effects = edited.effects;
        if (edited.look != before.look)
            s.look = edited.look;
        if (edited.view != before.view)
            s.view = edited.view;
        if (edited.stillFlashes != before.stillFlashes)
            s.stillFlashes = edited.stillFlashes;
    });
    if (!settings.player.saveError.empty())
        settingsScreen.notice =
            std::string(Text("The settings cannot be kept: ")) + settings.player.saveError;
    if (edited.look != before.look)
        ApplyLook();
    ApplySoundAndMotionSettings();
    // A volume is heard as it changes.
    if (edited.effects != before.effects)
        eatSound.Play();
    if (edited.music != before.music)
        startMusic.Play();
    if (edited.controls != before.controls) {
        settings.controls = edited.controls;
        // This frame's keys were read already: the new ones hold from the next frame.
        if (shellOptions.onControls)
            shellOptions.onControls(frameNumber + 1, settings.controls);
    }
}

void TakeSettingsOutcome(SettingsOutcome outcome, const PlayerSettings& edited)
{
    if (outcome == SettingsOutcome::Changed)
        TakeSettingsChange(edited);
    else if (outcome == SettingsOutcome::Close)
        settingsScreen.open = false; // back to the menu
}

// A key, button or click on the settings screen, as the player pressed it.
void SettingsEvent(const Event& raw)
{
    PlayerSettings edited = SettingsShown();
    SettingsOutcome outcome = SettingsOutcome::None;
    if (raw.type == EventType::KeyDown)
        outcome = SettingsKey(settingsScreen, edited, raw.key);
    else if (raw.type == EventType::PadButtonDown)
        outcome = SettingsPadButton(settingsScreen, edited, raw.button);
    else if (raw.type == EventType::MouseButtonDown)
        outcome = SettingsClick(settingsScreen, edited, raw.x, raw.y);
    TakeSettingsOutcome(outcome, edited);
}

// A recording's lines say which controls hold from this frame on.
void TakeControlLines(const std::vector<std::string>& lines)
{
    if (lines.empty())
        return;
    std::string error;
    if (!ControlsFromLines(lines, settings.controls, error))
        std::fprintf(stderr,
                     "vokra: frame %lld: the controls cannot be read (%s); they stay "
                     "as they were\n",
                     static_cast<long long>(frameNumber), error.c_str());
}

void ReadInput()
{
    if (devices.input == nullptr) {
        rawInput = InputFrame{};
        rawInput.keysReadable = false;
    } else {
        rawInput.controlLines.clear();
        devices.input->Read(rawInput);
    }
    TakeControlLines(rawInput.controlLines);
    input = rawInput;
    // A player who steers with letters still types them into a name.
    ApplyControls(settings.controls, gameState == StateEnterName, input);
    for (size_t i = 0; i < input.events.size(); ++i) {
        const Event& e = input.events[i];
        if (e.type == EventType::MouseMove) {
            // Where the pointer is, not a message: it never delays a key.
            pointerX = e.x;
            pointerY = e.y;
            if (menuOpen && settingsScreen.open) {
                settingsScreen.pointed = SettingsRowAt(pointerX, pointerY);
                continue;
            }
            menuPointed = menuOpen ? MenuItemAt(pointerX, pointerY) : -1;
            if (menuPointed >= 0)
                menuChoice = menuPointed;
        } else if (messages.size() < MaxQueued || e.type == EventType::Quit) {
            messages.push_back(Message{e, rawInput.events[i]});
        }
    }
    // Keys tapped to work the menu or the settings screen are not also kept for the game
    // to find once the menu closes (keys held then still count).
    if (menuOpen) {
        std::fill(std::begin(input.keysPressed), std::end(input.keysPressed), uint8_t{0});
        input.pad.pressed = 0;
    }
    keyboard.Feed(input);
}

// Follows the game over and the entry of its score; `before` is the state the frame
// started in.
void NoteGameEnd(GameState before)
{
    if (gameState == StateGameOver) {
        if (shellOptions.games != nullptr)
            shellOptions.games->push_back(FinishedGame{playerName, player.Score(), false});
        if (shellOptions.onGameOver)
            shellOptions.onGameOver();
    } else if (before == StateGameOver && shellOptions.games != nullptr &&
               !shellOptions.games->empty()) {
        shellOptions.games->back().entered = true;
    }
}

} // namespace

void ActivateApp(bool active)
{
    appActive = active;
    ShowCursorAsNeeded();
    if (!active)
        return;
    // Surfaces in plain memory are never lost; the pictures are loaded anew all the same
    // where the map view has used the backdrop's surface as its scroll cache (it keeps an
    // origin for it then). Before the game has loaded them there is nothing to load anew,
    // and at the start, just loaded, nothing to load again.
    if ((backdropImage.surface != nullptr || tileSheet.surface != nullptr) && mapView.Cached())
        LoadPictures();
    if (tileSheet.surface != nullptr)
        RepointSheetUsers();
    else
        BuildGlyphTable(glyphs, tileSheet);
    uiFonts.Build(glyphs);
    mapView.Invalidate();
    ResetTimers();
}

void HandleEvent(const Event& event)
{
    HandleEvent(event, event);
}

void HandleEvent(const Event& event, const Event& raw)
{
    // The settings screen takes the keys, buttons and clicks as they were pressed.
    if (menuOpen && settingsScreen.open &&
        (raw.type == EventType::KeyDown || raw.type == EventType::PadButtonDown ||
         raw.type == EventType::MouseButtonDown)) {
        SettingsEvent(raw);
        return;
    }
    switch (event.type) {
    case EventType::Activate:
        ActivateApp(true);
        break;
    case EventType::Deactivate:
        ActivateApp(false);
        break;
    case EventType::ToggleFullscreen:
        if (devices.video != nullptr)
            devices.video->ToggleFullscreen();
        break;
    case EventType::KeyDown:
        if (event.key == key::F12) {
            // What the player sees: the frame presented last.
            if (const Surface* shown = screen.ShownFrame()) {
                screenshots.Save(*shown, CalendarSeconds());
                screenshotSaved = true;
                screenshotSavedAt = ClockMs();
            }
        } else if (helpOpen) {
            CloseHelp(event.key, 0);
        } else if (menuOpen) {
            // The menu is worked with its own keys (arrows, Enter, Escape, the letters)
            // whatever the controls are bound to, and with the player's menu key.
            MenuAction action = MenuKey(raw.key, menuChoice);
            if (action.kind == MenuAction::None && event.key != raw.key)
                action = MenuKey(event.key, menuChoice);
            Choose(action, event.key, 0);
        } else if (event.key == key::Escape) {
            running = false;
        } else if (event.key == key::F10) {
            OpenMenu();
        } else if (event.key == key::F1 && gameState == StateHighscores) {
            OpenHelp();
        }
        break;
    case EventType::PadButtonDown:
        if (helpOpen) {
            CloseHelp(0, event.button);
        } else if (menuOpen) {
            MenuAction action = MenuPadButton(raw.button, menuChoice);
            if (action.kind == MenuAction::None && event.button != raw.button)
                action = MenuPadButton(event.button, menuChoice);
            Choose(action, 0, event.button);
        } else if (event.button == PadBack) {
            OpenMenu();
        } else if (event.button == PadY && gameState == StateHighscores) {
            OpenHelp();
        }
        break;
    case EventType::MouseButtonDown:
        if (helpOpen)
            CloseHelp(0, 0);
        else if (menuOpen)
            Choose(MenuClick(event.x, event.y), 0, 0);
        break;
    case EventType::MouseMove:
        break;
    case EventType::Quit:
        running = false;
        break;
    }
}

bool StartGame(const Devices& on, const ShellOptions& options)
{
    devices = on;
    shellOptions = options;
    messages.clear();
    pointerX = pointerY = -1;
    menuPointed = -1;
    menuChoice = 0;
    helpOpen = false;
    InitGame(devices);
    if (!screen.backBuffer && !settings.rulesOnly) {
        std::fprintf(stderr, "vokra: cannot open the display\n");
        devices = Devices{};
        return false;
    }
    gameState = StateHighscores;
    if (options.startInNameEntry) {
        BeginNameEntry();
        playerName = options.startName;
        keyboard.currentCode = options.startSteering & DirMask;
    }
    tracedState = gameState;
    running = true;
    if (shellOptions.onControls)
        shellOptions.onControls(frameNumber, settings.controls);
    return true;
}

bool RunFrame()
{
    ReadInput();
    if (!messages.empty()) {
        const Message message = messages.front();
        messages.pop_front();
        if (message.event.type == EventType::Quit)
            return false; // the window was closed: no further frame
        // The board's question takes Y and N (pad A and B), which the game-over screen
        // itself has no use for; the keyboard still sees them as it always did.
        if (shellOptions.board != nullptr && !menuOpen)
            shellOptions.board->HandleEvent(message.raw, gameState);
        HandleEvent(message.event, message.raw);
    }
    if (!menuOpen && !helpOpen)
        UpdateFrame();
    if (gameState != tracedState) {
        const GameState before = tracedState;
        tracedState = gameState;
        if (settings.trace)
            settings.trace->State(frameNumber, gameState);
        NoteGameEnd(before);
        if (shellOptions.onStateChange)
            shellOptions.onStateChange(before, gameState);
    }
    if (shellOptions.board != nullptr)
        shellOptions.board->Pump(gameState);
    if (!settings.rulesOnly)
        RenderFrame();
    ++frameNumber;
    if (shellOptions.maxFrames >= 0 && frameNumber >= shellOptions.maxFrames)
        return false;
    return running;
}

bool FrameStandsStill()
{
    if (!messages.empty() || screen.LastFrameChanged() || menuOpen)
        return false;
    // An answer from the board changes the game-over band.
    if (shellOptions.board != nullptr && shellOptions.board->Client().Busy())
        return false;
    // Only Space (held for the repeat) leaves the game-over picture without a new key;
    // paused play changes nothing at all.
    if (gameState == StateGameOver)
        return CharacterOf(keyboard.currentCode) != CharSpace;
    return gameState == StatePlaying && !appActive;
}

std::string BoardLineShown()
{
    return shellOptions.board != nullptr ? shellOptions.board->Line(gameState) : "";
}

const BoardSession* BoardShown()
{
    return shellOptions.board;
}

int EndGame()
{
    int status = 0;
    if (!shellOptions.screenshot.empty() && !WriteScreenshot(shellOptions.screenshot)) {
        std::fprintf(stderr, "vokra: cannot write the screenshot %s\n",
                     shellOptions.screenshot.c_str());
        status = 1;
    }

    screenshots.Finish();
    // Shut down in the reverse order of construction; the display goes last.
    ghostPack.reset();
    startMusic.Destroy();
    eatSound.Destroy();
    tileAnimator.Destroy();
    screen.Destroy();
    messages.clear();
    devices = Devices{};
    return status;
}
