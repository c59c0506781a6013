// No world board (a plain build, tests): every request fails at once, nothing is sent.
#include "platform/board_link.h"

namespace {

class NullBoardLink final : public BoardLink
{
public:
    uint64_t Start(BoardRequest) override { return nextId++; }
    BoardReply Take(uint64_t id) override
    {
        BoardReply reply;
        reply.outcome = BoardOutcome::Failed;
        reply.error = id > 0 && id < nextId ? "no board" : "unknown request";
        return reply;
    }
    void Shutdown(uint32_t) override {}

private:
    uint64_t nextId = 1;
};

} // namespace

std::unique_ptr<BoardLink> CreateNullBoardLink()
{
    return std::make_unique<NullBoardLink>();
}
