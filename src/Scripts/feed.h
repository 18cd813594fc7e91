#pragma once
/// Feeder: eats a block it touches and grows by that block's bounding size, without bound.
#include "platform/core/Engine.h"

class feed : public kestrel::Behaviour<feed> {
  public:
    void OnCollisionEnter2D(const kestrel::Collision2D& collision) override;
};
