#include "TestItems/economy.h"

#include "platform/services/EconomyService.h"

using namespace kestrel;

void economy::loadEconomy() {
    Detach(sync());
}

Task<void> economy::sync() {
    // The configuration is the service's data; nothing here keeps it.
    auto sync = EconomyService::Current().SyncConfigurationAsync();
    (void)co_await sync;
}
