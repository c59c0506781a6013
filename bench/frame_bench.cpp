// One whole frame of play, as the window shell runs it: UpdateFrame (the ticks of 16 ms,
// the player, the ghosts) and RenderFrame (map view, player, sidebar, ghosts, text), on
// the headless display, whose Present shows nothing. The paced variant sleeps 15 ms with
// the caches made cold between frames, as in real play at 60 Hz.
#include <benchmark/benchmark.h>

#include "app/game.h"
#include "bench/paced.h"
#include "bench/play_frames.h"
#include "app/shell.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/video.h"

namespace {

void BM_PlayFrame(benchmark::State& state, bool paced)
{
    auto video = CreateHeadlessVideo();
    const std::unique_ptr<Game> owned = GameAtTheList(*video);
    Game& game = *owned;
    InputFrame held;
    // Frames of 16 ms, as the window shell runs them; each runs 0 or 1 ticks.
    auto frame = [&game, &held] { PlayFrame(game, held); };
    if (!StartPlaying(game, held, frame)) {
        state.SkipWithError("the game did not start");
        return;
    }
    int64_t frames = 0;
    int64_t games = 1;
    for (auto _ : state) {
        if (paced)
            PauseAsBetweenFrames(state);
        SteerInASquare(held, frames);
        frame();
        ++frames;
        if (game.cycle.gameState != StatePlaying) {
            ++games;
            PlayTheNextGame(state, game, held, frame);
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["games"] = static_cast<double>(games);
}
BENCHMARK_CAPTURE(BM_PlayFrame, hot, false);
BENCHMARK_CAPTURE(BM_PlayFrame, paced, true)->Iterations(300);

} // namespace
