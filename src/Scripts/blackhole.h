#pragma once
/// Black hole: while tagged "block" it stays put (kinematic) and draws everything within
/// 4.5 times its scale toward itself every physics step; every block tagged "block" that
/// touches it is swallowed, and the hole grows by a hundredth of the block's size.
#include "platform/core/Engine.h"

class blackhole : public kestrel::Behaviour<blackhole> {
  public:
    float mainForce = 0;
    float force = 0;

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const kestrel::Collision2D& collision) override;

  private:
    void Explosion();
};
