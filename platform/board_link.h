// The line to the world board: HTTP requests that run in the background, so that no
// frame ever waits on the network. The game starts a request, asks each frame whether
// it has finished, and never sees a socket. Backends: libcurl on a worker thread
// (board_link_curl.cpp), the page's fetch (board_link_web.cpp), none (board_link_null.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct BoardRequest
{
    std::string method = "GET"; // "GET" or "POST"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body; // sent with POST
};

enum class BoardOutcome
{
    Pending,  // still on its way
    Answered, // the server answered; `status` and `body` hold its answer
    Failed,   // no answer: no network, refused, timed out, reply too large, cancelled
};

struct BoardReply
{
    BoardOutcome outcome = BoardOutcome::Pending;
    int status = 0;    // the HTTP status when Answered
    std::string body;  // at most the link's reply cap
    std::string error; // a short reason in plain words when Failed
};

// Bounds every backend keeps: a board that does not answer costs a request at most
// these times, and a reply (a hostile or broken server's 100 MB) at most this memory.
constexpr uint32_t BoardConnectTimeoutMs = 5000;
constexpr uint32_t BoardTotalTimeoutMs = 20000;
constexpr size_t BoardReplyCap = size_t(4) << 20;
// At exit, a request still in flight gets this long to finish, then it is abandoned (and
// a run stays in the outbox): with the rest of the shut-down the exit stays well under a
// second however the board behaves.
constexpr uint32_t BoardExitWaitMs = 500;

class BoardLink
{
public:
    virtual ~BoardLink() = default;
    // Starts the request in the background and returns at once with its id (never 0).
    virtual uint64_t Start(BoardRequest request) = 0;
    // The state of request `id`. Once it is no longer Pending the reply is handed over
    // and the id forgotten: a later call says Failed ("unknown request").
    virtual BoardReply Take(uint64_t id) = 0;
    // Waits at most `waitMs` for the requests in flight, then abandons the rest; no
    // request starts afterwards. Also done by the destructor with BoardExitWaitMs.
    virtual void Shutdown(uint32_t waitMs) = 0;
};

// libcurl on one worker thread; timeouts and reply cap as above (smaller ones for tests).
// libcurl is loaded when the link opens; where it cannot be, one line on stderr says why
// and every request fails with that reason.
std::unique_ptr<BoardLink> CreateCurlBoardLink(uint32_t connectMs = BoardConnectTimeoutMs,
                                               uint32_t totalMs = BoardTotalTimeoutMs,
                                               size_t replyCap = BoardReplyCap);
// The same with the library named by its soname (tests name one that is not there).
std::unique_ptr<BoardLink> CreateCurlBoardLinkFrom(const char* library, uint32_t connectMs,
                                                   uint32_t totalMs, size_t replyCap);
// The page's fetch, with the same bounds kept in the page script.
std::unique_ptr<BoardLink> CreatePageBoardLink();
// No board: every request fails at once with "no board".
std::unique_ptr<BoardLink> CreateNullBoardLink();
