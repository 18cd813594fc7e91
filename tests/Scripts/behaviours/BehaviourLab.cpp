/*
 * Gives each test its own sandbox game, fills its scene with blocks and bodies, and turns velocity
 * changes into forces. A test sets up its objects, notes a velocity, runs one step of kStep and
 * then asks ForceSince, whose arithmetic holds for exactly one such step. Gravity lives in
 * Physics2D rather than in the game, so TearDown resets it for the tests that follow.
 */
#include "Scripts/behaviours/BehaviourLab.h"

#include "Scripts/GameEngine.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

using namespace kestrel;

namespace behaviours_test {

void BehaviourLab::SetUp() {
    AudioBackend::Install(nullptr);
    game_ = std::make_unique<kestrel::testing::SandboxGame>();
}

void BehaviourLab::TearDown() {
    game_.reset();
    Physics2D::ResetSettings();
}

GameObject& BehaviourLab::Place(int n, Vector2 at) {
    GameEngine& w = game_->world();
    w.Gamemode = GameEngine::BlockMode;
    w.item = n;
    w.SpawnBlock(at);
    // The newest object with the placement's tag is the copy just made.
    const std::string tag = n == 13 ? "virus" : "block";
    std::vector<GameObject*> placed = scene().FindGameObjectsWithTag(tag);
    EXPECT_FALSE(placed.empty()) << "placing block " << n << " made nothing";
    return *placed.back();
}

GameObject& BehaviourLab::Body(const BodySpec& s) {
    GameObject& o = scene().CreateGameObject(s.name);
    o.tag = s.tag;
    o.transform().SetPosition(s.at);
    auto& rb = o.AddComponent<Rigidbody2D>();
    rb.mass = s.mass;
    // A zero scale keeps this one body afloat even in a test that leaves the scene's gravity on.
    rb.gravityScale = s.gravity ? 1.f : 0.f;
    auto& box = o.AddComponent<BoxCollider2D>();
    box.size = {s.size, s.size};
    box.isTrigger = s.trigger;
    return o;
}

GameObject& BehaviourLab::Ground(const std::string& name, Vector2 at, Vector2 size) {
    GameObject& o = scene().CreateGameObject(name);
    o.transform().SetPosition({at.x, at.y, 0});
    o.AddComponent<BoxCollider2D>().size = size;
    return o;
}

void BehaviourLab::NoGravity() {
    Physics2D::SetGravity({0, 0});
}

Vector2 BehaviourLab::Velocity(const GameObject& o) {
    auto* rb = o.GetComponent<Rigidbody2D>();
    EXPECT_NE(rb, nullptr) << o.name << " has no body";
    return rb ? rb->velocity() : Vector2{};
}

Vector2 BehaviourLab::ForceSince(const GameObject& o, Vector2 before) {
    auto* rb = o.GetComponent<Rigidbody2D>();
    if (!rb) return {};
    // Solves Δv = F / m · dt for F: mass 2 and a change of 0.995 over 0.02 s give 0.995 x 100 =
    // 99.5.
    return (Velocity(o) - before) * (rb->mass() / kStep);
}

int BehaviourLab::CountNamed(const std::string& name) const {
    int n = 0;
    for (GameObject* o : game_->scene().AllObjects())
        if (!o->destroyed() && o->name == name) ++n;
    return n;
}

int BehaviourLab::Plays(const std::string& clip) {
    auto* silent = SilentAudioBackend::active();
    // With no silent backend active the answer is -1, so a missing recorder cannot pass for a
    // count of zero.
    return silent ? silent->Count(AudioRequest::Play, clip) : -1;
}

int BehaviourLab::Stops(const std::string& clip) {
    auto* silent = SilentAudioBackend::active();
    return silent ? silent->Count(AudioRequest::Stop, clip) : -1;
}

}  // namespace behaviours_test
