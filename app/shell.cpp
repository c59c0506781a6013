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

bool WriteScreenshot(Game& game, const std::string& path)
{
    const Surface* frame = game.screen.ShownFrame();
    if (frame == nullptr)
        return false;
    const std::vector<uint8_t> bytes = EncodeBmp(*frame);
    OutputFile out;
    std::string error;
    return out.Create(path, error) && out.Write(bytes.data(), bytes.size()) && out.Close();
}

// The pointer is shown while the game is in the background or the menu is open, so that
// the menu can be used with the mouse.
void ShowCursorAsNeeded(Game& game)
{
    if (game.devices.video != nullptr)
        game.devices.video->SetCursorVisible(!game.appActive || game.menuOpen);
}

void OpenMenu(Game& game)
{
    game.menuOpen = true;
    game.menuChoice = 0; // Resume: a press meaning "go on" goes on
    game.menuPointed = MenuItemAt(game.shell.pointerX, game.shell.pointerY);
    ShowCursorAsNeeded(game);
}

// `key` or `button` closed it (0: neither).
void CloseMenu(Game& game, uint8_t key, uint16_t button)
{
    game.menuOpen = false;
    game.settingsScreen.open = false;
    game.settingsScreen.binding = false;
    game.menuPointed = -1;
    ShowCursorAsNeeded(game);
    // The key or button that closed the menu is not also a move or a letter in the game.
    game.keyboard.ForgetPadPresses();
    game.keyboard.SwallowUntilReleased(key, button);
    // The game stood still while the menu was open: no burst of ticks for that time.
    ResetTimers(game);
}

// The help page, opened on the highscore list with F1 or the pad's Y; any key, button or
// click closes it, and is then no key in the game. The list stands still meanwhile.
void OpenHelp(Game& game)
{
    game.helpOpen = true;
}

void CloseHelp(Game& game, uint8_t key, uint16_t button)
{
    game.helpOpen = false;
    game.keyboard.ForgetPadPresses();
    game.keyboard.SwallowUntilReleased(key, button);
    ResetTimers(game);
}

void Choose(Game& game, const MenuAction& action, uint8_t key, uint16_t button)
{
    switch (action.kind) {
    case MenuAction::None:
        break;
    case MenuAction::Move:
        game.menuChoice = action.index;
        break;
    case MenuAction::Close:
        CloseMenu(game, key, button);
        break;
    case MenuAction::Choose:
        if (action.index < 0 || action.index >= MenuItemCount)
            break;
        switch (MenuItems[action.index].item) {
        case MenuItem::Resume:
            CloseMenu(game, key, button);
            break;
        case MenuItem::Settings:
            game.settingsScreen.open = true;
            game.settingsScreen.row = 0;
            game.settingsScreen.binding = false;
            game.settingsScreen.notice.clear();
            game.settingsScreen.pointed = SettingsRowAt(game.shell.pointerX, game.shell.pointerY);
            break;
        case MenuItem::Quit:
            game.running = false;
            break;
        }
        break;
    }
}

// The settings as the screen shows and edits them: the player's, with the controls the
// keys are read with (a replay's own).
PlayerSettings SettingsShown(Game& game)
{
    PlayerSettings shown = game.settings.player.current;
    shown.controls = game.settings.controls;
    return shown;
}

