#pragma once
/// Magnet: while tagged "block" it pulls metal blocks (names containing "metal(Clone)")
/// within 6 units and pushes other magnets (names containing "magnet(Clone)") away, every
/// physics step. Everything else it leaves alone.
#include "platform/core/Engine.h"

class magnet : public kestrel::Behaviour<magnet> {
  public:
    float mainForce = 0;
    float force = 0;

    void Start() override;
    void FixedUpdate() override;

  private:
    void Explosion();
};
