// Drawing cost of a busy world: 5,000 sprites sharing one texture, built into a frame and
// drawn by SDL's software renderer into a 1280x720 offscreen frame (what the headless
// runner uses; a window's accelerated renderer is faster). Reported: milliseconds per
// frame (median of the repetitions) for building the draw list alone and for the whole
// frame, with the sprites upright and turned.
//
// The start menu is timed twice: a whole frame of ours (game logic, layout, draw list,
// drawing), and the same picture drawn straight through SDL with the same calls, so the
// gap between the two is what the engine adds.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Scripts/GameEngine.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Sprites.h"
#include "platform/sdl/SdlDrawCall.h"
#include "platform/sdl/SdlDrawer.h"
#include "platform/sdl/SoftwareTarget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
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

void reportCounts(benchmark::State& state, const SdlDrawer::Counts& n) {
    state.counters["copies"] = n.copies;
    state.counters["texts"] = n.texts;
    state.counters["fills"] = n.fills;
    state.counters["geometry"] = n.geometry;
}

/// The still start menu at 1280x720 in software, as a player sees it before touching
/// anything: one frame of game logic, gathering and drawing, per iteration (CPU time).
/// The title bobs, so most frames are drawn again (`drawn`: the share that were). With
/// argument 1 every frame is drawn, as the raw figure below draws it.
void BM_StillStartMenu(benchmark::State& state) {
    const bool everyFrame = state.range(0) != 0;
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
    int drawn = 0;
    for (auto _ : state) {
        g.Step();
        FrameBuilder::Build(g.scene(), frame);
        if (everyFrame) target.drawer()->Invalidate();
        drawn += target.Draw(frame);
    }
    state.counters["items"] = static_cast<double>(frame.items.size());
    state.counters["drawn"] = benchmark::Counter(drawn, benchmark::Counter::kAvgIterations);
    reportCounts(state, target.drawer()->lastCounts());
}

/// Issues recorded calls straight to SDL, setting the state each was made in.
SdlDrawer::Counts replay(SDL_Renderer* r, const std::vector<SdlDrawCall>& calls) {
    SdlDrawer::Counts n;
    for (const SdlDrawCall& c : calls) {
        if (c.texture) {
            SDL_SetTextureBlendMode(c.texture, c.blend);
            SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(c.texture, c.color.a);
        }
        switch (c.kind) {
            case SdlDrawCall::Kind::Clear:
                SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderClear(r);
                break;
            case SdlDrawCall::Kind::Fill:
                SDL_SetRenderDrawBlendMode(r, c.blend);
                SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderFillRect(r, &c.dst);
                ++n.fills;
                break;
            case SdlDrawCall::Kind::Copy:
                SDL_RenderCopy(r, c.texture, c.wholeSource ? nullptr : &c.src, &c.dst);
                ++n.copies;
                break;
            case SdlDrawCall::Kind::CopyFlipped:
                SDL_RenderCopyEx(r, c.texture, &c.src, &c.dst, 0, nullptr, c.flip);
                ++n.copies;
                break;
            case SdlDrawCall::Kind::Text:
                SDL_RenderCopyF(r, c.texture, nullptr, &c.dstF);
                ++n.texts;
                break;
            case SdlDrawCall::Kind::Geometry:
                SDL_RenderGeometry(r, c.texture, c.vertices.data(),
                                   static_cast<int>(c.vertices.size()), c.indices.data(),
                                   static_cast<int>(c.indices.size()));
                ++n.geometry;
                break;
        }
    }
    return n;
}