// Uses and keeps what the settings screen changed, each change at once: only what
// differs, so that this run's command-line settings stay out of the file.
void TakeSettingsChange(Game& game, const PlayerSettings& edited)
{
    const PlayerSettings before = SettingsShown(game);
    ChangeSettings(game.settings.player, [&](PlayerSettings& s) {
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
    if (!game.settings.player.saveError.empty())
        game.settingsScreen.notice =
            std::string(Text("The settings cannot be kept: ")) + game.settings.player.saveError;
    if (edited.look != before.look)
        ApplyLook(game);
    ApplySoundAndMotionSettings(game);
    // A volume is heard as it changes.
    if (edited.effects != before.effects)
        game.eatSound.Play();
    if (edited.music != before.music)
        game.startMusic.Play();
    if (edited.controls != before.controls) {
        game.settings.controls = edited.controls;
        // This frame's keys were read already: the new ones hold from the next frame.
        if (game.shell.options.onControls)
            game.shell.options.onControls(game.frameNumber + 1, game.settings.controls);
    }
}

void TakeSettingsOutcome(Game& game, SettingsOutcome outcome, const PlayerSettings& edited)
{
    if (outcome == SettingsOutcome::Changed)
        TakeSettingsChange(game, edited);
    else if (outcome == SettingsOutcome::Close)
        game.settingsScreen.open = false; // back to the menu
}

// A key, button or click on the settings screen, as the player pressed it.
void SettingsEvent(Game& game, const Event& raw)
{
    PlayerSettings edited = SettingsShown(game);
    SettingsOutcome outcome = SettingsOutcome::None;
    if (raw.type == EventType::KeyDown)
        outcome = SettingsKey(game.settingsScreen, edited, raw.key);
    else if (raw.type == EventType::PadButtonDown)
        outcome = SettingsPadButton(game.settingsScreen, edited, raw.button);
    else if (raw.type == EventType::MouseButtonDown)
        outcome = SettingsClick(game.settingsScreen, edited, raw.x, raw.y);
    TakeSettingsOutcome(game, outcome, edited);
}

// A recording's lines say which controls hold from this frame on.
void TakeControlLines(Game& game, const std::vector<std::string>& lines)
{
    if (lines.empty())
        return;
    std::string error;
    if (!ControlsFromLines(lines, game.settings.controls, error))
        std::fprintf(stderr,
                     "vokra: frame %lld: the controls cannot be read (%s); they stay "
                     "as they were\n",
                     static_cast<long long>(game.frameNumber), error.c_str());
}

void ReadInput(Game& game)
{
    if (game.devices.input == nullptr) {
        game.shell.rawInput = InputFrame{};
        game.shell.rawInput.keysReadable = false;
    } else {
        game.shell.rawInput.controlLines.clear();
        game.devices.input->Read(game.shell.rawInput);
    }
    TakeControlLines(game, game.shell.rawInput.controlLines);
    game.shell.input = game.shell.rawInput;
    // A player who steers with letters still types them into a name.
    ApplyControls(game.settings.controls, game.cycle.gameState == StateEnterName, game.shell.input);
    for (size_t i = 0; i < game.shell.input.events.size(); ++i) {
        const Event& e = game.shell.input.events[i];
        if (e.type == EventType::MouseMove) {
            // Where the pointer is, not a message: it never delays a key.
            game.shell.pointerX = e.x;
            game.shell.pointerY = e.y;
            if (game.menuOpen && game.settingsScreen.open) {
                game.settingsScreen.pointed =
                    SettingsRowAt(game.shell.pointerX, game.shell.pointerY);
                continue;
            }
            game.menuPointed =
                game.menuOpen ? MenuItemAt(game.shell.pointerX, game.shell.pointerY) : -1;
            if (game.menuPointed >= 0)
                game.menuChoice = game.menuPointed;
        } else if (game.shell.messages.size() < MaxQueued || e.type == EventType::Quit) {
            game.shell.messages.push_back(QueuedMessage{e, game.shell.rawInput.events[i]});
        }
    }
    // Keys tapped to work the menu or the settings screen are not also kept for the game
    // to find once the menu closes (keys held then still count).
    if (game.menuOpen) {
        std::fill(std::begin(game.shell.input.keysPressed), std::end(game.shell.input.keysPressed),
                  uint8_t{0});
        game.shell.input.pad.pressed = 0;
    }
    game.keyboard.Feed(game.shell.input);
}

// Follows the game over and the entry of its score; `before` is the state the frame
// started in.
void NoteGameEnd(Game& game, GameState before)
{
    if (game.cycle.gameState == StateGameOver) {
        if (game.shell.options.games != nullptr)
            game.shell.options.games->push_back(
                FinishedGame{game.playerName, game.cycle.player.Score(), false});
        if (game.shell.options.onGameOver)
            game.shell.options.onGameOver();
    } else if (before == StateGameOver && game.shell.options.games != nullptr &&
               !game.shell.options.games->empty()) {
        game.shell.options.games->back().entered = true;
    }
}

// A message after which the frame shown last is read: a screenshot (F12) saves it, and a
// closed window ends the run on it.
bool ReadsTheFrameShown(const Event& e)
{
    return e.type == EventType::Quit || (e.type == EventType::KeyDown && e.key == key::F12);
}

// Whether the next frame reads the picture of this one: the message it will handle is the
// first one queued by then, which a script's next frame can tell beforehand. Where the
// input cannot tell, or the next frame binds new keys, it counts as read.
bool NextFrameReadsThisOne(const Game& game)
{
    if (!game.shell.messages.empty())
        return ReadsTheFrameShown(game.shell.messages.front().event);
    if (game.devices.input == nullptr)
        return false; // no input, no messages
    InputFrame next;
    if (!game.devices.input->Peek(next) || !next.controlLines.empty())
        return true;
    ApplyControls(game.settings.controls, game.cycle.gameState == StateEnterName, next);
    for (const Event& e : next.events)
        if (e.type != EventType::MouseMove)
            return ReadsTheFrameShown(e);
    return false;
}

// The frame is drawn where its picture may be read; EndGame draws the last one when a
// screenshot wants it. No next frame reads the last one (a recording's quit line lies
// past its last frame).
void DrawFrame(Game& game)
{
    if (game.settings.rulesOnly)
        return;
    const int64_t maxFrames = game.shell.options.maxFrames;
    const bool last = !game.running || (maxFrames >= 0 && game.frameNumber + 1 >= maxFrames);
    if (game.shell.options.drawing == FrameDrawing::Every || (!last && NextFrameReadsThisOne(game)))
        RenderFrame(game);
    else
        SkipFrame(game);
}

} // namespace

void ActivateApp(Game& game, bool active)
{
    game.appActive = active;
    ShowCursorAsNeeded(game);
    if (!active)
        return;
    // Surfaces in plain memory are never lost; the pictures are loaded anew all the same
    // where the map view has used the backdrop's surface as its scroll cache (it keeps an
    // origin for it then). Before the game has loaded them there is nothing to load anew,
    // and at the start, just loaded, nothing to load again. Pictures due to be loaded with
    // the next frame drawn count as loaded: the eater's picture starts again all the same.
    if ((game.backdropImage.surface != nullptr || game.tileSheet.surface != nullptr) &&
        game.mapView.Cached() && !game.picturesDue)
        LoadPictures(game);
    if (game.tileSheet.surface != nullptr || game.picturesDue)
        RepointSheetUsers(game);
    else
        BuildGlyphTable(game.glyphs, game.tileSheet);
    game.uiFonts.Build(game.glyphs);
    game.mapView.Invalidate();
    ResetTimers(game);
}

void HandleEvent(Game& game, const Event& event)
{
    HandleEvent(game, event, event);
}

void HandleEvent(Game& game, const Event& event, const Event& raw)
{
    // The settings screen takes the keys, buttons and clicks as they were pressed.
    if (game.menuOpen && game.settingsScreen.open &&
        (raw.type == EventType::KeyDown || raw.type == EventType::PadButtonDown ||
         raw.type == EventType::MouseButtonDown)) {
        SettingsEvent(game, raw);
        return;
    }
    switch (event.type) {
    case EventType::Activate:
        ActivateApp(game, true);
        break;
    case EventType::Deactivate:
        ActivateApp(game, false);
        break;
    case EventType::ToggleFullscreen:
        if (game.devices.video != nullptr)
            game.devices.video->ToggleFullscreen();
        break;
    case EventType::KeyDown:
        if (event.key == key::F12) {
            // What the player sees: the frame presented last.
            if (const Surface* shown = game.screen.ShownFrame()) {
                game.shell.screenshots.Save(*shown, game.clock.CalendarSeconds());
                game.screenshotSaved = true;
                game.screenshotSavedAt = game.clock.Ms();
            }
        } else if (game.helpOpen) {
            CloseHelp(game, event.key, 0);
        } else if (game.menuOpen) {
            // The menu is worked with its own keys (arrows, Enter, Escape, the letters)
            // whatever the controls are bound to, and with the player's menu key.
            MenuAction action = MenuKey(raw.key, game.menuChoice);
            if (action.kind == MenuAction::None && event.key != raw.key)
                action = MenuKey(event.key, game.menuChoice);
            Choose(game, action, event.key, 0);
        } else if (event.key == key::Escape) {
            game.running = false;
        } else if (event.key == key::F10) {
            OpenMenu(game);
        } else if (event.key == key::F1 && game.cycle.gameState == StateHighscores) {
            OpenHelp(game);
        }
        break;
    case EventType::PadButtonDown:
        if (game.helpOpen) {
            CloseHelp(game, 0, event.button);
        } else if (game.menuOpen) {
            MenuAction action = MenuPadButton(raw.button, game.menuChoice);
            if (action.kind == MenuAction::None && event.button != raw.button)
                action = MenuPadButton(event.button, game.menuChoice);
            Choose(game, action, 0, event.button);
        } else if (event.button == PadBack) {
            OpenMenu(game);
        } else if (event.button == PadY && game.cycle.gameState == StateHighscores) {
            OpenHelp(game);
        }
        break;
    case EventType::MouseButtonDown:
        if (game.helpOpen)
            CloseHelp(game, 0, 0);
        else if (game.menuOpen)
            Choose(game, MenuClick(event.x, event.y), 0, 0);
        break;
    case EventType::MouseMove:
        break;
    case EventType::Quit:
        game.running = false;
        break;
    }
}

bool StartGame(Game& game, const Devices& on, const ShellOptions& options)
{
    game.devices = on;
    game.shell.options = options;
    game.shell.messages.clear();
    game.shell.pointerX = game.shell.pointerY = -1;
    game.menuPointed = -1;
    game.menuChoice = 0;
    game.helpOpen = false;
    InitGame(game, game.devices);
    if (!game.screen.backBuffer && !game.settings.rulesOnly) {
        std::fprintf(stderr, "vokra: cannot open the display\n");
        game.devices = Devices{};
        return false;
    }
    game.cycle.gameState = StateHighscores;
    if (options.startInNameEntry) {
        BeginNameEntry(game);
        game.playerName = options.startName;
        game.keyboard.currentCode = options.startSteering & DirMask;
    }
    game.shell.tracedState = game.cycle.gameState;
    game.running = true;
    if (game.shell.options.onControls)
        game.shell.options.onControls(game.frameNumber, game.settings.controls);
    return true;
}

bool RunFrame(Game& game)
{
    ReadInput(game);
    if (!game.shell.messages.empty()) {
        const QueuedMessage message = game.shell.messages.front();
        game.shell.messages.pop_front();
        if (message.event.type == EventType::Quit)
            return false; // the window was closed: no further frame
        // The board's question takes Y and N (pad A and B), which the game-over screen
        // itself has no use for; the keyboard still sees them as it always did.
        if (game.shell.options.board != nullptr && !game.menuOpen)
            game.shell.options.board->HandleEvent(message.raw, game.cycle.gameState);
        HandleEvent(game, message.event, message.raw);
    }
    if (!game.menuOpen && !game.helpOpen)
        UpdateFrame(game);
    if (game.cycle.gameState != game.shell.tracedState) {
        const GameState before = game.shell.tracedState;
        game.shell.tracedState = game.cycle.gameState;
        if (game.settings.trace)
            game.settings.trace->State(game.frameNumber, game.cycle.gameState);
        NoteGameEnd(game, before);
        if (game.shell.options.onStateChange)
            game.shell.options.onStateChange(before, game.cycle.gameState);
    }
    if (game.shell.options.board != nullptr)
        game.shell.options.board->Pump(game.cycle.gameState);
    DrawFrame(game);
    ++game.frameNumber;
    if (game.shell.options.maxFrames >= 0 && game.frameNumber >= game.shell.options.maxFrames)
        return false;
    return game.running;
}

bool FrameStandsStill(const Game& game)
{
    if (!game.shell.messages.empty() || game.screen.LastFrameChanged() || game.menuOpen)
        return false;
    // An answer from the board changes the game-over band.
    if (game.shell.options.board != nullptr && game.shell.options.board->Client().Busy())
        return false;
    // Only Space (held for the repeat) leaves the game-over picture without a new key;
    // paused play changes nothing at all.
    if (game.cycle.gameState == StateGameOver)
        return CharacterOf(game.keyboard.currentCode) != CharSpace;
    return game.cycle.gameState == StatePlaying && !game.appActive;
}

std::string BoardLineShown(const Game& game)
{
    return game.shell.options.board != nullptr
               ? game.shell.options.board->Line(game.cycle.gameState)
               : "";
}

const BoardSession* BoardShown(const Game& game)
{
    return game.shell.options.board;
}

int EndGame(Game& game)
{
    int status = 0;
    // The frame the run ends on, left undrawn as nobody had read it yet.
    if (!game.shell.options.screenshot.empty() && LastFrameSkipped(game))
        RenderFrame(game);
    if (!game.shell.options.screenshot.empty() &&
        !WriteScreenshot(game, game.shell.options.screenshot)) {
        std::fprintf(stderr, "vokra: cannot write the screenshot %s\n",
                     game.shell.options.screenshot.c_str());
        status = 1;
    }

    game.shell.screenshots.Finish();
    // Shut down in the reverse order of construction; the display goes last.
    game.cycle.ghostPack.reset();
    game.startMusic.Destroy();
    game.eatSound.Destroy();
    game.tileAnimator.Destroy();
    game.screen.Destroy();
    game.shell.messages.clear();
    game.devices = Devices{};
    return status;
}
