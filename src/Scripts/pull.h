#pragma once
/// Pull tool: in its first physics step as a placed block it draws every body within 5
/// units toward itself (harder for heavier bodies), except what already touches it, and
/// removes itself.
#include "platform/core/Engine.h"

class pull : public kestrel::Behaviour<pull> {
  public:
    float mainForce = 0;
    float force = 0;

    void Start() override;
    void FixedUpdate() override;

  private:
    void Explosion();
};
