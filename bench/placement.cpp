// Placing 5,000 blocks through the per-frame path (spam on, pointer held and moved), then
// the settled world: the median frame time, and how much of it lies outside Box2D's own
// step (the engine's and the game's work).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "Scripts/GameEngine.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/game/SandboxHarness.h"

using namespace kestrel;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_SettledWorldFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    testing::SandboxWorld g;
    // The placement path reads the pointer through the camera; the interface must not
    // swallow presses while we sweep the pointer over the screen.
    for (auto* o : g.scene().AllObjects())
        if (o->parent() == nullptr && o->name.find("Canvas") != std::string::npos)
            o->SetActive(false);
    GameEngine& w = g.world();
    w.Gamemode = GameEngine::BlockMode;
    w.item = 0;
    if (!w.spam) w.Spam();
    Time::timeScale = 0;  // place first, then let the pile settle
    const int cols = 100;
    // A wall 100 blocks wide on the medium map's floor (its top is 2.5 below the view's
    // centre).
    g.PointerDownWorld(g.Spot(-17.f, -2.3f));
    for (int i = 0; i < count; ++i) {
        Vector2 at = g.Spot(-17.f + (i % cols) * 0.34f, -2.3f + (i / cols) * 0.34f);
        g.PointerMoveWorld(at);
        g.Step(1, 1.f / 60.f);
    }
    g.PointerUp();
    g.Step();
    Time::timeScale = 1;
    g.Step(900, 1.f / 60.f);  // 15 s of settling

    auto* physics = g.scene().GetSystem<PhysicsWorld>();
    std::vector<double> frames, outside;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        double stepBefore = physics ? physics->totalStepSeconds() : 0;
        g.Step(1, 0.02f);  // one fixed step per frame
        double stepped = physics ? physics->totalStepSeconds() - stepBefore : 0;
        double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        frames.push_back(frame);
        outside.push_back(frame - stepped);
    }
    state.counters["blocks"] = static_cast<double>(g.scene().CountWithTag("block"));
    state.counters["awake_bodies"] = physics ? physics->awakeBodyCount() : 0;
    state.counters["median_frame_ms"] = median(frames) * 1e3;
    state.counters["median_outside_box2d_ms"] = median(outside) * 1e3;
}
BENCHMARK(BM_SettledWorldFrame)->Arg(5000)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
