#pragma once
/// Removes its object as soon as it starts.
#include "platform/core/Engine.h"

class Die : public kestrel::Behaviour<Die> {
  public:
    void Start() override;
};
