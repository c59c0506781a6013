// A frame of play beside the world board: the same frame as BM_PlayFrame, with the
// board's session pumped once a frame, and an upload in flight to a board that never
// answers, or one that floods its reply, beside none at all. The frame never waits on
// the network: the three should cost the same.
#include <benchmark/benchmark.h>

#include "app/board_session.h"
#include "app/game.h"
#include "app/shell.h"
#include "bench/play_frames.h"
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
    auto video = CreateHeadlessVideo();
    const std::unique_ptr<Game> owned = GameAtTheList(*video);
    Game& game = *owned;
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
    InputFrame held;
    auto frame = [&game, &held, &board] {
        PlayFrame(game, held, [&game, &board] { board.Pump(game.cycle.gameState); });
    };
    StartPlaying(game, held, frame);
    int64_t frames = 0;
    for (auto _ : state) {
        SteerInASquare(held, frames);
        frame();
        ++frames;
        if (game.cycle.gameState != StatePlaying)
            PlayTheNextGame(state, game, held, frame);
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
