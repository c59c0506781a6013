// The few system calls the tests need to make the conditions they check (pipes, another
// user, exit statuses). Kept in this one place, so that system headers stay in platform/.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>

#include <grp.h>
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

// Gives `path` to group `gid` (root only); false when that is not allowed.
inline bool SetGroup(const std::string& path, unsigned gid)
{
    return ::chown(path.c_str(), static_cast<uid_t>(-1), static_cast<gid_t>(gid)) == 0;
}

inline unsigned GroupOf(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 ? info.st_gid : ~0u;
}

// The user "nobody": what an ordinary player is to the file system, for checks that root
// would pass only because root may read and write anything.
constexpr unsigned NobodyId = 65534;

// Gives `path` to nobody when running as root, so that nobody may use it.
inline bool GiveToNobody(const std::string& path)
{
    return !RunningAsRoot() || ::chown(path.c_str(), NobodyId, NobodyId) == 0;
}

// The command prefix that runs a program as nobody when running as root.
inline std::string AsOrdinaryUser()
{
    return RunningAsRoot() ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
}

// Runs `check` in a child process, as nobody when running as root, and returns what it
// returned (-1 when it did not finish).
inline int RunAsOrdinaryUser(const std::function<int()>& check)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (RunningAsRoot() &&
            (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0))
            std::_Exit(100);
        std::_Exit(check());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return ExitStatusOf(status);
}
