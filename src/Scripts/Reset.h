#pragma once
/// Starts the main scene afresh.
#include "platform/core/Engine.h"

class Reset : public kestrel::Behaviour<Reset> {
  public:
    /// Loads the scene "Sandbox" (after the current frame), which creates every object anew.
    void ResetLevel();
};
