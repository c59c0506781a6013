// What the game does when its X server goes away: Xlib would call exit(), and the exit
// handlers would then close the window through SDL, which waits for an answer that never
// comes. No X type shows here.
#pragma once

// From now on, losing the X connection ends the game at once, with the exit status
// ExitDisplayLost (platform/stop_signals.h) and a message. Nothing where the build has no X.
void EndAtDisplayLoss();
