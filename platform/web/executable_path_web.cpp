// Under Node the process is Node itself: the game's own file is the script Node runs.
// On a page there is no such file.
#include "platform/posix/executable_path.h"

#include <cstdlib>

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(char*, RunningScriptPath, (), {
    const path = (typeof process !== "undefined" && process.argv) ? process.argv[1] : "";
    return allocateUTF8(path ? require("path").resolve(path) : "");
});
// clang-format on

} // namespace

std::string ExecutablePath()
{
    char* script = RunningScriptPath();
    std::string exe = script;
    std::free(script);
    return exe;
}
