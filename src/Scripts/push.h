#pragma once
/// Push tool: in its first physics step as a placed block it shoves every body within 5
/// units away (harder for heavier bodies) and removes itself.
#include "platform/core/Engine.h"

class push : public kestrel::Behaviour<push> {
  public:
    float mainForce = 0;
    float force = 0;

    void Start() override;
    void FixedUpdate() override;

  private:
    void Explosion();
};
