#include "TestItems/economy.h"

#include "platform/services/EconomyService.h"

using namespace kestrel;

void economy::loadEconomy() {
    Detach(sync());
}

Task<void> economy::sync() {
    // The configuration is the service's data; nothing here keeps it.
    (void)co_await EconomyService::Current().SyncConfigurationAsync();
}
