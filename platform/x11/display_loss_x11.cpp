// Losing the X server on X: the game ends at once, with a status that says why.
#include "platform/x11/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include "platform/stop_signals.h"

namespace {

// The table is never in the middle of a save here: saves and X calls are made one after
// another on the same thread, and a save replaces the file atomically besides.
int EndNow(Display*)
{
    static const char message[] = "vokra: the display went away; the game ends\n";
    (void)!::write(2, message, sizeof message - 1);
    ::_exit(ExitDisplayLost);
}

} // namespace

void EndAtDisplayLoss()
{
    XSetIOErrorHandler(EndNow);
}
