/*
 * Declares the fallback implementations that the service slots create when nothing has been
 * installed. They hold no data: state questions answer false, actions with nothing to act on do
 * nothing, and requests report failure in whichever way their interface allows.
 * DesktopGamesService has a second use, since installing the real clients also puts it in the
 * phone games slot.
 */
#pragma once
/// The services in use when none are installed: nothing is configured, so initialisation
/// fails and every request fails as not initialised. The phone games service's default
/// is the desktop's: authentication is not available there.
#include "platform/services/EconomyService.h"
#include "platform/services/HostedGameBackend.h"
#include "platform/services/LobbyService.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/PhoneGamesService.h"

namespace kestrel {

class UnconfiguredOnlineServices : public OnlineServices {
  public:
    Task<void> InitializeAsync() override;
    // Constant, because InitializeAsync here fails on every call and so can never change the
    // answer.
    bool IsInitialized() const override { return false; }
};

class DesktopGamesService : public PhoneGamesService {
  public:
    // Empty because a desktop has no games service to make active.
    void Activate() override {}
    /// Reports InternalError later on the main thread.
    void Authenticate(std::function<void(GamesServiceStatus)> onStatus) override;
    /// Reports an empty code later on the main thread.
    void RequestServerSideAccess(bool forceRefresh,
                                 std::function<void(std::string)> onCode) override;
};

// The four account and statistics requests drop `onSuccess` and report NotInitialized through
// `onFailure` later on the main thread; with an empty `onFailure` the failure passes silently.
class UnconfiguredHostedBackend : public HostedGameBackend {
  public:
    void LoginWithEmailAddress(const LoginWithEmailRequest& request,
                               std::function<void(const LoginResult&)> onSuccess,
                               BackendFailure onFailure) override;
    void RegisterUser(const RegisterUserRequest& request,
                      std::function<void(const RegisterUserResult&)> onSuccess,
                      BackendFailure onFailure) override;
    void GetAccountInfo(const AccountInfoRequest& request,
                        std::function<void(const AccountInfoResult&)> onSuccess,
                        BackendFailure onFailure) override;
    void UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& request,
                                std::function<void(const UpdatePlayerStatisticsResult&)> onSuccess,
                                BackendFailure onFailure) override;
    // The exception among these requests: it throws BackendLoginRequiredException at once and
    // calls neither callback.
    void GetLeaderboard(const LeaderboardRequest& request,
                        std::function<void(const LeaderboardResult&)> onSuccess,
                        BackendFailure onFailure) override;
    // Nothing to forget, since no login here can succeed and leave a credential behind.
    void ForgetAllCredentials() override {}
    bool IsClientLoggedIn() const override { return false; }
};

// The failure arrives when the task is awaited, not when the method is called.
class UnconfiguredEconomyService : public EconomyService {
  public:
    Task<std::vector<EconomyConfigurationItem>> SyncConfigurationAsync() override;
};

// Ignores the arguments of every method; each task fails with ServicesInitializationException
// naming the lobby service.
class UnconfiguredLobbyService : public LobbyService {
  public:
    Task<std::vector<Lobby>> QueryLobbiesAsync(int count) override;
    Task<Lobby> JoinLobbyByIdAsync(std::string lobbyId) override;
    Task<HostedLobby> CreateLobbyAsync(CreateLobbyOptions options) override;
    Task<void> RefreshLobbyAsync(std::string lobbyId, std::string hostKey) override;
    Task<void> CloseLobbyAsync(std::string lobbyId, std::string hostKey) override;
};

}  // namespace kestrel
