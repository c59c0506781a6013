// The world board from the whole game, headless: a board that takes the run, one that
// never answers, one that fails, one that floods; the question and its answer. Whatever
// the board does, the game plays the same trace and exits; the run leaves the outbox
// only when the board took it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/outbox.h"
#include "gfx/highscore_list.h"
#include "platform/bitmap.h"
#include "platform/files.h"
#include "world/data_file.h"
#include "support/fake_board.h"
#include "tests/e2e/run_game.h"

namespace {

const std::string ExampleKeys = std::string(VOKRA_SOURCE_DIR) + "/docs/example.keys";

// The example game with a board; the player's folders and table in `dir`.
GameRun PlayWithBoard(const TempDir& dir, const std::string& url, std::vector<std::string> extra,
                      const std::string& keys = ExampleKeys)
{
    std::vector<std::string> args = {"--headless",      "--seed", "7",
                                     "--keys",          keys,     "--trace",
                                     dir.File("trace"), "--data", dir.File("SFeld.dat")};
    if (!url.empty()) {
        args.push_back("--board");
        args.push_back(url);
    }
    args.insert(args.end(), extra.begin(), extra.end());
    const std::string env = "XDG_CONFIG_HOME=" + Quoted(dir.File("config")) +
                            " XDG_DATA_HOME=" + Quoted(dir.File("data")) +
                            " HOME=" + Quoted(dir.Path());
    return RunGame(dir, args, env);
}

size_t WaitingRuns(const TempDir& dir)
{
    return Outbox(dir.File("data/vokra/outbox")).Waiting().size();
}

std::string PlainTrace()
{
    TempDir plain;
    const GameRun run = PlayWithBoard(plain, "", {});
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadText(plain.File("trace"));
}

} // namespace

TEST(BoardShare, WhateverTheBoardDoesTheGamePlaysTheSameAndKeepsTheRun)
{
    const std::string plain = PlainTrace();
    ASSERT_GT(FirstFrameOfState(plain, 3), 0); // the example game ends in a game over
    const struct
    {
        FakeBoardKind kind;
        size_t waiting; // runs left in the outbox
    } cases[] = {
        {FakeBoardKind::Created, 0}, {FakeBoardKind::ServerError, 1},  {FakeBoardKind::Silent, 1},
        {FakeBoardKind::Flood, 1},   {FakeBoardKind::FloodUnsized, 1},
    };
    using Case = std::remove_reference_t<decltype(cases[0])>;
    const auto play = [&plain](const Case& c) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        FakeBoard board(c.kind);
        TempDir dir;
        const GameRun run = PlayWithBoard(dir, board.Url(), {"--share"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadText(dir.File("trace")), plain);
        EXPECT_EQ(board.Requests(), 1);
        EXPECT_EQ(WaitingRuns(dir), c.waiting);
        // The secret never shows in what the game prints.
        const std::string secret = ReadText(dir.File("config/vokra/board-secret"));
        ASSERT_EQ(secret.size(), 65u);
        EXPECT_EQ(run.err.find(secret.substr(0, 64)), std::string::npos);
        EXPECT_EQ(run.out.find(secret.substr(0, 64)), std::string::npos);
    };
    // Each game waits on its board most of the time: all of them at once, each with a
    // board and folders of its own.
    std::vector<std::thread> games;
    for (const auto& c : cases)
        games.emplace_back(play, std::cref(c));
    for (std::thread& t : games)
        t.join();
}

