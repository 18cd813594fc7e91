#pragma once
// A running engine on a fresh temporary data folder with an empty scene, stepped one fixed
// physics step (0.02 s) per frame, and helpers that build the usual test objects.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace kestrel::testing {

class PhysicsFixture : public ::testing::Test {
  public:
    static constexpr float kStep = 0.02f;

    void SetUp() override;
    void TearDown() override;

    /// Replaces the scene with one made by `build` (Awake runs after the builder).
    void Load(const std::function<void(Scene&)>& build);
    /// Runs `frames` frames of exactly one physics step each.
    void Step(int frames = 1);

    Scene& scene() { return engine_->scene(); }
    PhysicsWorld& world() { return scene().GetOrAddSystem<PhysicsWorld>(); }
    Engine& engine() { return *engine_; }

    /// A static box whose top edge lies at y = top.
    GameObject& Ground(float top = 0.f, float width = 40.f, int layer = 0);
    /// A dynamic box of side `size` and mass 1.
    GameObject& Box(Vector2 pos, float size = 0.32f, float mass = 1.f);
    /// A dynamic circle of radius `radius` and mass 1.
    GameObject& Ball(Vector2 pos, float radius = 0.16f, float mass = 1.f);

  private:
    std::string dir_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace kestrel::testing
