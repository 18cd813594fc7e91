#pragma once
/// The economy service: its configuration (currencies, items) is data of the service.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Task.h"

namespace kestrel {

struct EconomyConfigurationItem {
    std::string id;
    std::string type;  // e.g. "CURRENCY", "INVENTORY_ITEM"
    std::string name;
    std::string customData;  // JSON text, "{}" when none
};

class EconomyService {
  public:
    virtual ~EconomyService() = default;

    /// Fetches the current configuration. Fails with EconomyException (a request failure)
    /// or ServicesInitializationException.
    virtual Task<std::vector<EconomyConfigurationItem>> SyncConfigurationAsync() = 0;

    /// The service in use: the one installed, else a default that is never initialised.
    static EconomyService& Current();
    /// nullptr restores the default.
    static void Install(std::shared_ptr<EconomyService> service);
};

}  // namespace kestrel
