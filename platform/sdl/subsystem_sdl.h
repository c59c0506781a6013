// SDL is started piece by piece by the display, the keys and the sound. Whichever of
// them stops last shuts SDL down whole: only that frees what SDL keeps beyond its
// subsystems, such as its link to the session bus. Internal to the SDL layer.
#pragma once

#include <SDL.h>

// Starts a subsystem without SDL's handlers for SIGINT and SIGTERM, which would only post
// a quit event that a game stuck in its shutdown never reads: the game catches them
// itself (platform/stop_signals.h).
inline int StartSdlSubSystem(Uint32 flags)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(flags);
}

inline void StopSdlSubSystem(Uint32 flags)
{
    SDL_QuitSubSystem(flags);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}
