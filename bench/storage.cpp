// Saving and loading a 5,000-block world on real files: the median time of one JsonSave
// (a header and 5,000 block files, each an atomic replace) and of one Load (the world
// cleared, 5,000 files read and 5,000 blocks re-created from their templates).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "Scripts/GameEngine.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "support/game/SandboxHarness.h"

using namespace kestrel;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

/// A paused world of `count` plain blocks of a few kinds (custom blocks among them, so
/// colour and mass are written too), standing in a grid.
void buildWorld(testing::SandboxGame& g, int count) {
    GameEngine& w = g.world();
    if (!w.paused) w.Pause();
    const int kinds[] = {0, 1, 2, 5, 6, 8, 28, 35};
    const int cols = 100;
    for (int i = 0; i < count; ++i) {
        w.item = kinds[i % 8];
        w.SpawnBlock({-150.f + (i % cols) * 0.34f, 1.f + (i / cols) * 0.34f});
    }
    Prefs::SetString("saveid", "bench");
}

void BM_SaveWorld(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    testing::SandboxGame g;
    buildWorld(g, count);
    g.world().JsonSave();  // the first save creates the folder and the files
    std::vector<double> times;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        g.world().JsonSave();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        times.push_back(s);
    }
    state.counters["blocks"] = static_cast<double>(g.scene().CountWithTag("block"));
    state.counters["median_save_ms"] = median(times) * 1e3;
}
BENCHMARK(BM_SaveWorld)->Arg(5000)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadWorld(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    testing::SandboxGame g;
    buildWorld(g, count);
    g.world().JsonSave();
    std::vector<double> times;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        g.world().Load();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        times.push_back(s);
        g.Step();  // the cleared blocks' memory goes at the end of the frame
    }
    state.counters["blocks"] = static_cast<double>(g.scene().CountWithTag("block"));
    state.counters["median_load_ms"] = median(times) * 1e3;
}
BENCHMARK(BM_LoadWorld)->Arg(5000)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
