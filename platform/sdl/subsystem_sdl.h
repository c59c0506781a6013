// SDL is started piece by piece by the display, the keys and the sound. Whichever of
// them stops last shuts SDL down whole: only that frees what SDL keeps beyond its
// subsystems, such as its link to the session bus. Internal to the SDL layer.
#pragma once

#include <SDL.h>

inline void StopSdlSubSystem(Uint32 flags)
{
    SDL_QuitSubSystem(flags);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}
