/*
 * Holds the player-authentication service in use in one function-local slot: Current() fills an
 * empty slot with the local default and keeps it, while Install() replaces the content, and
 * nullptr empties it so that the next Current() builds a new default.
 */
#include "platform/services/PlayerAuthenticationService.h"

#include "platform/services/LocalPlayerAuthentication.h"

namespace kestrel {

namespace {
std::shared_ptr<PlayerAuthenticationService>& slot() {
    static std::shared_ptr<PlayerAuthenticationService> s;
    return s;
}
}  // namespace

PlayerAuthenticationService& PlayerAuthenticationService::Current() {
    auto& s = slot();
    if (!s) s = std::make_shared<LocalPlayerAuthentication>();
    return *s;
}

void PlayerAuthenticationService::Install(std::shared_ptr<PlayerAuthenticationService> service) {
    slot() = std::move(service);
}

}  // namespace kestrel