/// The same picture drawn straight through SDL: the calls one frame of the menu made
/// (recorded once, with the textures the drawer had made), issued again and presented
/// per iteration, with no game, layout, draw list or cache between. The replayed picture
/// is checked against ours pixel for pixel before timing.
void BM_RawSdlStillStartMenu(benchmark::State& state) {
    Screen::width = kWidth;
    Screen::height = kHeight;
    testing::SandboxGame g;
    SoftwareTarget target(kWidth, kHeight);
    if (!target.ok()) {
        state.SkipWithError("no software renderer");
        return;
    }
    RenderFrame frame;
    for (int i = 0; i < 30; ++i) g.Step();
    std::vector<SdlDrawCall> calls;
    target.drawer()->RecordCalls(&calls);
    bool drawn = false;
    for (int i = 0; i < 10 && !drawn; ++i) {
        g.Step();
        FrameBuilder::Build(g.scene(), frame);
        drawn = target.Draw(frame);
    }
    target.drawer()->RecordCalls(nullptr);
    if (!drawn) {
        state.SkipWithError("the menu drew no frame to record");
        return;
    }
    const std::vector<std::uint8_t> ours = target.ReadPixels();
    SDL_Renderer* r = target.renderer();
    SdlDrawer::Counts n = replay(r, calls);
    SDL_RenderPresent(r);
    if (target.ReadPixels() != ours || !(n == target.drawer()->lastCounts())) {
        state.SkipWithError("the replayed calls do not give our picture");
        return;
    }
    for (auto _ : state) {
        n = replay(r, calls);
        SDL_RenderPresent(r);
    }
    reportCounts(state, n);
}

/// What the interface costs in one frame with nothing touched: the event system's two
/// passes (a layout pass at the frame's start; a layout pass, the pointer's raycast and
/// the controls' press handling before Update), then the frame's layout pass and the
/// canvases' draw list. Argument: 0 the start menu, 1 the block sandbox with a settled
/// pile of blocks.
void BM_InterfaceFrame(benchmark::State& state) {
    Screen::width = kWidth;
    Screen::height = kHeight;
    testing::SandboxGame g;
    if (state.range(0) != 0) {
        g.EnterSandbox();
        GameEngine& w = g.world();
        w.Gamemode = GameEngine::BlockMode;
        for (int i = 0; i < 200; ++i) {
            w.item = 0;
            w.SpawnBlock(g.Spot(-5.f + static_cast<float>(i % 20) * 0.34f,
                                -2.3f + static_cast<float>(i / 20) * 0.34f));
        }
        g.StepSeconds(5);
    }
    g.Step(30);
    Scene& scene = g.scene();
    EventSystem* events = scene.GetSystem<EventSystem>();
    if (!events) {
        state.SkipWithError("no interface");
        return;
    }
    RenderFrame frame;
    frame.width = kWidth;
    frame.height = kHeight;
    for (auto _ : state) {
        events->OnFrameBegin();
        events->OnBeforeUpdate();
        frame.Clear();
        Canvas::UpdateLayout(scene);
        DrawList list(frame);
        Canvas::DrawAll(scene, list);
        benchmark::DoNotOptimize(frame.items.data());
    }
    int objects = 0, graphics = 0;
    for (Canvas* c : Canvas::RootCanvases(scene)) {
        std::vector<GameObject*> todo{&c->gameObject()};
        while (!todo.empty()) {
            GameObject* o = todo.back();
            todo.pop_back();
            ++objects;
            for (GameObject* ch : o->children()) todo.push_back(ch);
        }
        std::vector<Graphic*> shown;
        if (c->isVisible()) Canvas::VisibleGraphics(*c, shown);
        graphics += static_cast<int>(shown.size());
    }
    state.counters["ui_objects"] = objects;
    state.counters["graphics_drawn"] = graphics;
}

// On a shared machine the fastest repetition is the steadiest figure of the work itself.
double fastest(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

}  // namespace

BENCHMARK(BM_InterfaceFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->Repetitions(9)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);
// Argument: 0 as the game draws, 1 drawn again in every frame.
BENCHMARK(BM_StillStartMenu)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Repetitions(9)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RawSdlStillStartMenu)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Repetitions(9)
    ->ComputeStatistics("min", fastest)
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
