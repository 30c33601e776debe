// The world update of one game step with fifteen live enemies in play.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/BusyWorld.h"

namespace {

// Level::update from the same busy moment each time: both friendly ships, the
// level-clear test, and for the fifteen slots the hit tests and the enemies' own
// update, five of them firing. Only the update is timed (manual time): putting
// the moment back copies the whole level and costs about as much as the update.
void BM_LevelUpdate(benchmark::State& state) {
    bench::buildBusyWorld();
    static Level busy;
    busy = lvl;
    for (auto _ : state) {
        lvl = busy;
        benchmark::ClobberMemory();
        auto start = std::chrono::steady_clock::now();
        lvl.update();
        benchmark::ClobberMemory();
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_LevelUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
