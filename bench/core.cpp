// Cost of the engine's per-frame dispatch: one frame (one fixed step + Update) over
// 10,000 objects that each carry one trivial component.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "support/Harness.h"

using namespace kestrel;

namespace {

struct Trivial : Behaviour<Trivial> {
    int n = 0;
    void FixedUpdate() override { ++n; }
    void Update() override { ++n; }
};

void BM_FrameDispatch(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    testing::Game g;
    for (int i = 0; i < count; ++i) g.scene().CreateGameObject("o").AddComponent<Trivial>();
    g.Step(1, 0.02f);
    for (auto _ : state) g.Step(1, 0.02f);
    // objects/s; its inverse is the cost per object per frame.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
