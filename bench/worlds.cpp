// Big worlds on the medium map: a wall 100 blocks wide placed on its floor, of grass or of
// a mix of kinds, then left alone. For each world: the median frame while it moves (the
// first 3 s), the time until every body sleeps, the last second in which some block still
// moved visibly (more than two pixels at the default zoom), and the median settled frame
// (after sleep, or after 120 s when it never sleeps), each with the share spent inside
// Box2D's own step. A wall of grass falls over into a heap that keeps slipping for a
// minute or more; it sleeps in the first quiet second after its last slip.
// One 0.02 s physics step per frame, as at 50 steps a second.
//
// Mixed walls are slower per frame and do not sleep soon (magnets keep the full mix
// stirring; glue joints and Box2D's pair search make every mixed frame slow, and at 5,000
// blocks Box2D's own step takes most of a second a frame once the wall has fallen in), so
// they time 1 s of moving frames, wait at most 1 s more and time 25 frames after it, at
// 2,500 and 5,000 blocks only; a settled figure with awake_bodies above zero is the frame
// after that bound, not after sleep.
//
// The full mix (mix 1) places, in turn, every block kind that stays where it lands and fits
// the wall's 0.34 grid (boxes and balls 0.32 across): plain blocks, the heavy and light
// ones, bouncy ones, glue, the custom block, metal and magnets. Explosives, tools, fields
// that push forever, copiers and infections are left out: they would change the world
// being timed. Mix 2 is the same without metal and magnets. Mix 1 also reports the forces
// its magnets and metal must add in a step (forces_per_step).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "Scripts/GameEngine.h"
#include "Scripts/Rigidbody2DExt.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/game/SandboxHarness.h"

using namespace kestrel;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

const int kGrass[] = {0};
// grass, sand, metal, unobtanium, ioncube, bump, magnet, glue, Custom, nospin, bouncingball
const int kMix[] = {0, 1, 2, 3, 4, 7, 29, 34, 35, 39, 30};
// The same without metal and magnets (mix 2): the forces between them are most of a mixed
// world's own work, and this shows what the rest costs.
const int kMixUnpulled[] = {0, 1, 3, 4, 7, 34, 35, 39, 30};

struct Frames {
    std::vector<double> total, inside;
    void add(double t, double in) {
        total.push_back(t);
        inside.push_back(in);
    }
};

/// The forces the magnets and metal blocks must add in the next step: each magnet acts on
/// every metal block and magnet within 6 units but itself, each metal block on every magnet.
double forcesPerStep(Scene& scene) {
    const auto& metal = scene.ObjectsNamedWith("metal(Clone)");
    const auto& magnets = scene.ObjectsNamedWith("magnet(Clone)");
    double n = 0;
    auto count = [&](const std::vector<GameObject*>& from,
                     std::initializer_list<const std::vector<GameObject*>*> to) {
        for (GameObject* o : from) {
            if (o->destroyed() || !o->CompareTag("block")) continue;
            const Vector3 p = o->transform().position();
            for (Collider2D* c : Physics2D::OverlapCircleAmong({p.x, p.y}, 6, to))
                if (&c->gameObject() != o) ++n;
        }
    };
    count(magnets, {&metal, &magnets});
    count(metal, {&magnets, nullptr});
    return n;
}

void stepTimed(testing::SandboxGame& g, PhysicsWorld* physics, Frames& f) {
    auto t0 = std::chrono::steady_clock::now();
    double before = physics ? physics->totalStepSeconds() : 0;
    g.Step(1, 0.02f);
    double inside = physics ? physics->totalStepSeconds() - before : 0;
    f.add(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), inside);
}

void report(benchmark::State& state, const char* what, const Frames& f) {
    const double total = median(f.total) * 1e3;
    std::vector<double> outside(f.total.size());
    for (size_t i = 0; i < f.total.size(); ++i) outside[i] = f.total[i] - f.inside[i];
    state.counters[std::string(what) + "_frame_ms"] = total;
    state.counters[std::string(what) + "_box2d_ms"] = median(f.inside) * 1e3;
    state.counters[std::string(what) + "_outside_ms"] = median(outside) * 1e3;
}

