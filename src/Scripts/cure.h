#pragma once
/// Anti-virus: a virus it touches is replaced by a short-lived cure block of the virus's
/// size; the anti-virus stays and goes on curing.
#include "platform/core/Engine.h"

class cure : public kestrel::Behaviour<cure> {
  public:
    /// Template of the cure block (body, renderer and curePlode); set by the scene.
    kestrel::Ref<kestrel::GameObject> cureBlock;

    void OnCollisionEnter2D(const kestrel::Collision2D& collision) override;
};
