#pragma once
/// Extra stand-ins for the account flows' tests.
#include <functional>
#include <string>

#include "platform/services/PhoneGamesService.h"

namespace kestrel::testing {

/// A phone games service that never answers: a machine without one, where only the
/// stored-entry strand of the sign-in chain can sign the player in.
class SilentGamesService : public PhoneGamesService {
  public:
    int activations = 0;
    int authentications = 0;
    void Activate() override { ++activations; }
    void Authenticate(std::function<void(GamesServiceStatus)>) override { ++authentications; }
    void RequestServerSideAccess(bool, std::function<void(std::string)>) override {}
};

}  // namespace kestrel::testing
