// SIGTERM, SIGINT and SIGHUP ask the game to stop: the loop that runs the frames sees it
// and ends the game as closing the window would. Should anything still hang after that
// (a display that went away in the middle of the shutdown), the process ends a second
// after the signal all the same, or at once on a second signal: a save replaces the
// table atomically, so ending never breaks it.
#pragma once

// Exit status of a game whose display went away (the X server ended).
constexpr int ExitDisplayLost = 3;

// Installs the handlers; SDL's own are kept off (platform/subsystem_sdl.h).
void CatchStopSignals();

// The signal that asked the game to stop, or 0.
int StopSignal();

// The exit status for a game that a signal stopped: 128 plus the signal.
inline int StopStatus(int signal)
{
    return 128 + signal;
}
