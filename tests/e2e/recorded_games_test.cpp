// The recorded games in tests/e2e/recordings/: real sessions played in a window, each
// with the trace and the data file its replay must give. After an intended change of
// the rules, scripts/rebless rewrites the expected files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <zlib.h>

#include "tests/e2e/run_game.h"
#include "world/data_file.h"

namespace {

const std::string Recordings = std::string(VOKRA_SOURCE_DIR) + "/tests/e2e/recordings";

// The expected traces and data files are kept gzipped (the traces are large and repeat
// themselves); scripts/rebless writes them with gzip -n.
std::string ReadGzipped(const std::string& path)
{
    std::string text;
    gzFile in = gzopen(path.c_str(), "rb");
    if (in == nullptr)
        return text;
    char buffer[65536];
    for (int n; (n = gzread(in, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    gzclose(in);
    return text;
}

std::string Expected(const std::string& name, const char* kind)
{
    return ReadGzipped(Recordings + "/" + name + "." + kind + ".gz");
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<std::string> RecordingNames()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Recordings))
        if (entry.path().extension() == ".vrec")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Where two traces part: "tick N (frame F)" or "the state line of frame F", with both lines.
std::string FirstDifference(const std::string& expected, const std::string& got)
{
    const std::vector<std::string> want = Lines(expected);
    const std::vector<std::string> have = Lines(got);
    for (size_t i = 0; i < std::max(want.size(), have.size()); ++i) {
        const std::string w = i < want.size() ? want[i] : "(the trace ends)";
        const std::string h = i < have.size() ? have[i] : "(the trace ends)";
        if (w == h)
            continue;
        long frame = 0, tick = 0;
        std::string where = "line " + std::to_string(i + 1);
        const std::string& first = i < want.size() ? w : h;
        if (std::sscanf(first.c_str(), "tick %ld %ld", &frame, &tick) == 2)
            where = "tick " + std::to_string(tick) + " (frame " + std::to_string(frame) + ")";
        else if (std::sscanf(first.c_str(), "state %ld", &frame) == 1)
            where = "the state line of frame " + std::to_string(frame);
        return where + ": expected \"" + w.substr(0, 60) + "\", got \"" + h.substr(0, 60) + "\"";
    }
    return "";
}

// Replays a recording headless on a fresh copy of the recordings' level.
struct Replay
{
    TempDir dir;
    GameRun run;
    std::string Data() const { return dir.File("SFeld.dat"); }

    Replay(const std::string& name, const std::vector<std::string>& how)
    {
        std::filesystem::copy_file(Recordings + "/level.dat", Data());
        std::vector<std::string> args = how;
        args.push_back(Recordings + "/" + name + ".vrec");
        for (const std::string& a :
             {std::string("--data"), Data(), std::string("--trace"), dir.File("trace.txt")})
            args.push_back(a);
        // Screenshots a session took go here, not into the tester's pictures.
        run = RunGame(dir, args, "XDG_PICTURES_DIR=" + Quoted(dir.File("pictures")));
    }
};

TEST(RecordedGameFiles, ThereAreEnoughOfThem)
{
    EXPECT_GE(RecordingNames().size(), 5u);
}

// One case per recording and check, so that the long recording does not keep the others
// waiting: they run side by side.
class RecordedGames : public ::testing::TestWithParam<std::string>
{
};

TEST_P(RecordedGames, ReplaysToItsTraceAndDataFile)
{
    const std::string& name = GetParam();
    const Replay replay(name, {"--headless", "--keys"});
    ASSERT_EQ(replay.run.status, 0) << replay.run.err;
    EXPECT_EQ(replay.run.err, "") << "a recording of this version and level replays silently";
    const std::string difference =
        FirstDifference(Expected(name, "trace"), ReadText(replay.dir.File("trace.txt")));
    EXPECT_EQ(difference, "") << name << " replays differently from";
    const std::vector<uint8_t> want = Bytes(Expected(name, "dat"));
    const std::vector<uint8_t> got = ReadBytes(replay.Data());
    EXPECT_TRUE(want == got)
        << name << ": the data file differs at byte "
        << (std::mismatch(want.begin(), want.end(), got.begin(), got.end()).first - want.begin());
}

// The score at each game over, from a trace: the last tick's score before "state F 3".
std::vector<int> GameOverScores(const std::string& trace)
{
    std::vector<int> scores;
    int score = 0;
    for (const std::string& line : Lines(trace)) {
        long frame = 0, tick = 0;
        int vx = 0, vy = 0, s = 0, state = 0;
        if (std::sscanf(line.c_str(), "tick %ld %ld %d %d %d", &frame, &tick, &vx, &vy, &s) == 5)
            score = s;
        else if (std::sscanf(line.c_str(), "state %ld %d", &frame, &state) == 2 && state == 3)
            scores.push_back(score);
    }
    return scores;
}

TEST_P(RecordedGames, VerifyingAgreesWithTheFullReplay)
{
    const std::string& name = GetParam();
    const Replay verify(name, {"--verify"});
    ASSERT_EQ(verify.run.status, 0) << verify.run.err;
    const std::vector<uint8_t> level = ReadBytes(Recordings + "/level.dat");
    EXPECT_TRUE(ReadBytes(verify.Data()) == level) << "--verify changed the data file";

    // Every game, in order, with the score the replay's trace shows at its game over.
    std::vector<int> games;
    std::istringstream out(verify.run.out);
    std::vector<std::string> table;
    for (std::string line; std::getline(out, line);) {
        size_t n = 0;
        int score = 0;
        if (std::sscanf(line.c_str(), "game %zu: %d points", &n, &score) == 2) {
            EXPECT_EQ(n, games.size() + 1) << line;
            games.push_back(score);
        } else if (int place = 0, points = 0;
                   std::sscanf(line.c_str(), "%d %d", &place, &points) == 2) {
            table.push_back(line);
        }
    }
    EXPECT_EQ(games, GameOverScores(Expected(name, "trace")));

    // The table it prints is the one the full replay saved.
    DataFile saved;
    std::string message;
    ASSERT_EQ(DecodeDataFile(Bytes(Expected(name, "dat")), saved, message), DataFileStatus::Ok)
        << message;
    ASSERT_EQ(table.size(), size_t(HighscoreCount)) << verify.run.out;
    for (int i = 0; i < HighscoreCount; ++i) {
        char want[64];
        std::snprintf(want, sizeof want, "%3d %6d %s", i + 1, saved.highscores[i].score,
                      saved.highscores[i].Name().c_str());
        EXPECT_EQ(table[static_cast<size_t>(i)], want);
    }
}

TEST_P(RecordedGames, TheTimedemoCountsTheReplaysFramesAndTicks)
{
    const std::string& name = GetParam();
    const Replay demo(name, {"--timedemo"});
    ASSERT_EQ(demo.run.status, 0) << demo.run.err;
    const std::string trace = Expected(name, "trace");
    long frames = 0, ticks = 0;
    ASSERT_EQ(
        std::sscanf(demo.run.out.c_str(), "timedemo: %ld frames, %ld game ticks", &frames, &ticks),
        2)
        << demo.run.out;
    EXPECT_EQ(static_cast<size_t>(ticks), TickLines(trace).size());
    std::string rec = ReadText(Recordings + "/" + name + ".vrec");
    const size_t quit = rec.rfind(" quit\n");
    ASSERT_NE(quit, std::string::npos);
    const size_t start = rec.rfind('\n', quit) + 1;
    EXPECT_EQ(frames, std::stol(rec.substr(start, quit - start)));
}

INSTANTIATE_TEST_SUITE_P(Each, RecordedGames, ::testing::ValuesIn(RecordingNames()),
                         [](const auto& info) { return info.param; });

} // namespace
