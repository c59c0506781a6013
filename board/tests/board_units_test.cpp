// The board's parts on their own: periods, tickets, the page's escaping, the rate
// limit, the child process limits, the level generator's bytes, names.
#include <gtest/gtest.h>

#include "recording/recording.h"
#include "app/verification.h"
#include "board/crypto.h"
#include "board/levels.h"
#include "board/page.h"
#include "board/periods.h"
#include "board/service.h"
#include "board/tickets.h"
#include "platform/child_process.h"
#include "platform/checksum.h"
#include "tools/vokramap/level_generator.h"

namespace {

TEST(BoardPeriods, DaysAndIsoWeeksInUtc)
{
    const struct
    {
        int64_t ms;
        const char* day;
        const char* week;
    } cases[] = {
        {0, "1970-01-01", "1970-W01"},
        {1798070399999, "2026-12-23", "2026-W52"}, // a Wednesday's last millisecond
        {1798070400000, "2026-12-24", "2026-W52"},
        {1798675200000, "2026-12-31", "2026-W53"}, // 2026 has 53 ISO weeks
        {1798934400000, "2027-01-03", "2026-W53"}, // a Sunday still in 2026's last week
        {1799020800000, "2027-01-04", "2027-W01"},
        {1704067200000, "2024-01-01", "2024-W01"},
        {1735603200000, "2024-12-31", "2025-W01"}, // a Tuesday in 2025's first week
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DayOf(c.ms), c.day) << c.ms;
        EXPECT_EQ(WeekOf(c.ms), c.week) << c.ms;
    }
    int64_t start = 0;
    EXPECT_TRUE(ParseDay("2026-12-25", start));
    EXPECT_EQ(start, 1798156800000);
    for (const char* bad :
         {"2026-02-30", "2026-13-01", "26-12-25", "2026-12-25x", "", "abcd-ef-gh"})
        EXPECT_FALSE(ParseDay(bad, start)) << bad;
    EXPECT_EQ(IsoTime(1798156800000 + 3723000), "2026-12-25T01:02:03Z");
}

TEST(BoardTickets, OnlyTheServersSignatureOnAnUnchangedTicketIsTaken)
{
    Ticket t{"daily", "2026-12-25", 12345, 1798156800000, std::string(32, 'a'), "0f0f"};
    const std::string text = SignTicket(t, "server secret");
    Ticket back;
    ASSERT_TRUE(ReadTicket(text, "server secret", back));
    EXPECT_EQ(back.seed, 12345u);
    EXPECT_EQ(back.board, "daily");
    EXPECT_EQ(back.issuedMs, 1798156800000);
    EXPECT_FALSE(ReadTicket(text, "another secret", back));
    std::string changed = text;
    changed.replace(changed.find("12345"), 5, "12346");
    EXPECT_FALSE(ReadTicket(changed, "server secret", back));
    for (const std::string& bad : {std::string(""), std::string("v1"), text + ".x",
                                   std::string(500, 'a'), std::string("v1.a.b.c.d.e.f.g")})
        EXPECT_FALSE(ReadTicket(bad, "server secret", back)) << bad;
    // The maze of a period is the same on every node with the secret, and another's.
    EXPECT_EQ(PeriodSeed("s", "daily", "2026-12-25"), PeriodSeed("s", "daily", "2026-12-25"));
    EXPECT_NE(PeriodSeed("s", "daily", "2026-12-25"), PeriodSeed("s", "daily", "2026-12-26"));
    EXPECT_NE(PeriodSeed("s", "daily", "2026-12-25"), PeriodSeed("t", "daily", "2026-12-25"));
}

TEST(BoardPage, NamesAreEscaped)
{
    EXPECT_EQ(EscapeHtml("<b>\"x\" & 'y'</b>"),
              "&lt;b&gt;&quot;x&quot; &amp; &#39;y&#39;&lt;/b&gt;");
    PageBoard b{"all", "c1c5939f", {Entry{1, "<script>", 50, "ab", 0}}};
    const std::string page = RenderPage({b}, true);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;"), std::string::npos);
    EXPECT_NE(page.find("Watch"), std::string::npos);
}

