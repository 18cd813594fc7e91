#pragma once
/// Removes its object 3 s of game time after it starts (the wait stands still while paused).
#include "platform/core/Engine.h"

class DieIn3 : public kestrel::Behaviour<DieIn3> {
  public:
    void Start() override;

  private:
    kestrel::Routine dieLater();
};
