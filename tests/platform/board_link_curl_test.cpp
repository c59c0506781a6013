// The libcurl line to the board against fake servers on loopback: every bad board ends
// in a short reason, a bounded reply and a prompt shutdown, never a hang.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/board_link.h"
#include "support/fake_board.h"
#include "support/text_count.h"

namespace {

// Polls as the game does, once a frame, until the request is no longer pending (or the
// bound of a test that must not hang is reached).
BoardReply Await(BoardLink& link, uint64_t id)
{
    for (int frame = 0; frame < 60 * 60; ++frame) {
        BoardReply reply = link.Take(id);
        if (reply.outcome != BoardOutcome::Pending)
            return reply;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return BoardReply{};
}

BoardRequest Upload(const std::string& url)
{
    BoardRequest request;
    request.method = "POST";
    request.url = url + "/api/v1/runs";
    request.headers = {{"Content-Type", "text/plain"}, {"Authorization", "Bearer 00"}};
    request.body = "vokra-recording 1\n0 down Left\n";
    return request;
}

} // namespace

TEST(BoardLinkCurl, BadBoardsEndInAReasonAndABoundedReply)
{
    const struct
    {
        FakeBoardKind kind;
        BoardOutcome outcome;
        int status;
        const char* reason; // part of the reason when it failed
    } cases[] = {
        {FakeBoardKind::Created, BoardOutcome::Answered, 201, ""},
        {FakeBoardKind::ServerError, BoardOutcome::Answered, 500, ""},
        {FakeBoardKind::Flood, BoardOutcome::Failed, 0, "too large"},
        {FakeBoardKind::FloodUnsized, BoardOutcome::Failed, 0, "too large"},
        {FakeBoardKind::Silent, BoardOutcome::Failed, 0, "in time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        FakeBoard board(c.kind);
        // A short total time so that the silent board's case ends soon; the cap small
        // enough that the flood is cut long before its 100 MB.
        auto link = CreateCurlBoardLink(1000, 1500, 1 << 20);
        const BoardReply reply = Await(*link, link->Start(Upload(board.Url())));
        EXPECT_EQ(reply.outcome, c.outcome) << reply.error;
        EXPECT_EQ(reply.status, c.status);
        EXPECT_NE(reply.error.find(c.reason), std::string::npos) << reply.error;
        EXPECT_LE(reply.body.size(), size_t(1) << 20);
        EXPECT_EQ(board.Requests(), 1);
        if (c.kind == FakeBoardKind::Flood || c.kind == FakeBoardKind::FloodUnsized) {
            EXPECT_LT(board.BytesSent(), 100ll << 20);
        }
        // The answer is handed over once.
        EXPECT_EQ(link->Take(1).error, "unknown request");
    }
}

TEST(BoardLinkCurl, NoBoardAtTheAddressFailsWithAReason)
{
    int port = 0;
    {
        FakeBoard closed(FakeBoardKind::Created); // a free port, closed again
        port = std::stoi(closed.Url().substr(closed.Url().rfind(':') + 1));
    }
    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(port),
                                   std::string("ftp://127.0.0.1"), std::string("not a url")}) {
        SCOPED_TRACE(url);
        auto link = CreateCurlBoardLink();
        const BoardReply reply = Await(*link, link->Start(Upload(url)));
        EXPECT_EQ(reply.outcome, BoardOutcome::Failed);
        EXPECT_FALSE(reply.error.empty());
    }
}

// At exit a send in flight to a board that never answers is abandoned within the wait:
// the link's destructor never waits for the 20 s timeout.
TEST(BoardLinkCurl, ShutdownAbandonsARequestInFlight)
{
    FakeBoard board(FakeBoardKind::Silent);
    auto link = CreateCurlBoardLink();
    const uint64_t id = link->Start(Upload(board.Url()));
    while (board.Requests() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(link->Take(id).outcome, BoardOutcome::Pending);
    link->Shutdown(50);
    const BoardReply reply = link->Take(id);
    EXPECT_EQ(reply.outcome, BoardOutcome::Failed);
    // Nothing starts after the shutdown.
    EXPECT_EQ(link->Take(link->Start(Upload(board.Url()))).outcome, BoardOutcome::Failed);
}

// libcurl is loaded when a link opens. Where it is missing, or a library of that name is
// no libcurl, one line says so and every request fails at once with the reason: the
// game plays on without the board.
TEST(BoardLinkCurl, WithoutTheLibraryEveryRequestFailsWithTheReason)
{
    const struct
    {
        const char* library;
        const char* reason;
    } cases[] = {
        {"libvokra-no-such-curl.so.4", "libvokra-no-such-curl.so.4"},
        {"libz.so.1", "libz.so.1 has no curl_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        ::testing::internal::CaptureStderr();
        auto link = CreateCurlBoardLinkFrom(c.library, 1000, 1500, 1 << 20);
        const std::string warnings = ::testing::internal::GetCapturedStderr();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(Occurrences(warnings, "\n"), 1u) << warnings;
        EXPECT_EQ(Occurrences(warnings, "vokra: no world board: "), 1u) << warnings;
        EXPECT_EQ(Occurrences(warnings, c.reason), 1u) << warnings;
        const uint64_t id = link->Start(Upload("http://127.0.0.1:1"));
        const BoardReply reply = link->Take(id);
        EXPECT_EQ(reply.outcome, BoardOutcome::Failed);
        EXPECT_NE(reply.error.find(c.reason), std::string::npos) << reply.error;
        EXPECT_EQ(link->Take(id).error, "unknown request");
        link->Shutdown(50);
    }
}

TEST(BoardLinkNull, EveryRequestFailsAtOnce)
{
    auto link = CreateNullBoardLink();
    const BoardReply reply = link->Take(link->Start(Upload("http://127.0.0.1:1")));
    EXPECT_EQ(reply.outcome, BoardOutcome::Failed);
    EXPECT_EQ(reply.error, "no board");
}
