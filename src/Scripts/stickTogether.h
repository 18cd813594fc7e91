#pragma once
/// Glue block: fixes each block it touches to itself with a fixed joint on that block, and
/// drops all the joints it made while the hold tool drags it (making none meanwhile).
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/FixedJoint2D.h"

class stickTogether : public kestrel::Behaviour<stickTogether> {
  public:
    /// The joints this glue block made; the template sets the number of slots. A slot is
    /// free when empty or when its joint is gone.
    std::vector<kestrel::Ref<kestrel::FixedJoint2D>> connected;

    void OnCollisionEnter2D(const kestrel::Collision2D& collision) override;
    void FixedUpdate() override;

  private:
    bool held() const;
};
