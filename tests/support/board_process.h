// The real world board (vokra-board) as a child process for the game's end-to-end tests:
// on a free loopback port, with an SQLite database and state folder of its own, stopped
// (SIGTERM, then SIGKILL) when it goes out of scope. Waits at most ten seconds for it to
// answer /healthz.
#pragma once

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "platform/board_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// A port nothing listens on just now: bound to port 0, read, closed again.
inline int FreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) == 0)
        port = ntohs(at.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

class BoardProcess
{
public:
    // `folder` holds the database and the board's state; the same folder and port make
    // the same board again after a Stop.
    BoardProcess(std::string binary, std::string folder, std::string level, int port)
        : binary(std::move(binary)), folder(std::move(folder)), level(std::move(level)), port(port)
    {
    }
    ~BoardProcess() { Stop(); }
    BoardProcess(const BoardProcess&) = delete;
    BoardProcess& operator=(const BoardProcess&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }

    // More of vokra-board's options, given at every Start.
    std::vector<std::string> options;

    bool Start()
    {
        const std::string listen = "127.0.0.1:" + std::to_string(port);
        const std::string db = "sqlite:" + folder + "/board.db";
        const std::string state = folder + "/state";
        const std::string log = folder + "/board.log";
        std::vector<std::string> args = {binary, "--listen",          listen, "--db",
                                         db,     "--state",           state,  "--level",
                                         level,  "--allow-unticketed"};
        args.insert(args.end(), options.begin(), options.end());
        child = ::fork();
        if (child == 0) {
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(binary.c_str(), argv.data());
            ::_exit(127);
        }
        if (child < 0)
            return false;
        for (int i = 0; i < 100; ++i) {
            if (Ask("/healthz", 200).outcome == BoardOutcome::Answered)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    void Stop()
    {
        if (child <= 0)
            return;
        ::kill(child, SIGTERM);
        for (int i = 0; i < 50; ++i) {
            if (::waitpid(child, nullptr, WNOHANG) == child) {
                child = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        child = -1;
    }

    // GET path on the board: the body of a 200, or empty.
    std::string Get(const std::string& path) const
    {
        const BoardReply reply = Ask(path, 20000);
        return reply.outcome == BoardOutcome::Answered && reply.status == 200 ? reply.body : "";
    }

    // GET path, waiting for the answer at most `ms`.
    BoardReply Ask(const std::string& path, uint32_t ms) const
    {
        auto link = CreateCurlBoardLink(ms, ms);
        BoardRequest request;
        request.url = Url() + path;
        const uint64_t id = link->Start(std::move(request));
        for (;;) {
            BoardReply reply = link->Take(id);
            if (reply.outcome != BoardOutcome::Pending)
                return reply;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    std::string binary;
    std::string folder;
    std::string level;
    int port;
    pid_t child = -1;
};
