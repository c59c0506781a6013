// The headless runner under Node has no window, keyboard, sound device or network
// library: a windowed start reports that there is no display, as on a machine without
// one, and a replay by address or a shared run says that the board cannot be reached.
#include "app/backends.h"

#include "platform/audio.h"
#include "platform/board_link.h"
#include "platform/input.h"
#include "platform/video.h"

namespace {

std::unique_ptr<Video> NoWindow(const VideoOptions&)
{
    return nullptr;
}

std::unique_ptr<InputSource> NoWindowInput(const Video*)
{
    return nullptr;
}

std::unique_ptr<BoardLink> NoBoardLine(uint32_t, uint32_t, size_t)
{
    return CreateNullBoardLink();
}

} // namespace

const Backends& ProgramBackends()
{
    static const Backends node{NoWindow, NoWindowInput, CreateSilentAudio, NoBoardLine};
    return node;
}
