// Child processes on POSIX: fork, limits set in the child before exec, the pipes served
// with poll until the child is done or its time is up. Only the board links this.
#include "platform/child_process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void CloseIfOpen(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

// Runs argv[0] by path, feeds it `input` and gathers what it prints, then reaps it. `started`
// means only that fork worked: a program that cannot be executed still counts as started and comes
// back with exit status 127.
ChildResult RunChild(const std::vector<std::string>& argv, const std::string& input,
                     const ChildLimits& limits)
{
    ChildResult result;
    if (argv.empty()) {
        result.error = "no program";
        return result;
    }
    // Everything the child uses is made before fork: after it, only calls that are safe
    // in a child of a threaded process.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null. The pointers lead into the strings of
    // `argv`, which must stay unchanged until the fork.
    args.push_back(nullptr);
    // Close-on-exec drops these descriptors at exec; the copies dup2 makes on 0 and 1 do not
    // inherit the flag and survive.
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        result.error = std::strerror(errno);
        close(in[0]);
        close(in[1]);
        return result;
    }
    [[maybe_unused]] struct rlimit memory = {limits.memoryBytes,
                                             limits.memoryBytes}; // not under ASan
    // The soft limit raises SIGXCPU; a child that survives it is killed at the hard limit a second
    // later.
    struct rlimit cpu = {limits.cpuSeconds, limits.cpuSeconds + 1};
    struct rlimit noCore = {0, 0};
    struct rlimit files = {1024, 1024};
    // If this fails, the 1024 set above stands. The value only bounds the close loop used when
    // close_range fails.
    getrlimit(RLIMIT_NOFILE, &files);
    const int openLimit = static_cast<int>(std::min<rlim_t>(files.rlim_cur, 1 << 20));
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // Sockets of the service that were not opened close-on-exec stay out of it.
        if (close_range(3, ~0u, 0) != 0)
            for (int fd = 3; fd < openLimit; ++fd)
                close(fd);
#ifndef __SANITIZE_ADDRESS__
        // (AddressSanitizer's shadow memory does not fit any such limit.)
        setrlimit(RLIMIT_AS, &memory);
#endif
        setrlimit(RLIMIT_CPU, &cpu);
        setrlimit(RLIMIT_CORE, &noCore);
        execv(args[0], args.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent, which must not
        // run or be flushed twice.
        _exit(127);
    }
    // While the parent held its own copy of out[1], reading fromChild would never reach end of
    // file.
    close(in[0]);
    close(out[1]);
    int toChild = in[1], fromChild = out[0];
    if (pid < 0) {
        result.error = std::strerror(errno);
        CloseIfOpen(toChild);
        CloseIfOpen(fromChild);
        return result;
    }
    result.started = true;
    // A blocking write of a long input could hang while the child itself waits for its full output
    // pipe to be drained.
    fcntl(toChild, F_SETFL, O_NONBLOCK);
    fcntl(fromChild, F_SETFL, O_NONBLOCK);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.wallMs);
    size_t written = 0;
    if (input.empty())
        CloseIfOpen(toChild);
    char buffer[65536];
    while (fromChild >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        // The remainder is cut to whole milliseconds, so 0.4 ms left already counts as timed out.
        if (left <= 0) {
            result.timedOut = true;
            break;
        }
        struct pollfd fds[2];
        nfds_t n = 0;
        fds[n++] = {fromChild, POLLIN, 0};
        if (toChild >= 0)
            fds[n++] = {toChild, POLLOUT, 0};
        const int ready = poll(fds, n, static_cast<int>(left));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        if (fds[0].revents != 0) {
            const ssize_t got = read(fromChild, buffer, sizeof buffer);
            if (got > 0) {
                // Output past the bound is read and dropped, so the child is not stalled by a full
                // pipe. With maxOutput 100 and 90 bytes held, a read of 50 appends 10.
                const size_t room =
                    limits.maxOutput - std::min(limits.maxOutput, result.output.size());
                result.output.append(buffer, std::min(room, static_cast<size_t>(got)));
            } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                CloseIfOpen(fromChild);
            }
        }
        if (n > 1 && fds[1].revents != 0) {
            const ssize_t put = write(toChild, input.data() + written, input.size() - written);
            if (put > 0)
                written += static_cast<size_t>(put);
            // Closing after the last byte gives the child its end of input; a failed write, say to
            // a closed pipe, ends only the feeding, and output is still collected.
            if ((put < 0 && errno != EAGAIN && errno != EINTR) || written == input.size())
                CloseIfOpen(toChild);
        }
    }
    CloseIfOpen(toChild);
    CloseIfOpen(fromChild);
    if (result.timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    // Reaps the child so that no zombie remains, waiting again when a signal interrupts. After a
    // timeout kill, `signal` normally holds SIGKILL.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}
