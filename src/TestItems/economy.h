#pragma once
/// Synchronises the economy service's configuration and keeps nothing of it.
#include "platform/core/Engine.h"
#include "platform/core/Task.h"

class economy : public kestrel::Behaviour<economy> {
  public:
    /// Starts the sync and returns at once.
    void loadEconomy();

  private:
    static kestrel::Task<void> sync();
};
