// The frames: one whole game step drawn onto the 800x600 screen in a busy
// moment, the same step at the height of a game over, one pass of the pause
// screen, the copies they are compared with, and one dialogue line of text.
#include <benchmark/benchmark.h>
#include <string.h>

#include <chrono>
#include <vector>

#include "bench/BusyWorld.h"
#include "shell/Shell.h"

namespace {

const int screenBytes = 800 * 600 * 4;

// Times `pass` alone on each iteration: `putBack` first sets up the same
// moment again, outside the timing (manual time around the pass).
template <typename PutBack, typename Pass>
void timePasses(benchmark::State& state, PutBack putBack, Pass pass) {
    for (auto _ : state) {
        putBack();
        benchmark::ClobberMemory();
        auto start = std::chrono::steady_clock::now();
        pass();
        benchmark::DoNotOptimize(screen->pixels);
        benchmark::ClobberMemory();
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

// Times one game step (keys, world update, every drawing in the game's order,
// the flip) from the moment set up now, the same each time. Putting the moment
// back is a plain copy of the level.
void timeGameSteps(benchmark::State& state) {
    static Level moment;  // static: the level is too large for a benchmark's stack
    moment = lvl;
    int momentSfy = sfy;
    SDL_Rect momentRect = GOrect;
    timePasses(
        state,
        [&] {
            lvl = moment;
            sfy = momentSfy;
            GOrect = momentRect;
        },
        gameStep);
}

// A busy moment of play.
void BM_BusyFrame(benchmark::State& state) {
    bench::buildBusyWorld();
    timeGameSteps(state);
}
BENCHMARK(BM_BusyFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The busy step once the user's ship is lost: the world and the HUD as before,
// then the blackout over the whole screen and the game-over banner on it.
void BM_GameOverFrame(benchmark::State& state) {
    bench::buildGameOverWorld();
    timeGameSteps(state);
}
BENCHMARK(BM_GameOverFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One pass of the pause screen: its three layers, each drawn twice to cover the
// screen, the pause picture, the key tests and the flip. The layers are put back
// at the same offsets before each pass.
void BM_PausePass(benchmark::State& state) {
    bench::buildPauseScreen();
    QuorSprite* layers[3] = {&pbg1, &pbg2, &pbg3};
    int layerY[3];
    for (int i = 0; i < 3; i++)
        layerY[i] = layers[i]->y;
    timePasses(
        state,
        [&] {
            for (int i = 0; i < 3; i++)
                layers[i]->y = layerY[i];
        },
        pausePass);
    PAUSED = 0;
}
BENCHMARK(BM_PausePass)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The floor of a frame: memcpy of one whole screen, the bytes a frame writes
// (the star field's two copies are clipped to one screen between them), from a
// picture-sized buffer into a screen-sized one.
void BM_FrameCopyFloor(benchmark::State& state) {
    std::vector<unsigned char> from(screenBytes, 0x40), to(screenBytes, 0);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), screenBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (long long)screenBytes);
}
BENCHMARK(BM_FrameCopyFloor)->Unit(benchmark::kMicrosecond);

// Parts of the busy frame, to see where its time goes: the star field's two
// copies, and the heads-up display (dialogue, last kill, score).
void BM_StarField(benchmark::State& state) {
    bench::ensureStarted();
    for (auto _ : state) {
        sfy = 300;
        drawStarField();
        benchmark::ClobberMemory();
    }
    // Each copy is clipped to its part of the screen: together they write one.
    state.SetBytesProcessed(state.iterations() * screenBytes);
}
BENCHMARK(BM_StarField)->Unit(benchmark::kMicrosecond);

void BM_Hud(benchmark::State& state) {
    bench::buildBusyWorld();
    for (auto _ : state) {
        drawHud();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Hud)->Unit(benchmark::kMicrosecond);

// A 60-character dialogue line in font2, where the HUD puts it.
void BM_DrawString(benchmark::State& state) {
    bench::ensureStarted();
    for (auto _ : state) {
        drawString(screen, font2, 200, 30, "%s", bench::dialogueLine);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * bench::dialogueLength);
}
BENCHMARK(BM_DrawString)->Unit(benchmark::kMicrosecond);

} // namespace
