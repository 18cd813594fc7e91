/*
 * Starts an engine for each test on its own temporary folder, with a fixed seed and no log output,
 * and tears it down again. SetUp ends by loading an empty scene, so the object helpers always have
 * one to build in. Settings held in statics are reset on both sides of a test, so nothing leaks
 * into the next.
 */
#include "PhysicsFixture.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/core/Viewport.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"

namespace kestrel::testing {

void PhysicsFixture::SetUp() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kestrel-physics-XXXXXX").string();
    // mkdtemp rewrites the X characters in place, so it needs a writable, null-terminated copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    dir_ = buf.data();
    EngineConfig cfg;
    cfg.dataDir = dir_;
    cfg.seed = 7;
    cfg.logToStderr = false;
    cfg.logToFile = false;
    engine_ = std::make_unique<Engine>(cfg);
    Physics2D::ResetSettings();
    Load([](Scene&) {});
}

void PhysicsFixture::TearDown() {
    // The engine goes first, while its data folder still exists.
    engine_.reset();
    Physics2D::ResetSettings();
    Viewport::screenToWorld = nullptr;
    Input::state().Reset();
    // With an error_code, remove_all reports a failure there instead of throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void PhysicsFixture::Load(const std::function<void(Scene&)>& build) {
    Engine::RegisterScene("physics-test", build);
    // A failed ASSERT returns from Load only; the calling test carries on.
    ASSERT_TRUE(engine_->LoadSceneNow("physics-test"));
}

void PhysicsFixture::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->Frame(kStep);
}

GameObject& PhysicsFixture::Ground(float top, float width, int layer) {
    GameObject& g = scene().CreateGameObject("ground");
    g.layer = layer;
    // The box is 1 high, so its centre lies 0.5 below the wanted top edge.
    g.transform().SetPosition({0, top - 0.5f, 0});
    g.AddComponent<BoxCollider2D>().size = Vector2{width, 1.f};
    return g;
}

GameObject& PhysicsFixture::Box(Vector2 pos, float size, float mass) {
    GameObject& b = scene().CreateGameObject("box");
    b.transform().SetPosition(pos);
    b.AddComponent<Rigidbody2D>().mass = mass;
    b.AddComponent<BoxCollider2D>().size = Vector2{size, size};
    return b;
}

GameObject& PhysicsFixture::Ball(Vector2 pos, float radius, float mass) {
    GameObject& b = scene().CreateGameObject("ball");
    b.transform().SetPosition(pos);
    b.AddComponent<Rigidbody2D>().mass = mass;
    b.AddComponent<CircleCollider2D>().radius = radius;
    return b;
}

}  // namespace kestrel::testing
