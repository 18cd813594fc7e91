#pragma once
/// The local stand-in for the player-authentication service until the online services
/// exist: it is never initialised, so every question about the player fails the way a
/// service that has not been initialised yet does.
#include "platform/services/PlayerAuthenticationService.h"

namespace kestrel {

class LocalPlayerAuthentication : public PlayerAuthenticationService {
  public:
    /// Always throws ServicesInitializationException.
    bool IsSignedIn() const override;
};

}  // namespace kestrel
