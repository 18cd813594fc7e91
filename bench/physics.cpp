// One fixed physics step (0.02 s) of a 5,000-block pile, built twice: with raw Box2D calls
// and with game objects carrying Rigidbody2D and colliders. Both are measured while the
// pile is still moving and again after 30 s of settling; the figures are medians of single
// steps. "ours" is the physics system's step (Box2D step, write-back, contact dispatch),
// "frame" a whole engine frame holding one step (every component's hooks included), and
// "overhead" the part of our step spent outside Box2D's own step. The awake counts say
// whether the pile fell asleep.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/PileScenario.h"

using namespace kestrel;

namespace {

constexpr float kDt = 0.02f;
constexpr int kMovingWarmup = 25;   // steps before the moving pile is measured
constexpr int kSettleSteps = 1500;  // 30 s of game time to settle
constexpr int kSamples = 100;

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::map<std::string, double>& results() {
    static std::map<std::string, double> r;
    return r;
}

double seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// ---- Raw Box2D ---------------------------------------------------------------------

struct RawPile {
    b2World world{b2Vec2(0, -9.81f)};

    explicit RawPile(const bench::PileLayout& p) {
        world.SetContinuousPhysics(false);
        world.SetAllowSleeping(true);
        // One static body per wall, as the engine makes one per static collider.
        for (const auto& w : p.walls) {
            b2BodyDef bd;
            bd.position.Set(w.center.x, w.center.y);
            b2Body* b = world.CreateBody(&bd);
            b2PolygonShape s;
            s.SetAsBox(w.size.x / 2, w.size.y / 2);
            b2FixtureDef fd;
            fd.shape = &s;
            fd.friction = 0.4f;
            b->CreateFixture(&fd);
        }
        for (const auto& item : p.items) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            bd.position.Set(item.position.x, item.position.y);
            bd.angularDamping = 0.05f;
            b2Body* b = world.CreateBody(&bd);
            b2PolygonShape box;
            b2CircleShape circle;
            b2FixtureDef fd;
            if (item.circle) {
                circle.m_radius = p.size / 2;
                fd.shape = &circle;
            } else {
                box.SetAsBox(p.size / 2, p.size / 2);
                fd.shape = &box;
            }
            fd.friction = 0.4f;
            b->CreateFixture(&fd);
            // Same mass and inertia as the engine's explicit mass.
            b2MassData md;
            fd.shape->ComputeMass(&md, 1.f);
            const float area = md.mass;
            md.I *= p.mass / area;
            md.mass = p.mass;
            b->SetMassData(&md);
        }
    }
    void Step() { world.Step(kDt, 8, 3); }
    int awake() const {
        int n = 0;
        for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
            n += b->GetType() == b2_dynamicBody && b->IsAwake();
        return n;
    }
};

// ---- Game objects ------------------------------------------------------------------

struct OurPile {
    std::string dir;
    std::unique_ptr<Engine> engine;
    PhysicsWorld* physics = nullptr;

    explicit OurPile(const bench::PileLayout& p) {
        dir = (std::filesystem::temp_directory_path() / "kestrel-bench-physics").string();
        std::filesystem::create_directories(dir);
        EngineConfig cfg;
        cfg.dataDir = dir;
        cfg.seed = 1;
        cfg.logToStderr = false;
        cfg.logToFile = false;
        engine = std::make_unique<Engine>(cfg);
        Physics2D::ResetSettings();
        Engine::RegisterScene("pile", [&p](Scene& s) { bench::BuildPile(s, p); });
        engine->LoadSceneNow("pile");
        physics = engine->scene().GetSystem<PhysicsWorld>();
    }
    ~OurPile() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Frame() { engine->Frame(kDt); }
    /// The physics system's own fixed step, as the engine calls it.
    void PhysicsStep() { physics->OnFixedStep(kDt); }
    int awake() const { return physics->awakeBodyCount(); }
};

enum Phase { Moving, Settled };

// Both piles live side by side and take turns, so a busy machine slows both alike. Per
// iteration: a raw step, our physics step, another raw step, a whole engine frame.
void measure(benchmark::State& state, Phase phase) {
    const bench::PileLayout layout = bench::MakePile();
    RawPile raw(layout);
    OurPile ours(layout);
    const int before = phase == Moving ? kMovingWarmup : kSettleSteps;
    for (int i = 0; i < before; ++i) {
        raw.Step();
        ours.Frame();
    }
    const int rawAwake = raw.awake(), oursAwake = ours.awake();
    std::vector<double> rawT, oursT, frameT, overheadT;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        raw.Step();
        rawT.push_back(seconds(t0));

        double box2dBefore = ours.physics->totalStepSeconds();
        t0 = std::chrono::steady_clock::now();
        ours.PhysicsStep();
        double s = seconds(t0);
        oursT.push_back(s);
        // What the engine adds around Box2D's own step: write-back, contact dispatch.
        overheadT.push_back(s - (ours.physics->totalStepSeconds() - box2dBefore));

        t0 = std::chrono::steady_clock::now();
        raw.Step();
        rawT.push_back(seconds(t0));

        t0 = std::chrono::steady_clock::now();
        ours.Frame();
        frameT.push_back(seconds(t0));
        state.SetIterationTime(s);
    }
    const char* name = phase == Moving ? "moving" : "settled";
    double r = median(rawT), o = median(oursT), f = median(frameT), ov = median(overheadT);
    results()[std::string("raw/") + name] = r;
    results()[std::string("ours/") + name] = o;
    results()[std::string("ours_frame/") + name] = f;
    results()[std::string("overhead/") + name] = ov;
    state.counters["raw_ms"] = r * 1e3;
    state.counters["ours_ms"] = o * 1e3;
    state.counters["frame_ms"] = f * 1e3;
    state.counters["overhead_ms"] = ov * 1e3;
    state.counters["ratio"] = o / r;
    state.counters["frame_ratio"] = f / r;
    state.counters["raw_awake"] = rawAwake;
    state.counters["ours_awake"] = oursAwake;
}

void BM_Pile_Moving(benchmark::State& s) {
    measure(s, Moving);
}
void BM_Pile_Settled(benchmark::State& s) {
    measure(s, Settled);
}

BENCHMARK(BM_Pile_Moving)->Iterations(kSamples)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pile_Settled)->Iterations(kSamples)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto& r = results();
    for (const char* phase : {"moving", "settled"}) {
        std::string p = phase;
        if (!r.count("raw/" + p)) continue;
        double raw = r["raw/" + p];
        std::printf("%-8s raw %.3f ms", phase, raw * 1e3);
        if (r.count("ours/" + p))
            std::printf("  ours %.3f ms (x%.3f)", r["ours/" + p] * 1e3, r["ours/" + p] / raw);
        if (r.count("ours_frame/" + p))
            std::printf("  ours_frame %.3f ms (x%.3f)", r["ours_frame/" + p] * 1e3,
                        r["ours_frame/" + p] / raw);
        if (r.count("overhead/" + p))
            std::printf("  engine overhead %.3f ms", r["overhead/" + p] * 1e3);
        std::printf("\n");
    }
    return 0;
}
