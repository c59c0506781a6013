// Test and debug builds: the debugging switches are read from the environment.
#include "platform/environment.h"

bool DebugSwitch(const char* name)
{
    const std::string value = EnvironmentValue(name);
    return !value.empty() && value[0] != '0';
}
