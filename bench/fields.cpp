// The fields' own work in a busy world: 20 fans and 2 black holes placed into a settled
// pile of 5,000 blocks. One physics step's worth of their work (circle query, filters,
// force calls) is timed against bare overlap queries of the same circles, without the
// physics step itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "Scripts/GameEngine.h"
#include "Scripts/blackhole.h"
#include "Scripts/pushFan.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "support/game/SandboxHarness.h"

using namespace kestrel;

namespace {

constexpr int kBlocks = 5000, kCols = 100;
constexpr float kSpacing = 0.34f;
constexpr Vector2 kOrigin{3000, 3000};  // far from every map
constexpr int kFan = 15, kBlackhole = 36, kGrass = 0;

struct Circle {
    Vector2 centre;
    float radius;
};

/// The world, built once: the pile, settled, then the fields placed into it.
struct FieldWorld {
    std::unique_ptr<testing::SandboxGame> game;
    std::vector<Component*> fields;  // in the order their FixedUpdate would run
    std::vector<Circle> circles;     // the same fields' query circles

    FieldWorld() {
        game = std::make_unique<testing::SandboxGame>();
        Scene& s = game->scene();
        GameObject& floor = s.CreateGameObject("bench floor");
        floor.transform().SetPosition({kOrigin.x, kOrigin.y - 0.5f, 0});
        floor.AddComponent<BoxCollider2D>().size = {kCols * kSpacing + 4, 1};

        GameEngine& w = game->world();
        w.Gamemode = GameEngine::BlockMode;
        const float left = kOrigin.x - kCols * kSpacing / 2;
        auto cell = [&](float col, float row) {
            return Vector2{left + col * kSpacing, kOrigin.y + 0.17f + row * kSpacing};
        };
        w.item = kGrass;
        for (int i = 0; i < kBlocks; ++i) w.SpawnBlock(cell(i % kCols, i / kCols));
        game->Step(900, 0.02f);  // 18 s of game time: the pile comes to rest

        // Fans in a 5 x 4 grid over the pile, the black holes between them.
        w.item = kFan;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c) w.SpawnBlock(cell(10.5f + 19.5f * c, 5.5f + 11.f * r));
        w.item = kBlackhole;
        w.SpawnBlock(cell(30.5f, 25.5f));
        w.SpawnBlock(cell(70.5f, 25.5f));
        game->Step(2, 0.02f);  // their Start, and a first step

        for (GameObject* o : s.FindGameObjectsWithTag("block")) {
            const Vector3 p = o->transform().position();
            if (auto* f = o->GetComponent<pushFan>()) {
                fields.push_back(f);
                circles.push_back({p.xy(), f->radius});
            } else if (auto* h = o->GetComponent<blackhole>()) {
                fields.push_back(h);
                circles.push_back({p.xy(), 4.5f * o->transform().localScale().x});
            }
        }
    }

    void fieldsStep() {
        for (Component* f : fields) f->FixedUpdate();
    }
    std::size_t bareQueries() {
        std::size_t hits = 0;
        for (const Circle& c : circles)
            hits += Physics2D::OverlapCircleAll(c.centre, c.radius).size();
        return hits;
    }
};

FieldWorld& world() {
    static FieldWorld w;
    return w;
}

void BM_BareOverlapQueries(benchmark::State& state) {
    FieldWorld& w = world();
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = w.bareQueries();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["fields"] = static_cast<double>(w.fields.size());
    state.counters["colliders"] = static_cast<double>(hits);
}
BENCHMARK(BM_BareOverlapQueries)->Unit(benchmark::kMicrosecond);

void BM_FieldsOwnWork(benchmark::State& state) {
    FieldWorld& w = world();
    for (auto _ : state) w.fieldsStep();
    state.counters["fields"] = static_cast<double>(w.fields.size());
    state.counters["colliders"] = static_cast<double>(w.bareQueries());
}
BENCHMARK(BM_FieldsOwnWork)->Unit(benchmark::kMicrosecond);

/// Both, alternating in the same loop, as medians; the ratio is the figure to watch.
void BM_FieldsAgainstBareQueries(benchmark::State& state) {
    FieldWorld& w = world();
    std::vector<double> bare, fields;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(w.bareQueries());
        auto t1 = std::chrono::steady_clock::now();
        w.fieldsStep();
        auto t2 = std::chrono::steady_clock::now();
        bare.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        fields.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    const double b = median(bare), f = median(fields);
    state.counters["bare_us"] = b;
    state.counters["fields_us"] = f;
    state.counters["ratio"] = b > 0 ? f / b : 0;
}
BENCHMARK(BM_FieldsAgainstBareQueries)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
