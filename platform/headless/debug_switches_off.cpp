// Shipped builds: no debugging switch is ever on, whatever the environment says.
#include "platform/environment.h"

bool DebugSwitch(const char*)
{
    return false;
}
