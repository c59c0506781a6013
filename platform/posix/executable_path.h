// The full path of the running game's own file, which natively the system tells and under
// Node is the script Node runs; empty when it cannot be told. Internal to platform/.
#pragma once

#include <string>

std::string ExecutablePath();
