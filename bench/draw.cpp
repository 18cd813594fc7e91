// Drawing cost of a busy world: 5,000 sprites sharing one texture, built into a frame and
// drawn by SDL's software renderer into a 1280x720 offscreen frame (what the headless
// runner uses; a window's accelerated renderer is faster). Reported: milliseconds per
// frame (median of the repetitions) for building the draw list alone and for the whole
// frame, with the sprites upright and turned.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Sprites.h"
#include "platform/sdl/SoftwareTarget.h"
#include "support/Harness.h"
#include "support/game/SandboxHarness.h"

using namespace kestrel;

namespace {

constexpr int kSprites = 5000;
constexpr int kWidth = 1280, kHeight = 720;

// A scene like a full sandbox: blocks of 0.32 units spread over the screen.
struct World {
    testing::Game game;
    explicit World(bool turned) {
        Screen::width = kWidth;
        Screen::height = kHeight;
        Scene& s = game.scene();
        GameObject& cam = s.CreateGameObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0, 0, -10});
        cam.AddComponent<Camera>().orthographicSize = 5;
        SpriteStyle style;
        style.fill = {0.85f, 0.3f, 0.2f, 1};
        style.mark = "T";
        auto sprite = Sprites::Rectangle(32, 32, style);
        std::uint32_t x = 12345;
        auto next = [&x] {
            x = x * 1664525u + 1013904223u;
            return static_cast<float>(x >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < kSprites; ++i) {
            GameObject& o = s.CreateGameObject("block");
            o.transform().SetPosition({next() * 17.f - 8.5f, next() * 9.6f - 4.8f, 0});
            if (turned) o.transform().SetEulerAngles({0, 0, next() * 360.f});
            o.AddComponent<SpriteRenderer>().sprite = sprite;
        }
    }
};

void BM_BuildFrame(benchmark::State& state) {
    World w(state.range(0) != 0);
    RenderFrame frame;
    for (auto _ : state) {
        FrameBuilder::Build(w.game.scene(), frame);
        benchmark::DoNotOptimize(frame.items.data());
    }
    state.counters["sprites"] = frame.worldPrimitives;
    state.counters["batches"] = frame.batchCount();
}

void BM_BuildAndDraw(benchmark::State& state) {
    World w(state.range(0) != 0);
    SoftwareTarget target(kWidth, kHeight);
    if (!target.ok()) {
        state.SkipWithError("no software renderer");
        return;
    }
    RenderFrame frame;
    for (auto _ : state) {
        FrameBuilder::Build(w.game.scene(), frame);
        target.Draw(frame);
    }
    state.counters["sprites"] = frame.worldPrimitives;
    state.counters["batches"] = frame.batchCount();
}

/// The still start menu at 1280x720 in software, as a player sees it before touching
/// anything: one frame of game logic, gathering and drawing, per iteration (CPU time).
void BM_StillStartMenu(benchmark::State& state) {
    Screen::width = kWidth;
    Screen::height = kHeight;
    testing::SandboxGame g;
    SoftwareTarget target(kWidth, kHeight);
    if (!target.ok()) {
        state.SkipWithError("no software renderer");
        return;
    }
    RenderFrame frame;
    for (int i = 0; i < 30; ++i) g.Step();  // past the first frames' one-time work
    for (auto _ : state) {
        g.Step();
        FrameBuilder::Build(g.scene(), frame);
        target.Draw(frame);
    }
    state.counters["items"] = static_cast<double>(frame.items.size());
}

}  // namespace

BENCHMARK(BM_StillStartMenu)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Argument: 0 upright sprites, 1 turned sprites.
BENCHMARK(BM_BuildFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BuildAndDraw)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
