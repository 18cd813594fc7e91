#pragma once
/// Cloner: at its first touch of a block it turns into a copy of that block, keeping the
/// cloner's own pose and velocities.
#include "platform/core/Engine.h"

class cloner : public kestrel::Behaviour<cloner> {
  public:
    void OnCollisionEnter2D(const kestrel::Collision2D& collision) override;
};
