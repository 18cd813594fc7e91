#pragma once
/// Orbit block: while tagged "block" it is a free body that draws everything within 4.5
/// times its scale toward itself with a weak pull that falls off with distance.
#include "platform/core/Engine.h"

class OrbitGravity : public kestrel::Behaviour<OrbitGravity> {
  public:
    float mainForce = 0;
    float force = 0;

    void Start() override;
    void FixedUpdate() override;

  private:
    void Explosion();
};
