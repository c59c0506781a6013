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

// Sets up the game on the devices; false (with a message) when there is no display.
bool StartGame(Game& game, const Devices& devices, const ShellOptions& options);
// One frame: reads the input, reacts to at most one message, runs the rules of the
// current state unless the menu is open, draws and presents. False once the game has
// ended (Escape, the menu, the window closed, the frame limit): then call EndGame.
bool RunFrame(Game& game);
// Whether the frame just run showed the same picture again and no later frame will show
// anything else until input arrives (the game-over picture, a game paused in the
// background): the loop may then wait for input instead of running frames.
bool FrameStandsStill(const Game& game);
// Writes the screenshot, shuts the game's objects down; returns the process exit status.
int EndGame(Game& game);

// The world board's line for the screen in the current state; empty for none.
std::string BoardLineShown(const Game& game);
// The world board as the screens show it; null when none is set.
const BoardSession* BoardShown(const Game& game);

// Reacts to one event: activation, the full-screen toggle, Escape, F10 and the menu.
void HandleEvent(Game& game, const Event& event);
// ... with the message as the player pressed it, before the controls were applied.
void HandleEvent(Game& game, const Event& event, const Event& raw);
// The activation handling: pause or resume, and rebuild every picture on resume.
void ActivateApp(Game& game, bool active);
