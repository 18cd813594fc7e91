#pragma once
/// The phone's games service (sign-in of the phone's player, server-side access codes).
/// Callbacks run later on the main thread. A desktop has none: the default reports
/// authentication as not available (InternalError) and empty codes.
#include <functional>
#include <memory>
#include <string>

namespace kestrel {

enum class GamesServiceStatus { Success, InternalError, Canceled };

class PhoneGamesService {
  public:
    virtual ~PhoneGamesService() = default;

    /// Makes this the platform's active games service.
    virtual void Activate() = 0;
    virtual void Authenticate(std::function<void(GamesServiceStatus)> onStatus) = 0;
    /// Asks for a server-side access code; `onCode` receives it, empty when there is none.
    virtual void RequestServerSideAccess(bool forceRefresh,
                                         std::function<void(std::string)> onCode) = 0;

    /// The service in use: the one installed, else the desktop default.
    static PhoneGamesService& Current();
    /// nullptr restores the default.
    static void Install(std::shared_ptr<PhoneGamesService> service);
};

}  // namespace kestrel
