// Game code that includes SDL: it must not compile, because only platform/sdl/ is given
// SDL's include path (the check cmake/check_sdl_probe.cmake builds this and expects it to
// fail for that reason).
#include <SDL.h>

int ProbeSdlVersion()
{
    return SDL_MAJOR_VERSION;
}
