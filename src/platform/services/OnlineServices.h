#pragma once
/// Initialisation of the online services. Until InitializeAsync has completed, every
/// other online-service call fails with ServicesInitializationException (synchronous
/// questions throw it).
///
/// Each service has its own Current()/Install() pair; InstallOnlineServices (see
/// OnlineServiceSetup.h) installs a matching set at start, tests install doubles.
#include <memory>

#include "platform/core/Task.h"

namespace kestrel {

class OnlineServices {
  public:
    virtual ~OnlineServices() = default;

    /// Starts the services; fails with RequestFailedException (or a subclass) when they
    /// cannot be reached. Calling it again after success completes at once.
    virtual Task<void> InitializeAsync() = 0;
    virtual bool IsInitialized() const = 0;

    /// The initialisation in use: the one installed, else a default that always fails
    /// because no online services are configured.
    static OnlineServices& Current();
    /// nullptr restores the default.
    static void Install(std::shared_ptr<OnlineServices> services);
};

}  // namespace kestrel
