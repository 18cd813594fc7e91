#include "platform/services/LocalPlayerAuthentication.h"

#include "platform/services/ServicesInitializationException.h"

namespace kestrel {

bool LocalPlayerAuthentication::IsSignedIn() const {
    throw ServicesInitializationException(
        "The player-authentication service is not initialised; initialise the online "
        "services before asking for the signed-in player");
}

}  // namespace kestrel
