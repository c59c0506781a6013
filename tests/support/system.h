// The few system calls the tests need to make the conditions they check (pipes, another
// user, exit statuses). Kept in this one place, so that system headers stay in platform/.
#pragma once

#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

inline bool MakeFifo(const std::string& path)
{
    return ::mkfifo(path.c_str(), 0600) == 0;
}

inline bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

// The exit status of a std::system() result, or -1 when the command did not exit normally.
inline int ExitStatusOf(int raw)
{
    return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}
