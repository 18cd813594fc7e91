#pragma once
/// Eraser tool: in its first physics step as a placed block it destroys every object with
/// a body of its own under it (within 0.05 units), whatever its tag, except the map, and
/// removes itself.
#include "platform/core/Engine.h"

class Erase : public kestrel::Behaviour<Erase> {
  public:
    void FixedUpdate() override;

  private:
    void Explosion();
};
