/*
 * Puts the service interfaces in front of the service core, one client class per interface. A
 * client keeps nothing beyond a shared pointer to the ServiceConnection, so what one of them
 * stores there the others see on their next read. Two logins live side by side in it: the
 * player's, held as an access token, and the hosted backend's, held as a ticket. IsInitialized and
 * IsClientLoggedIn answer straight from that memory, while requests finish later, through a Task
 * or, for the hosted backend, through success and failure callbacks.
 */
#pragma once
/// The game's clients of the service core, over either transport. They share one
/// connection: the initialisation state, the signed-in player and the backend login,
/// all kept on the main thread.
#include <memory>
#include <string>

#include "platform/services/EconomyService.h"
#include "platform/services/HostedGameBackend.h"
#include "platform/services/LobbyService.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/PlayerAuthenticationService.h"
#include "platform/services/ServiceTransport.h"

namespace kestrel::services {

/// The credential-store entry that keeps the client's session between runs.
inline constexpr const char* kSessionCredentialKey = "services.session";

// The clients own this jointly through shared_ptr, so the connection and its transport live until
// the last holder lets go. It has no lock, so a result that arrives on another thread must be
// handed to the main thread before it is stored here.
struct ServiceConnection {
    std::shared_ptr<ServiceTransport> transport;
    bool initialized = false;

    // These fields down to playerName describe one player and must change together, or the id of
    // one sign-in would be paired with the token of another.
    bool signedIn = false;
    std::string playerId;
    std::string accessToken;
    std::string playerName;

    // Not interchangeable with accessToken: the core looks tickets up among backend accounts and
    // access tokens among players. Empty means no backend login.
    std::string backendTicket;
};

class ClientInitialization : public OnlineServices {
  public:
    explicit ClientInitialization(std::shared_ptr<ServiceConnection> c) : c_(std::move(c)) {}
    Task<void> InitializeAsync() override;
    bool IsInitialized() const override { return c_->initialized; }

  private:
    std::shared_ptr<ServiceConnection> c_;
};

class ClientAuthentication : public PlayerAuthenticationService {
  public:
    explicit ClientAuthentication(std::shared_ptr<ServiceConnection> c) : c_(std::move(c)) {}

    bool IsSignedIn() const override;
    std::string PlayerId() const override;
    std::string AccessToken() const override;
    std::string PlayerName() const override;

    Task<void> SignInAnonymouslyAsync() override;
    Task<void> SignInWithAccessTokenAsync(std::string accessToken) override;
    Task<void> SignInWithUsernamePasswordAsync(std::string username, std::string password) override;
    Task<void> SignInWithGamesServiceAsync(std::string authCode) override;
    Task<void> SignUpWithUsernamePasswordAsync(std::string username, std::string password) override;
    Task<void> AddUsernamePasswordAsync(std::string username, std::string password) override;
    Task<void> LinkWithAccessTokenAsync(std::string accessToken) override;
    // With autoGenerate false, the core answers with an empty name for a player who has none yet.
    Task<std::string> GetPlayerNameAsync(bool autoGenerate) override;
    Task<std::string> UpdatePlayerNameAsync(std::string name) override;
    void SignOut(bool clearCredentials) override;

  private:
    std::shared_ptr<ServiceConnection> c_;
};

class ClientHostedBackend : public HostedGameBackend {
  public:
    explicit ClientHostedBackend(std::shared_ptr<ServiceConnection> c) : c_(std::move(c)) {}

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
    void GetLeaderboard(const LeaderboardRequest& request,
                        std::function<void(const LeaderboardResult&)> onSuccess,
                        BackendFailure onFailure) override;
    // Drops the ticket from memory alone: the player's sign-in fields stay, and no request goes to
    // the core.
    void ForgetAllCredentials() override { c_->backendTicket.clear(); }
    // Tells whether a ticket is held, not whether the core still accepts it.
    bool IsClientLoggedIn() const override { return !c_->backendTicket.empty(); }

  private:
    std::shared_ptr<ServiceConnection> c_;
};

class ClientEconomy : public EconomyService {
  public:
    explicit ClientEconomy(std::shared_ptr<ServiceConnection> c) : c_(std::move(c)) {}
    Task<std::vector<EconomyConfigurationItem>> SyncConfigurationAsync() override;

  private:
    std::shared_ptr<ServiceConnection> c_;
};

class ClientLobbies : public LobbyService {
  public:
    explicit ClientLobbies(std::shared_ptr<ServiceConnection> c) : c_(std::move(c)) {}
    Task<std::vector<Lobby>> QueryLobbiesAsync(int count) override;
    Task<Lobby> JoinLobbyByIdAsync(std::string lobbyId) override;
    // The core sends the host key in its reply to creation and stores just a hash, so a lost key
    // cannot be fetched again. Refreshing and closing the lobby both depend on it.
    Task<HostedLobby> CreateLobbyAsync(CreateLobbyOptions options) override;
    Task<void> RefreshLobbyAsync(std::string lobbyId, std::string hostKey) override;
    Task<void> CloseLobbyAsync(std::string lobbyId, std::string hostKey) override;

  private:
    std::shared_ptr<ServiceConnection> c_;
};

/// Installs all clients over `transport`, sharing one connection.
void InstallClients(std::shared_ptr<ServiceTransport> transport);

}  // namespace kestrel::services
