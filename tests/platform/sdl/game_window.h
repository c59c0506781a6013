// The game's SDL window, found by its title, for tests that read back what it shows.
#pragma once

#include <SDL.h>

#include <string>

inline SDL_Window* GameWindow()
{
    for (Uint32 id = 1; id < 1000; ++id) {
        SDL_Window* w = SDL_GetWindowFromID(id);
        if (w != nullptr && std::string(SDL_GetWindowTitle(w)) == "Vokra")
            return w;
    }
    return nullptr;
}
