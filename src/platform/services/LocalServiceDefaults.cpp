/*
 * Supplies the fallback behaviour of the online services and the slots through which five service
 * interfaces are looked up and replaced. A fallback fails in the style its interface uses: Task
 * methods through the task, most callback methods by a call posted to the main thread, and the
 * leaderboard request by a direct throw. Current() fills an empty slot with the fallback, and
 * Install() overwrites the slot, so callers need no check for a missing service.
 */
#include "platform/services/LocalServiceDefaults.h"

#include "platform/services/ServiceErrors.h"

namespace kestrel {

namespace {
const char* const kNothingConfigured = "No online services are configured";

// Builds the message from the service's name: "lobby service" gives "The lobby service is not
// initialised; no online services are configured".
[[noreturn]] void notInitialised(const char* service) {
    throw ServicesInitializationException(std::string("The ") + service +
                                          " is not initialised; no online services are "
                                          "configured");
}

// Posts the failure instead of calling back at once, so callers see the same order as with a real
// request. The callback is copied into the posted function because the caller's reference may be
// gone when it runs. An empty callback posts nothing.
void failLater(const BackendFailure& onFailure) {
    if (!onFailure) return;
    detail::PostToMainThread([onFailure] {
        onFailure(BackendError{ServiceErrorCode::NotInitialized, kNothingConfigured});
    });
}

template <class T>
std::shared_ptr<T>& slotOf() {
    // One static per interface type T, created on first use, so a lookup made during another
    // file's static initialisation still finds a constructed slot.
    static std::shared_ptr<T> s;
    return s;
}
}  // namespace

Task<void> UnconfiguredOnlineServices::InitializeAsync() {
    throw RequestFailedException(kNothingConfigured, ServiceErrorCode::NotInitialized);
    // Keeps this a coroutine, so the throw above is stored in the task rather than leaving the
    // call.
    co_return;
}

void DesktopGamesService::Authenticate(std::function<void(GamesServiceStatus)> onStatus) {
    if (onStatus)
        detail::PostToMainThread([onStatus] { onStatus(GamesServiceStatus::InternalError); });
}

void DesktopGamesService::RequestServerSideAccess(bool, std::function<void(std::string)> onCode) {
    // No code exists here, which the interface expresses as an empty string; there is no separate
    // failure callback to use.
    if (onCode) detail::PostToMainThread([onCode] { onCode(std::string()); });
}

void UnconfiguredHostedBackend::LoginWithEmailAddress(const LoginWithEmailRequest&,
                                                      std::function<void(const LoginResult&)>,
                                                      BackendFailure onFailure) {
    failLater(onFailure);
}
void UnconfiguredHostedBackend::RegisterUser(const RegisterUserRequest&,
                                             std::function<void(const RegisterUserResult&)>,
                                             BackendFailure onFailure) {
    failLater(onFailure);
}
void UnconfiguredHostedBackend::GetAccountInfo(const AccountInfoRequest&,
                                               std::function<void(const AccountInfoResult&)>,
                                               BackendFailure onFailure) {
    failLater(onFailure);
}
void UnconfiguredHostedBackend::UpdatePlayerStatistics(
    const UpdatePlayerStatisticsRequest&, std::function<void(const UpdatePlayerStatisticsResult&)>,
    BackendFailure onFailure) {
    failLater(onFailure);
}
// Throws at the call and leaves both callbacks unused, as the client backend also does when nobody
// is logged in. Callers therefore need a try block as well as a failure callback.
void UnconfiguredHostedBackend::GetLeaderboard(const LeaderboardRequest&,
                                               std::function<void(const LeaderboardResult&)>,
                                               BackendFailure) {
    throw BackendLoginRequiredException(
        "Must be logged in to the game backend to read a leaderboard");
}

Task<std::vector<EconomyConfigurationItem>> UnconfiguredEconomyService::SyncConfigurationAsync() {
    notInitialised("economy service");
    co_return std::vector<EconomyConfigurationItem>{};
}

Task<std::vector<Lobby>> UnconfiguredLobbyService::QueryLobbiesAsync(int) {
    notInitialised("lobby service");
    co_return std::vector<Lobby>{};
}
Task<Lobby> UnconfiguredLobbyService::JoinLobbyByIdAsync(std::string) {
    notInitialised("lobby service");
    co_return Lobby{};
}
Task<HostedLobby> UnconfiguredLobbyService::CreateLobbyAsync(CreateLobbyOptions) {
    notInitialised("lobby service");
    co_return HostedLobby{};
}
Task<void> UnconfiguredLobbyService::RefreshLobbyAsync(std::string, std::string) {
    notInitialised("lobby service");
    co_return;
}
Task<void> UnconfiguredLobbyService::CloseLobbyAsync(std::string, std::string) {
    notInitialised("lobby service");
    co_return;
}

// The one place each service is looked up and replaced.
#define KESTREL_SERVICE_SLOT(Interface, Default)                  \
    Interface& Interface::Current() {                             \
        auto& s = slotOf<Interface>();                            \
        if (!s) s = std::make_shared<Default>();                  \
        return *s;                                                \
    }                                                             \
    void Interface::Install(std::shared_ptr<Interface> service) { \
        slotOf<Interface>() = std::move(service);                 \
    }

// Each line defines Current() and Install() for one interface. The fallback is built on the first
// Current() with an empty slot and then kept, so later calls return the same object; after
// Install(nullptr) the next Current() builds a fresh one. Current() returns a plain reference that
// does not own the service, so do not hold it across an Install().
KESTREL_SERVICE_SLOT(OnlineServices, UnconfiguredOnlineServices)
KESTREL_SERVICE_SLOT(PhoneGamesService, DesktopGamesService)
KESTREL_SERVICE_SLOT(HostedGameBackend, UnconfiguredHostedBackend)
KESTREL_SERVICE_SLOT(EconomyService, UnconfiguredEconomyService)
KESTREL_SERVICE_SLOT(LobbyService, UnconfiguredLobbyService)

#undef KESTREL_SERVICE_SLOT

}  // namespace kestrel
