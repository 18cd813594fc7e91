#pragma once
/// Cure block: removes itself once it has been tagged "cure" for more than 2 s of game time.
#include "platform/core/Engine.h"

class curePlode : public kestrel::Behaviour<curePlode> {
  public:
    void Update() override;

  private:
    float explodeTimer = 0;
};
