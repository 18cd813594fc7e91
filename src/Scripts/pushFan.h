#pragma once
/// Fan: while tagged "block" or "block-ish" it pushes every body within `radius` away
/// every physics step, harder for heavier bodies; a negative `mainForce` sucks instead.
#include "platform/core/Engine.h"

class pushFan : public kestrel::Behaviour<pushFan> {
  public:
    /// Force constant, set on each fan template.
    float mainForce = 0;
    float force = 0;
    /// Query radius, set on each fan template.
    float radius = 0;

    void FixedUpdate() override;

  private:
    void Explosion();
};
