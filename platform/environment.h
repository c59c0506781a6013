// What the process was started with beyond its arguments: the environment, read once
// where it is needed; nothing in the game changes it.
#pragma once

#include <string>

// The value of the environment variable `name`; empty when it is not set.
std::string EnvironmentValue(const char* name);

// A debugging switch such as VOKRA_DAMAGE_CHECK=1: set, and neither empty nor "0". Only
// test and debug builds read them (VOKRA_DEBUG_SWITCHES); in any other build every
// switch is off.
bool DebugSwitch(const char* name);
