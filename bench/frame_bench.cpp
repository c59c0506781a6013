// One whole frame of play, as the window shell runs it: UpdateFrame (the ticks of 16 ms,
// the player, the ghosts) and RenderFrame (map view, player, sidebar, ghosts, text), on
// the headless display, whose Present shows nothing. The paced variant sleeps 15 ms with
// the caches made cold between frames, as in real play at 60 Hz.
#include <benchmark/benchmark.h>

#include "app/game.h"
#include "bench/paced.h"
#include "app/shell.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/video.h"

namespace {

// The keys held now, handed to the keyboard every frame.
struct HeldKeys
{
    InputFrame frame;
    uint8_t* keys = frame.keysDown;
};

HeldKeys* heldKeys = nullptr;

void Frame(Game& game, uint32_t ms)
{
    game.keyboard.Feed(heldKeys->frame);
    UpdateFrame(game);
    RenderFrame(game);
    AdvanceVirtualClock(ms);
}

// Runs the game from the highscore list into play.
bool StartPlaying(Game& game, HeldKeys& keys)
{
    keys.keys[key::A] = 0x80;
    Frame(game, 16);
    keys.keys[key::A] = 0;
    Frame(game, 16);
    keys.keys[key::Enter] = 0x80;
    Frame(game, 16);
    keys.keys[key::Enter] = 0;
    return game.gameState == StatePlaying;
}

void BM_PlayFrame(benchmark::State& state, bool paced)
{
    UseVirtualClock(1000000);
    auto video = CreateHeadlessVideo();
    HeldKeys keys;
    heldKeys = &keys;
    const auto owned = std::make_unique<Game>();
    Game& game = *owned;
    game.settings.seed = 7;
    // The shipped level; the game only writes its data file when a score enters the
    // table, which this never reaches.
    game.settings.dataFile = VOKRA_SOURCE_DIR "/res/SFeld.dat";
    game.devices = Devices{video.get(), nullptr};
    InitGame(game, game.devices);
    game.gameState = StateHighscores;
    ActivateApp(game, true);
    if (!StartPlaying(game, keys)) {
        state.SkipWithError("the game did not start");
        return;
    }
    // Steer in a square so the view keeps scrolling; 16 ms frames run 0 or 1 ticks.
    const uint8_t turns[] = {key::Right, key::Down, key::Left, key::Up};
    int64_t frames = 0;
    int64_t games = 1;
    for (auto _ : state) {
        if (paced)
            PauseAsBetweenFrames(state);
        if (frames % 60 == 0) {
            for (uint8_t k : turns)
                keys.keys[k] = 0;
            keys.keys[turns[(frames / 60) % 4]] = 0x80;
        }
        Frame(game, 16);
        ++frames;
        if (game.gameState != StatePlaying) {
            // Caught: the next game starts outside the measured time.
            state.PauseTiming();
            ++games;
            game.gameState = StateHighscores;
            InitGame(game, game.devices);
            StartPlaying(game, keys);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["games"] = static_cast<double>(games);
}
BENCHMARK_CAPTURE(BM_PlayFrame, hot, false);
BENCHMARK_CAPTURE(BM_PlayFrame, paced, true)->Iterations(300);

} // namespace
