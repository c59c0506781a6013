// Finding and loading the window module: beside the executable (a build tree, or a game
// unpacked in one folder), else by the install's path from the executable's folder, so
// that a relocated install tree finds it as it finds its level.
#include "platform/posix/executable_path.h"
#include "platform/shared_library.h"
#include "platform/window_module.h"

#include <sys/stat.h>

#ifndef VOKRA_WINDOW_MODULE_FROM_BINDIR
#define VOKRA_WINDOW_MODULE_FROM_BINDIR "../lib/vokra/vokra-sdl.so"
#endif

namespace {

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

} // namespace

const WindowBackends* OpenWindowModule(std::string& error)
{
    // Never a module from the working directory: only from the game's own folder.
    const std::string executable = ExecutablePath();
    const size_t slash = executable.rfind('/');
    if (slash == std::string::npos) {
        error = "the game's own folder cannot be told, so " + std::string(WindowModuleFile) +
                " cannot be found";
        return nullptr;
    }
    const std::string dir = executable.substr(0, slash);
    const std::string candidates[] = {dir + "/" + WindowModuleFile,
                                      dir + "/" + VOKRA_WINDOW_MODULE_FROM_BINDIR};
    for (const std::string& path : candidates) {
        if (!Exists(path))
            continue;
        // Open again on every use: the loader counts, and the module is never unmapped.
        const std::optional<SharedLibrary> module = SharedLibrary::Open(path.c_str(), error);
        if (!module)
            return nullptr;
        using Entry = const WindowBackends*();
        Entry* entry = nullptr;
        if (!module->Find(entry, WindowModuleEntry)) {
            error = path + " has no " + WindowModuleEntry;
            return nullptr;
        }
        return entry();
    }
    error = std::string(WindowModuleFile) + " is neither beside the game nor at " + candidates[1];
    return nullptr;
}
