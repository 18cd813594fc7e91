#pragma once
/// Nozzle of a blower: while active, each physics step it gives every body overlapping its
/// trigger an impulse of size 1 / distance away from the blower block.
#include "platform/core/Engine.h"

class Blower : public kestrel::Behaviour<Blower> {
  public:
    /// Set and cleared only by the blower block's BlowerEnergy.
    bool isActive = false;

    void OnTriggerStay2D(kestrel::Collider2D& other) override;
};
