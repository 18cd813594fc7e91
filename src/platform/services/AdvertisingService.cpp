/*
 * Keeps the process-wide advertising service in a function-local static, which Current fills with
 * a HouseAdvertService whenever it is empty, at first use or after Install(nullptr).
 */
#include "platform/services/AdvertisingService.h"

#include "platform/services/HouseAdvertService.h"

namespace kestrel {

namespace {
std::shared_ptr<AdvertisingService>& slot() {
    static std::shared_ptr<AdvertisingService> s;
    return s;
}
}  // namespace

AdvertisingService& AdvertisingService::Current() {
    auto& s = slot();
    if (!s) s = std::make_shared<HouseAdvertService>();
    return *s;
}

void AdvertisingService::Install(std::shared_ptr<AdvertisingService> service) {
    slot() = std::move(service);
}

}  // namespace kestrel
