// What the benchmarks of a whole frame of play share: a game on the shipped level with
// seed 7 standing at the highscore list, the keys that take it into play, steering in a
// square so that the view keeps scrolling, and the next game after a catch.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "app/game.h"
#include "app/shell.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/keys.h"

// The game on `video` at the highscore list, in the foreground, on the virtual clock. The shipped
// level: the game only writes its data file when a score enters the table, which no benchmark
// reaches.
inline std::unique_ptr<Game> GameAtTheList(Video& video)
{
    auto game = std::make_unique<Game>();
    game->clock.UseVirtual(1000000);
    game->settings.seed = 7;
    game->settings.dataFile = VOKRA_SOURCE_DIR "/res/SFeld.dat";
    game->devices = Devices{&video, nullptr};
    InitGame(*game, game->devices);
    game->cycle.gameState = StateHighscores;
    ActivateApp(*game, true);
    return game;
}

// One frame of 16 ms as the window shell runs it, with the keys `held`: the rules,
// `afterRules()` (what else a frame does there), the drawing; then the clock moves on.
template <typename AfterRules>
void PlayFrame(Game& game, const InputFrame& held, AfterRules afterRules)
{
    game.keyboard.Feed(held);
    UpdateFrame(game);
    afterRules();
    RenderFrame(game);
    game.clock.AdvanceVirtual(16);
}

inline void PlayFrame(Game& game, const InputFrame& held)
{
    PlayFrame(game, held, [] {});
}

// From the highscore list into play: a name ("A") and Enter, as keys `held` over three
// frames (`frame()` runs one); whether play began.
template <typename Frame> bool StartPlaying(const Game& game, InputFrame& held, Frame frame)
{
    held.keysDown[key::A] = 0x80;
    frame();
    held.keysDown[key::A] = 0;
    frame();
    held.keysDown[key::Enter] = 0x80;
    frame();
    held.keysDown[key::Enter] = 0;
    return game.cycle.gameState == StatePlaying;
}

// Round a square, a side a second of 16 ms frames: the arrow held from frame `n` on.
inline void SteerInASquare(InputFrame& held, int64_t n)
{
    if (n % 60 != 0)
        return;
    const uint8_t turns[] = {key::Right, key::Down, key::Left, key::Up};
    for (uint8_t k : turns)
        held.keysDown[k] = 0;
    held.keysDown[turns[(n / 60) % 4]] = 0x80;
}

// Caught: the next game starts outside the measured time.
template <typename Frame>
void PlayTheNextGame(benchmark::State& state, Game& game, InputFrame& held, Frame frame)
{
    state.PauseTiming();
    game.cycle.gameState = StateHighscores;
    InitGame(game, game.devices);
    StartPlaying(game, held, frame);
    state.ResumeTiming();
}
