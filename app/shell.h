// The window shell: one frame of the game as a function, the handling of the window's
// messages (activation with pause and rebuilt pictures, the menu, Escape), and the
// orderly set-up and shut-down of the game's objects.
//
// Whoever owns the loop calls StartGame once, then RunFrame once per frame until it
// returns false, then EndGame: the native loop back to back (Video::Present paces it),
// the headless runner moving its virtual clock between frames, a browser once per
// animation frame. RunFrame never blocks or sleeps.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/events.h"

// A game as it ended: the name and score at game over, and whether Space then entered
// it into the highscore table (a run can end on the game-over screen).
struct FinishedGame
{
    std::string name;
    int32_t score = 0;
    bool entered = false;
};

class BoardSession;

struct ShellOptions
{
    int64_t maxFrames = -1; // end after this many frames; -1 runs until quit
    std::string screenshot; // write the last presented frame here at exit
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

// Sets up the game on the devices; false (with a message) when there is no display.
bool StartGame(const Devices& devices, const ShellOptions& options);
// One frame: reads the input, reacts to at most one message, runs the rules of the
// current state unless the menu is open, draws and presents. False once the game has
// ended (Escape, the menu, the window closed, the frame limit): then call EndGame.
bool RunFrame();
// Whether the frame just run showed the same picture again and no later frame will show
// anything else until input arrives (the game-over picture, a game paused in the
// background): the loop may then wait for input instead of running frames.
bool FrameStandsStill();
// Writes the screenshot, shuts the game's objects down; returns the process exit status.
int EndGame();

// The world board's line for the screen in the current state; empty for none.
std::string BoardLineShown();
// The world board as the screens show it; null when none is set.
const BoardSession* BoardShown();

// Reacts to one event: activation, the full-screen toggle, Escape, F10 and the menu.
void HandleEvent(const Event& event);
// ... with the message as the player pressed it, before the controls were applied.
void HandleEvent(const Event& event, const Event& raw);
// The activation handling: pause or resume, and rebuild every picture on resume.
void ActivateApp(bool active);
