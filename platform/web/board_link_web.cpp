// The line to the world board in the page: the browser's fetch, driven by the page
// script (Module.vokraBoard in web/page.js), which keeps the same timeouts and reply cap
// as the native link. The game asks each frame whether an answer has come.
#include "platform/board_link.h"

#include <emscripten.h>

#include <set>

// clang-format off
EM_JS(void, vokra_board_start, (double id, const char* method, const char* url,
                                const char* headers, const char* body, int bodySize), {
    Module.vokraBoard.start(id, UTF8ToString(method), UTF8ToString(url),
                            UTF8ToString(headers), HEAPU8.slice(body, body + bodySize));
});
// -1 while it is on its way, else the size of its body (or of the reason it failed).
EM_JS(int, vokra_board_size, (double id), { return Module.vokraBoard.size(id); });
// The HTTP status, or 0 when it failed; the body (or the reason) is copied to `out`.
EM_JS(int, vokra_board_take, (double id, char* out, int cap), {
    return Module.vokraBoard.take(id, out, cap);
});
EM_JS(void, vokra_board_forget, (double id), { Module.vokraBoard.forget(id); });
// clang-format on

namespace {

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20)
            out += c;
    }
    return out + "\"";
}

class PageBoardLink final : public BoardLink
{
public:
    uint64_t Start(BoardRequest request) override
    {
        const uint64_t id = nextId++;
        pending.insert(id);
        std::string headers = "[";
        for (const auto& h : request.headers)
            headers += (headers.size() > 1 ? "," : "") + std::string("[") + Quoted(h.first) + "," +
                       Quoted(h.second) + "]";
        headers += "]";
        if (closed) {
            closedIds.insert(id);
            return id;
        }
        vokra_board_start(static_cast<double>(id), request.method.c_str(), request.url.c_str(),
                          headers.c_str(), request.body.data(),
                          static_cast<int>(request.body.size()));
        return id;
    }

    BoardReply Take(uint64_t id) override
    {
        BoardReply reply;
        if (pending.count(id) == 0 || closedIds.count(id) > 0) {
            pending.erase(id);
            reply.outcome = BoardOutcome::Failed;
            reply.error = closedIds.erase(id) > 0 ? "the game is closing" : "unknown request";
            return reply;
        }
        const int size = vokra_board_size(static_cast<double>(id));
        if (size < 0)
            return reply;
        std::string bytes(static_cast<size_t>(size), '\0');
        const int status = vokra_board_take(static_cast<double>(id), bytes.data(), size);
        pending.erase(id);
        if (status > 0) {
            reply.outcome = BoardOutcome::Answered;
            reply.status = status;
            reply.body = std::move(bytes);
        } else {
            reply.outcome = BoardOutcome::Failed;
            reply.error = bytes.empty() ? "no answer from the board" : bytes;
        }
        return reply;
    }

    // A page cannot wait: what is in flight finishes or fails by itself, and the run it
    // carries stays in the stored outbox until its answer is seen.
    void Shutdown(uint32_t) override
    {
        closed = true;
        for (const uint64_t id : pending)
            vokra_board_forget(static_cast<double>(id));
    }

private:
    uint64_t nextId = 1;
    std::set<uint64_t> pending;
    std::set<uint64_t> closedIds;
    bool closed = false;
};

} // namespace

std::unique_ptr<BoardLink> CreatePageBoardLink()
{
    return std::make_unique<PageBoardLink>();
}
