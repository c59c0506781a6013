// Processes a test starts and watches itself: a private X server (Xvfb picks a free
// display and says which), and the game running beside the test, so that the test can
// send it signals and see how soon it ends. Kept here, with the other system calls of the
// tests, so that system headers stay in platform/.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts `argv` with `env` added ("NAME=VALUE", in place of the variable of that name),
// stdout and stderr into `log`; -1 when it could not. Everything the child needs is made
// before the fork, so that a test may start processes from several threads at once (a
// forked child of a threaded process must not allocate).
inline pid_t StartProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                          const std::string& log, int keepFd = -1)
{
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const size_t equals = entry.find('=');
        const std::string name = equals == std::string::npos ? entry : entry.substr(0, equals + 1);
        bool replaced = false;
        for (const std::string& added : env)
            replaced = replaced || added.compare(0, name.size(), name) == 0;
        if (!replaced)
            environment.push_back(entry);
    }
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    // Nothing else of the test's, but the one descriptor the child is meant to have.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd)
            ::close(fd);
    ::execvpe(args[0], args.data(), envp.data());
    ::_exit(127);
}

// Waits up to `ms` for `pid` to end; its exit status (128 + N for signal N), or -1 when
// it was still running.
inline int WaitForExit(pid_t pid, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0 || std::chrono::steady_clock::now() >= until)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Waits for `pid` to end; its exit status as WaitForExit gives it, and in `kilobytes` the
// most memory it held at once.
inline int WaitWithPeakMemory(pid_t pid, long& kilobytes)
{
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return -1;
    kilobytes = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Ends `pid` for good (after a failed check) and reaps it.
inline void KillProcess(pid_t pid)
{
    if (pid > 0 && ::kill(pid, SIGKILL) == 0)
        ::waitpid(pid, nullptr, 0);
}

inline bool SendSignal(pid_t pid, int signal)
{
    return ::kill(pid, signal) == 0;
}

// An Xvfb of the test's own, on a display number it picks itself.
class PrivateXServer
{
public:
    explicit PrivateXServer(const std::string& log)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid = StartProcess({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                            "1024x768x24", "-nolisten", "tcp"},
                           {}, log, fds[1]);
        ::close(fds[1]);
        // The number, then a newline, once the server takes clients.
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&wait, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (!number.empty() && c == '\n')
            display = ":" + number;
    }
    ~PrivateXServer() { Kill(); }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // Empty when the server did not start.
    const std::string& Display() const { return display; }
    // Ends the server, as a crash or a logout does.
    void Kill()
    {
        KillProcess(pid);
        pid = -1;
    }

private:
    pid_t pid = -1;
    std::string display;
};
