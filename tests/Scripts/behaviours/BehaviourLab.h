#pragma once
/// The "Sandbox" scene with a quiet corner for the block behaviours: blocks are placed there
/// through the world's own placement, bodies of any name and mass are made beside them, and
/// forces are read as the velocity change over one physics step (Δv = F / m · dt).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "support/game/SandboxHarness.h"

namespace behaviours_test {

/// Far from every map, so nothing else lies within even the nuke's reach.
inline constexpr kestrel::Vector2 kLab{3000, 3000};
/// One frame of exactly one physics step.
inline constexpr float kStep = 0.02f;

struct BodySpec {
    std::string name = "probe";
    kestrel::Vector3 at;
    float mass = 1;
    float size = 0.32f;
    /// A trigger overlaps without being shoved, so it can sit right on a member.
    bool trigger = false;
    std::string tag = "Untagged";
    bool gravity = false;
};

class BehaviourLab : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    kestrel::testing::SandboxGame& game() { return *game_; }
    kestrel::Scene& scene() { return game_->scene(); }

    /// Places block number `n` at `at` as the world does for a player's press, and returns
    /// the placed copy.
    kestrel::GameObject& Place(int n, kestrel::Vector2 at);
    /// A dynamic body with a box collider, floating unless `gravity`.
    kestrel::GameObject& Body(const BodySpec& shape);
    /// A static collider with no body (a piece of ground).
    kestrel::GameObject& Ground(const std::string& name, kestrel::Vector2 at,
                                kestrel::Vector2 size);

    /// Switches gravity off, so only the behaviours move bodies.
    void NoGravity();
    /// Runs frames of exactly one physics step.
    void StepFixed(int frames = 1) { game_->Step(frames, kStep); }

    static kestrel::Vector2 Velocity(const kestrel::GameObject& o);
    /// The force that made `before` become the current velocity over one physics step.
    static kestrel::Vector2 ForceSince(const kestrel::GameObject& o, kestrel::Vector2 before);

    /// Live objects named exactly `name`.
    int CountNamed(const std::string& name) const;
    /// Play requests the silent audio backend recorded for `clip`.
    static int Plays(const std::string& clip);
    static int Stops(const std::string& clip);

  private:
    std::unique_ptr<kestrel::testing::SandboxGame> game_;
};

}  // namespace behaviours_test
