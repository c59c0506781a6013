// The headless runner under Node has no network library: where the native runner would
// reach the world board through libcurl, it gets the link that never connects, and a
// replay by address or a shared run says that the board cannot be reached.
#include "platform/board_link.h"

std::unique_ptr<BoardLink> CreateCurlBoardLink(uint32_t, uint32_t, size_t)
{
    return CreateNullBoardLink();
}
