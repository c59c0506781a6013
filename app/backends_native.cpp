// The native game's backends: a window, input and sound on SDL, the world board over
// libcurl.
#include "app/backends.h"

#include "platform/audio.h"
#include "platform/board_link.h"
#include "platform/input.h"
#include "platform/video.h"

const Backends& ProgramBackends()
{
    static const Backends native{CreateSdlVideo, CreateSdlInput, CreateSdlAudio,
                                 CreateCurlBoardLink};
    return native;
}