TEST(BoardRateLimit, ABurstThenTheSteadyRate)
{
    RateLimiter limit(60); // one a second
    int allowed = 0;
    for (int i = 0; i < 100; ++i)
        allowed += limit.Allow("a", 1000) ? 1 : 0;
    EXPECT_EQ(allowed, 60);
    EXPECT_FALSE(limit.Allow("a", 1500));
    EXPECT_TRUE(limit.Allow("a", 2001));
    EXPECT_TRUE(limit.Allow("b", 2001)); // each key has its own
}

TEST(BoardNames, TheGamesCharactersUpToTwenty)
{
    for (const char* good : {"DEMO", "a b", "x y!1", "ABCDEFGHIJKLMNOPQRST"})
        EXPECT_TRUE(IsPlayableName(good)) << good;
    for (const char* bad :
         {"", "   ", "ABCDEFGHIJKLMNOPQRSTU", "a-b", "tab\there", "\xc3\xa9t\xc3\xa9", "a\nb"})
        EXPECT_FALSE(IsPlayableName(bad)) << bad;
}

// Frames without time between them (work for the verifier, no play) are refused before
// any replay.
TEST(BoardVerification, MoreFramesThanTheClockAllowsAreRefused)
{
    const std::string level = VOKRA_SOURCE_DIR "/res/SFeld.dat";
    std::string text = "vokra-recording 1\n# level crc32 " + LevelFileCrc32(level) +
                       "\n# seed 1\n# name \"a\"\n0 clock 1000000\n0 time 1798156800\n";
    for (int f = 1; f < 2000; ++f)
        text += std::to_string(f) + " clock 1000000\n";
    text += "2000 quit\n";
    const RunVerdict v = VerifyRun(text, level, RunLimits{});
    EXPECT_FALSE(v.accepted);
    EXPECT_NE(v.error.find("more frames than its clock allows"), std::string::npos) << v.error;
}

// A verification that would run away is stopped by its limits, never waited for.
TEST(BoardChildProcess, TimeAndMemoryLimitsEndTheChild)
{
    ChildLimits limits;
    limits.wallMs = 500;
    // The shell becomes the sleeper, so the kill ends it; a sleep of its own would live on
    // after the shell and hold the test's output open for its five seconds.
    ChildResult r = RunChild({"/bin/sh", "-c", "cat; exec sleep 5"}, "hello", limits);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.output, "hello");

    limits.wallMs = 10000;
    r = RunChild({"/bin/sh", "-c", "cat"}, std::string(1 << 20, 'x'), limits);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.output.size(), size_t(1) << 20);

    limits.memoryBytes = size_t(64) << 20;
    r = RunChild({VOKRA_BOARD_BINARY, "--verify-worker", "/nonexistent"}, "vokra-recording 1\n",
                 limits);
    EXPECT_FALSE(r.timedOut);
    EXPECT_NE(r.output.find("\"accepted\":false"), std::string::npos) << r.output;

    r = RunChild({"/nonexistent/program"}, "", limits);
    EXPECT_EQ(r.exitStatus, 127);

#ifndef __SANITIZE_ADDRESS__ // (where the address-space limit is left out)
    // A child that wants more memory than its limit fails instead of growing.
    limits.memoryBytes = size_t(64) << 20;
    r = RunChild({"/bin/sh", "-c", "v=$(head -c 300000000 /dev/zero | tr '\\0' x); echo ${#v}"}, "",
                 limits);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.output.find("300000000"), std::string::npos) << r.output;
#endif
}

// The mazes of the days and weeks must be the same bytes wherever they are built: the
// board, the game, the browser build. These CRCs are the generator's, fixed.
TEST(BoardLevels, TheGeneratedMazesKeepTheirBytes)
{
    const struct
    {
        uint32_t seed;
        const char* crc;
    } cases[] = {{1, "697ad84b"}, {1814, "bccf963f"}, {4000000000u, "652c4582"}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = GeneratedLevelBytes(c.seed);
        DataFile level;
        std::string message;
        ASSERT_EQ(DecodeDataFile(bytes, level, message), DataFileStatus::Ok);
        EXPECT_EQ(LevelCrc32(level), c.crc) << c.seed;
        EXPECT_EQ(GeneratedLevelBytes(c.seed), bytes);
    }
}

} // namespace
