#pragma once
/// Shatter tool: in its first physics step as a placed block it breaks every object with a
/// body of its own under it (within 0.01 units) into picture fragments tagged "block",
/// except the map and what already touches the tool, and removes itself.
#include "platform/core/Engine.h"

class shatter : public kestrel::Behaviour<shatter> {
  public:
    /// Never set: the tool pushes nothing.
    float mainForce = 0;
    float force = 0;

    /// Extra random cut points per shattered object.
    static constexpr int kExtraPoints = 5;

    void FixedUpdate() override;

  private:
    void Shatter();
};
