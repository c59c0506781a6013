// The running executable, as the kernel names it.
#include "platform/posix/executable_path.h"

#include <unistd.h>

std::string ExecutablePath()
{
    // The path is kept whole, however long.
    std::string exe(4096, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
        if (n < 0)
            return "";
        if (static_cast<size_t>(n) < exe.size()) {
            exe.resize(static_cast<size_t>(n));
            return exe;
        }
        exe.resize(exe.size() * 2);
    }
}
