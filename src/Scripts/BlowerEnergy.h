#pragma once
/// Blower block: switches its nozzle's Blower on when an object named "...Energised..."
/// starts touching it, and off when any such contact ends (contacts are not counted).
#include "platform/core/Engine.h"

class BlowerEnergy : public kestrel::Behaviour<BlowerEnergy> {
  public:
    void OnCollisionEnter2D(const kestrel::Collision2D& collision) override;
    void OnCollisionExit2D(const kestrel::Collision2D& collision) override;

  private:
    void setActive(const kestrel::Collision2D& collision, bool on);
};
