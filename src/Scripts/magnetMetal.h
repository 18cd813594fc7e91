#pragma once
/// Makes a block draw magnets: while tagged "block" it pulls every object whose name
/// contains "magnet(Clone)" within 6 units toward itself, every physics step.
#include "platform/core/Engine.h"

class magnetMetal : public kestrel::Behaviour<magnetMetal> {
  public:
    float mainForce = 0;
    float force = 0;

    void Start() override;
    void FixedUpdate() override;

  private:
    void Explosion();
};
