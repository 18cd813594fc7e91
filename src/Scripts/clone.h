#pragma once
/// Duplicate tool: while the pointer button is held it copies every block it touches onto
/// its own pose, then goes away (at its first copy, or 0.1 s after its first active step).
#include "platform/core/Engine.h"

// Spelled "class clone" where the C library's clone() could hide the name.
class clone : public kestrel::Behaviour<class clone> {
  public:
    void FixedUpdate() override;
};
