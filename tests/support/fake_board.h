// Fake world boards on loopback for the fault tests: a server that takes connections and
// behaves badly in one chosen way. Each listens on a free port of 127.0.0.1, serves on
// one thread, and stops (closing every connection) when it goes out of scope; it also
// stops by itself after a minute, so a test that hangs elsewhere never leaves it behind.
#pragma once

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

enum class FakeBoardKind
{
    Silent,       // accepts and reads, never answers
    ServerError,  // answers every request with 500
    Flood,        // answers 200 and 100 MB of body, with its length announced
    FloodUnsized, // the same without a length, until the client gives up
    Created,      // answers 201 with a rank, as a board that took the run
    Listing,      // answers 200 with the body it was given (a world list)
};

class FakeBoard
{
public:
    explicit FakeBoard(FakeBoardKind kind, std::string body = "")
        : kind(kind), body(std::move(body))
    {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        at.sin_port = 0;
        socklen_t size = sizeof at;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
            ::listen(listener, 16) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size) != 0)
            return;
        port = ntohs(at.sin_port);
        server = std::thread([this] { Serve(); });
    }
    ~FakeBoard()
    {
        stop = true;
        if (server.joinable())
            server.join();
        for (const int fd : clients)
            ::close(fd);
        if (listener >= 0)
            ::close(listener);
    }
    FakeBoard(const FakeBoard&) = delete;
    FakeBoard& operator=(const FakeBoard&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
    int Requests() const { return requests; }
    // Body bytes the flood managed to hand over before the client stopped reading.
    long long BytesSent() const { return sent; }

private:
    static constexpr long long FloodBytes = 100ll << 20;

    void Serve()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!stop && std::chrono::steady_clock::now() < end) {
            pollfd p{listener, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    clients.push_back(fd);
                    Answer(fd);
                }
            }
        }
    }

    // Reads the request head (and what body comes with it in the next moment).
    void ReadRequest(int fd)
    {
        std::string got;
        char buffer[65536];
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (!stop && std::chrono::steady_clock::now() < end &&
               got.find("\r\n\r\n") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<size_t>(n));
        }
        ++requests;
    }

    bool SendAll(int fd, const char* data, size_t size)
    {
        while (size > 0 && !stop) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data += n;
            size -= static_cast<size_t>(n);
        }
        return size == 0;
    }

    void Answer(int fd)
    {
        ReadRequest(fd);
        std::string head;
        switch (kind) {
        case FakeBoardKind::Silent:
            return; // the connection stays open, unanswered, until the server stops
        case FakeBoardKind::ServerError:
            head = "HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/json\r\n"
                   "Content-Length: 26\r\nConnection: close\r\n\r\n{\"error\":\"it broke here\"}\n";
            SendAll(fd, head.data(), head.size());
            return;
        case FakeBoardKind::Listing:
            head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                   std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            SendAll(fd, head.data(), head.size());
            return;
        case FakeBoardKind::Created: {
            const std::string body =
                "{\"id\":\"r1\",\"score\":120,\"name\":\"FAKE\",\"rank\":7,\"board\":\"all\"}";
            head = "HTTP/1.1 201 Created\r\nContent-Type: application/json\r\nContent-Length: " +
                   std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            SendAll(fd, head.data(), head.size());
            return;
        }
        case FakeBoardKind::Flood:
        case FakeBoardKind::FloodUnsized:
            head = kind == FakeBoardKind::Flood
                       ? "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(FloodBytes) +
                             "\r\n\r\n"
                       : std::string("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            if (!SendAll(fd, head.data(), head.size()))
                return;
            const std::vector<char> block(1 << 16, 'x');
            while (sent < FloodBytes && !stop) {
                if (!SendAll(fd, block.data(), block.size()))
                    return;
                sent += static_cast<long long>(block.size());
            }
            return;
        }
    }

    const FakeBoardKind kind;
    const std::string body;
    int listener = -1;
    int port = 0;
    std::vector<int> clients;
    std::thread server;
    std::atomic<bool> stop{false};
    std::atomic<int> requests{0};
    std::atomic<long long> sent{0};
};
