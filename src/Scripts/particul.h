#pragma once
/// Removes an effect object one second of game time after it began.
#include "platform/core/Engine.h"

class particul : public kestrel::Behaviour<particul> {
  public:
    /// Game time since the component began.
    float T = 0;

    void Update() override;
};