void BM_World(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool mix = state.range(1) != 0;
    const bool pulled = state.range(1) == 1;
    for (auto _ : state) {
        testing::SandboxWorld g;
        GameEngine& w = g.world();
        w.Gamemode = GameEngine::BlockMode;
        Time::timeScale = 0;  // place first, then let go
        const int cols = 100;
        for (int i = 0; i < count; ++i) {
            w.item = pulled ? kMix[i % std::size(kMix)]
                     : mix  ? kMixUnpulled[i % std::size(kMixUnpulled)]
                            : kGrass[0];
            w.SpawnBlock(g.Spot(-17.f + (i % cols) * 0.34f, -2.3f + (i / cols) * 0.34f));
        }
        g.Step();
        Time::timeScale = 1;
        auto* physics = g.scene().GetSystem<PhysicsWorld>();

        Frames moving, settled;
        const int movingFrames = mix ? 50 : 150;
        for (int i = 0; i < movingFrames; ++i) stepTimed(g, physics, moving);
        const double movingForces = pulled ? forcesPerStep(g.scene()) : 0;
        int frames = movingFrames;
        const int limit = (mix ? 2 : 120) * 50;
        std::vector<GameObject*> blocks = g.scene().FindGameObjectsWithTag("block");
        std::vector<Vector3> was(blocks.size());
        auto where = [&] {
            for (size_t i = 0; i < blocks.size(); ++i) was[i] = blocks[i]->transform().position();
        };
        where();
        double lastMotion = movingFrames * 0.02;
        while (frames < limit && physics && physics->awakeBodyCount() > 0) {
            g.Step(1, 0.02f);
            if (++frames % 50 == 0) {
                for (size_t i = 0; i < blocks.size(); ++i)
                    if (Vector3::Distance(blocks[i]->transform().position(), was[i]) > 0.02f)
                        lastMotion = frames * 0.02;
                where();
            }
        }
        const bool asleep = physics && physics->awakeBodyCount() == 0;
        for (int i = 0, n = mix ? 25 : 100; i < n; ++i) stepTimed(g, physics, settled);

        state.counters["blocks"] = static_cast<double>(g.scene().CountWithTag("block"));
        if (pulled) {
            state.counters["moving_forces_per_step"] = movingForces;
            state.counters["settled_forces_per_step"] = forcesPerStep(g.scene());
        }
        report(state, "moving", moving);
        report(state, "settled", settled);
        state.counters["asleep_after_s"] = asleep ? frames * 0.02 : -1;
        state.counters["last_motion_s"] = lastMotion;
        state.counters["awake_bodies"] = physics ? physics->awakeBodyCount() : 0;
    }
}
BENCHMARK(BM_World)
    ->ArgNames({"blocks", "mix"})
    ->ArgsProduct({{2500, 5000, 10000}, {0}})
    ->ArgsProduct({{2500, 5000}, {1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

/// The least a magnet's force can cost: the force rule itself on bodies of a real world,
/// with the positions and bodies already in an array and no query or filter at all. The
/// mixed worlds' forces per step times this is the floor of their magnets' work.
void BM_ForceFloor(benchmark::State& state) {
    testing::SandboxWorld g;
    GameEngine& w = g.world();
    w.Gamemode = GameEngine::BlockMode;
    Time::timeScale = 0;
    for (int i = 0; i < 1000; ++i) {
        w.item = 2;  // metal
        w.SpawnBlock(g.Spot(-17.f + (i % 100) * 0.34f, -2.3f + (i / 100) * 0.34f));
    }
    g.Step();
    struct Target {
        Rigidbody2D* body;
        Vector3 at;
    };
    std::vector<Target> targets;
    for (GameObject* o : g.scene().FindGameObjectsWithTag("block"))
        if (auto* rb = o->GetComponent<Rigidbody2D>())
            targets.push_back({rb, o->transform().position()});
    // Every body in turn from 200 centres, as a magnet sees its partners.
    std::vector<Vector3> centres;
    for (int i = 0; i < 200; ++i) centres.push_back(targets[(i * 37) % targets.size()].at);
    double seconds = 0, forces = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (const Vector3& c : centres)
            for (const Target& t : targets) {
                const float d = Vector3::Distance(t.at, c);
                const float f = -200.f / (d > 0.01f ? d : 0.01f);
                Rigidbody2DExt::AddExplosionForceAt(*t.body, t.at, f, c, 100);
            }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        forces += static_cast<double>(centres.size() * targets.size());
    }
    state.counters["ns_per_force"] = forces > 0 ? seconds / forces * 1e9 : 0;
}
BENCHMARK(BM_ForceFloor)->Unit(benchmark::kMillisecond);

/// The per-frame Update calls of a resting grass world: every block carries a script whose
/// Update returns at once unless the hold tool drags it, asleep or not. Times the scene's
/// Update dispatch alone (the median of 100 calls) once the wall has had 5 s to come to
/// rest, beside the whole frame.
void BM_SettledUpdateCalls(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        testing::SandboxWorld g;
        GameEngine& w = g.world();
        w.Gamemode = GameEngine::BlockMode;
        Time::timeScale = 0;
        const int cols = 100;
        for (int i = 0; i < count; ++i) {
            w.item = kGrass[0];
            w.SpawnBlock(g.Spot(-17.f + static_cast<float>(i % cols) * 0.34f,
                                -2.3f + static_cast<float>(i / cols) * 0.34f));
        }
        g.Step();
        Time::timeScale = 1;
        auto* physics = g.scene().GetSystem<PhysicsWorld>();
        for (int frames = 0; frames < 5 * 50 && physics && physics->awakeBodyCount() > 0; ++frames)
            g.Step(1, 0.02f);
        std::vector<double> updates, frames;
        for (int i = 0; i < 100; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            g.scene().RunUpdate();
            auto t1 = std::chrono::steady_clock::now();
            g.Step(1, 0.02f);
            auto t2 = std::chrono::steady_clock::now();
            updates.push_back(std::chrono::duration<double>(t1 - t0).count());
            frames.push_back(std::chrono::duration<double>(t2 - t1).count());
        }
        state.counters["blocks"] = static_cast<double>(g.scene().CountWithTag("block"));
        state.counters["awake_bodies"] = physics ? physics->awakeBodyCount() : 0;
        state.counters["update_calls_ms"] = median(updates) * 1e3;
        state.counters["frame_ms"] = median(frames) * 1e3;
    }
}
BENCHMARK(BM_SettledUpdateCalls)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
