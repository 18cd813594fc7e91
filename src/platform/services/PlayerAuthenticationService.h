#pragma once
/// The player-authentication service: who is signed in. Only the signed-in state is
/// offered so far; the sign-in flows add to this interface.
#include <memory>

namespace kestrel {

class PlayerAuthenticationService {
  public:
    virtual ~PlayerAuthenticationService() = default;

    /// True while a player is signed in. Throws ServicesInitializationException while the
    /// online services are not initialised.
    virtual bool IsSignedIn() const = 0;

    /// The service in use: the one installed, else the local default, which is never
    /// initialised.
    static PlayerAuthenticationService& Current();
    /// Replaces the service in use (tests install doubles); nullptr restores the default.
    static void Install(std::shared_ptr<PlayerAuthenticationService> service);
};

}  // namespace kestrel