TEST(BoardShare, NoBoardAtTheAddressKeepsTheRunForLater)
{
    int port = 0;
    {
        FakeBoard gone(FakeBoardKind::Created);
        port = std::stoi(gone.Url().substr(gone.Url().rfind(':') + 1));
    }
    TempDir dir;
    const std::string url = "http://127.0.0.1:" + std::to_string(port);
    GameRun run = PlayWithBoard(dir, url, {"--share"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(WaitingRuns(dir), 1u);
    // The next start sends it, once; a second start finds nothing to send.
    FakeBoard back(FakeBoardKind::Created);
    for (int start = 0; start < 2; ++start) {
        run = PlayWithBoard(dir, back.Url(), {"--share", "--frames", "5"});
        EXPECT_EQ(run.status, 0) << run.err;
    }
    EXPECT_EQ(back.Requests(), 1);
    EXPECT_EQ(WaitingRuns(dir), 0u);
}

// Nothing is sent before the player says yes; the answer is kept in the settings.
TEST(BoardShare, TheQuestionIsAskedOnceAndItsAnswerKept)
{
    TempDir keys;
    const std::string answer = ReadText(ExampleKeys);
    const struct
    {
        const char* key;
        const char* kept;
        int requests;
    } cases[] = {
        {"Y", "share = yes", 1},
        {"N", "share = no", 0},
        {"Pad A", "share = yes", 1},
        {"Pad B", "share = no", 0},
        {"", "", 0}, // never answered: nothing sent, nothing kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        std::string script = answer;
        // On the game-over screen, before the example's Space at frame 2000.
        if (c.key[0] != '\0')
            script.insert(script.find("2000 down Space"),
                          "600 down " + std::string(c.key) + "\n604 up " + c.key + "\n");
        const std::string file = keys.File("answer.keys");
        WriteText(file, script);
        FakeBoard board(FakeBoardKind::Created);
        TempDir dir;
        const GameRun run = PlayWithBoard(
            dir, board.Url(), {"--settings", dir.File("config/vokra/settings.ini")}, file);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(board.Requests(), c.requests);
        const std::string settings = ReadText(dir.File("config/vokra/settings.ini"));
        if (c.kept[0] != '\0') {
            EXPECT_NE(settings.find(c.kept), std::string::npos) << settings;
        } else {
            EXPECT_EQ(settings.find("share = yes"), std::string::npos) << settings;
            EXPECT_EQ(settings.find("share = no"), std::string::npos) << settings;
        }
    }
}

namespace {

// The panel of an 800 x 600 screenshot, as RGB565 rows.
std::vector<uint16_t> ListPanelPixels(const std::string& bmp)
{
    const std::vector<uint8_t> bytes = ReadBytes(bmp);
    const std::unique_ptr<Surface> shot = DecodeBmp(bytes.data(), bytes.size());
    std::vector<uint16_t> pixels;
    if (!shot)
        return pixels;
    for (int32_t y = ListPanel.top; y < ListPanel.bottom; ++y)
        for (int32_t x = ListPanel.left; x < ListPanel.right; ++x)
            pixels.push_back(shot->Row(y)[x]);
    return pixels;
}

std::string ListOf(const HighscoreTable& table, size_t count)
{
    nlohmann::json entries = nlohmann::json::array();
    for (size_t i = 0; i < count; ++i)
        entries.push_back({{"rank", i + 1},
                           {"name", table[i].Name()},
                           {"score", table[i].score},
                           {"run", "r" + std::to_string(i)}});
    return nlohmann::json{{"board", "all"}, {"entries", entries}}.dump();
}

} // namespace

// Tab shows the world list where the local one scrolls: a reply that holds the local
// table is drawn pixel for pixel as the local list is; another reply is not.
TEST(BoardShare, TheWorldListIsDrawnFromTheBoardsReplyAsTheLocalListIs)
{
    DataFile level;
    std::string message;
    ASSERT_EQ(ReadDataFile(std::string(VOKRA_SOURCE_DIR) + "/res/SFeld.dat", level, message),
              DataFileStatus::Ok)
        << message;
    TempDir keys;
    WriteText(keys.File("tab.keys"), "5 down Tab\n7 up Tab\n600 down Escape\n");
    auto shoot = [&](const std::string& url, const std::string& name) {
        TempDir dir;
        WriteBytes(dir.File("SFeld.dat"), EncodeDataFile(level));
        std::vector<std::string> extra = {"--frames", "400", "--screenshot", keys.File(name)};
        const GameRun run = PlayWithBoard(dir, url, extra, keys.File("tab.keys"));
        EXPECT_EQ(run.status, 0) << run.err;
        return ListPanelPixels(keys.File(name));
    };
    const std::vector<uint16_t> local = shoot("", "local.bmp");
    ASSERT_FALSE(local.empty());
    FakeBoard same(FakeBoardKind::Listing, ListOf(level.highscores, HighscoreCount));
    EXPECT_EQ(shoot(same.Url(), "same.bmp"), local);
    HighscoreTable other = level.highscores;
    other[3].score += 1;
    FakeBoard changed(FakeBoardKind::Listing, ListOf(other, HighscoreCount));
    EXPECT_NE(shoot(changed.Url(), "changed.bmp"), local);
    FakeBoard broken(FakeBoardKind::Listing, "{\"entries\": [");
    EXPECT_NE(shoot(broken.Url(), "broken.bmp"), local);
}

// --replay takes a run's address on the board: fetched, then shown like a file; a board
// that fails says why and nothing is played.
TEST(BoardShare, AReplayIsFetchedFromTheBoard)
{
    const std::string run = ReadText(ExampleKeys);
    const struct
    {
        FakeBoardKind kind;
        int status;
    } cases[] = {{FakeBoardKind::Listing, 0}, {FakeBoardKind::ServerError, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        FakeBoard board(c.kind, run);
        TempDir dir;
        const GameRun result = RunGame(
            dir,
            {"--windowed", "--mute", "--replay", board.Url() + "/api/v1/runs/r1/recording",
             "--frames", "60", "--screenshot", dir.File("shot.bmp")},
            "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME=" + Quoted(dir.Path()));
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(board.Requests(), 1);
        EXPECT_EQ(KindOfPath(dir.File("shot.bmp")) == PathKind::PlainFile, c.status == 0);
        if (c.status != 0) {
            EXPECT_NE(result.err.find("cannot fetch the recording"), std::string::npos)
                << result.err;
        }
    }
}
