// A frame of play beside the world board: the same frame as BM_PlayFrame, with the
// board's session pumped once a frame, and an upload in flight to a board that never
// answers, or one that floods its reply, beside none at all. The frame never waits on
// the network: the three should cost the same.
#include <benchmark/benchmark.h>

#include "app/board_session.h"
#include "app/game.h"
#include "app/shell.h"
#include "platform/board_link.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/video.h"
#include "tests/support/fake_board.h"
#include "tests/support/temp_dir.h"

namespace {

enum class Upload
{
    None,
    ToASilentBoard,
    ToAFloodingBoard,
};

void BM_PlayFrameBesideTheBoard(benchmark::State& state, Upload upload)
{
    UseVirtualClock(1000000);
    auto video = CreateHeadlessVideo();
    InputFrame held;
    const auto owned = std::make_unique<Game>();
    Game& game = *owned;
    game.settings.seed = 7;
    game.settings.dataFile = VOKRA_SOURCE_DIR "/res/SFeld.dat";
    game.devices = Devices{video.get(), nullptr};
    InitGame(game, game.devices);
    game.gameState = StateHighscores;
    ActivateApp(game, true);
    auto frame = [&game, &held](BoardSession& board) {
        game.keyboard.Feed(held);
        UpdateFrame(game);
        board.Pump(game.gameState);
        RenderFrame(game);
        AdvanceVirtualClock(16);
    };

    TempDir dir;
    FakeBoard silent(FakeBoardKind::Silent), flood(FakeBoardKind::FloodUnsized);
    BoardSessionOptions options;
    options.config = BoardConfig{upload == Upload::ToAFloodingBoard ? flood.Url() : silent.Url(),
                                 dir.File("outbox"), dir.File("secret")};
    options.shareThisRun = true;
    BoardSession board(upload == Upload::None ? CreateNullBoardLink() : CreateCurlBoardLink(),
                       std::move(options));
    if (upload != Upload::None) {
        // A ten-minute game's recording is some hundred kilobytes.
        board.GameRecorded("vokra-recording 1\n" + std::string(300000, '#') + "\n", 0);
        if (!board.Client().Busy()) {
            state.SkipWithError("no upload in flight");
            return;
        }
    }
    held.keysDown[key::A] = 0x80;
    frame(board);
    held.keysDown[key::A] = 0;
    frame(board);
    held.keysDown[key::Enter] = 0x80;
    frame(board);
    held.keysDown[key::Enter] = 0;
    const uint8_t turns[] = {key::Right, key::Down, key::Left, key::Up};
    int64_t frames = 0;
    for (auto _ : state) {
        if (frames % 60 == 0) {
            for (uint8_t k : turns)
                held.keysDown[k] = 0;
            held.keysDown[turns[(frames / 60) % 4]] = 0x80;
        }
        frame(board);
        ++frames;
        if (game.gameState != StatePlaying) {
            state.PauseTiming();
            game.gameState = StateHighscores;
            InitGame(game, game.devices);
            held.keysDown[key::A] = 0x80;
            frame(board);
            held.keysDown[key::A] = 0;
            held.keysDown[key::Enter] = 0x80;
            frame(board);
            held.keysDown[key::Enter] = 0;
            state.ResumeTiming();
        }
    }
    state.counters["in_flight_at_end"] = board.Client().Busy() ? 1 : 0;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_PlayFrameBesideTheBoard, no_upload, Upload::None)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_PlayFrameBesideTheBoard, upload_to_silent_board, Upload::ToASilentBoard)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_PlayFrameBesideTheBoard, upload_to_flooding_board, Upload::ToAFloodingBoard)
    ->MinTime(2.0);

} // namespace
