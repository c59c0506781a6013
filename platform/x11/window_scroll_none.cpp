// A build without X: the window system never moves pixels for the game.
#include "platform/x11/window_scroll.h"

std::unique_ptr<WindowScroll> CreateX11Scroll(void*, unsigned long)
{
    return nullptr;
}
