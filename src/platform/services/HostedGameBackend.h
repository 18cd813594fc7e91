#pragma once
/// The hosted game backend: e-mail accounts, player statistics and leaderboards, apart
/// from the player-authentication service.
///
/// Each request takes a success and a failure callback; exactly one of them runs later on
/// the main thread. The client keeps the login of a successful login or registration, so
/// later calls act for that player, until ForgetAllCredentials.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrel {

struct BackendError {
    int code = 0;  // ServiceErrorCode
    std::string message;
};
using BackendFailure = std::function<void(const BackendError&)>;

struct LoginWithEmailRequest {
    std::string email;
    std::string password;
};
struct LoginResult {
    std::string playerId;
};

struct RegisterUserRequest {
    std::string email;
    std::string username;
    std::string displayName;
    std::string password;
    bool requireBothUsernameAndEmail = false;
};
struct RegisterUserResult {
    std::string playerId;
    std::string username;
};

struct AccountInfoRequest {
    std::string email;
};
struct AccountInfoResult {
    std::string playerId;
    std::string username;
    std::string displayName;
};

struct StatisticUpdate {
    std::string statisticName;
    std::int32_t value = 0;
};
struct UpdatePlayerStatisticsRequest {
    std::vector<StatisticUpdate> statistics;
};
struct UpdatePlayerStatisticsResult {};

struct LeaderboardRequest {
    std::string statisticName;
    int maxResultsCount = 10;
    std::optional<int> startPosition;  // 0 = first place, the default
};
struct LeaderboardEntry {
    std::string playerId;
    std::string displayName;  // may be empty
    std::int32_t statValue = 0;
    int position = 0;  // 0 = first place
};
struct LeaderboardResult {
    std::vector<LeaderboardEntry> leaderboard;  // best first
};

class HostedGameBackend {
  public:
    virtual ~HostedGameBackend() = default;

    virtual void LoginWithEmailAddress(const LoginWithEmailRequest& request,
                                       std::function<void(const LoginResult&)> onSuccess,
                                       BackendFailure onFailure) = 0;
    virtual void RegisterUser(const RegisterUserRequest& request,
                              std::function<void(const RegisterUserResult&)> onSuccess,
                              BackendFailure onFailure) = 0;
    /// Without a login the failure callback gets ServiceErrorCode::NotLoggedIn.
    virtual void GetAccountInfo(const AccountInfoRequest& request,
                                std::function<void(const AccountInfoResult&)> onSuccess,
                                BackendFailure onFailure) = 0;
    /// Each upload overwrites the player's values. Without a login the failure callback
    /// gets ServiceErrorCode::NotLoggedIn.
    virtual void UpdatePlayerStatistics(
        const UpdatePlayerStatisticsRequest& request,
        std::function<void(const UpdatePlayerStatisticsResult&)> onSuccess,
        BackendFailure onFailure) = 0;
    /// Throws BackendLoginRequiredException at once, calling neither callback, while no
    /// login is active.
    virtual void GetLeaderboard(const LeaderboardRequest& request,
                                std::function<void(const LeaderboardResult&)> onSuccess,
                                BackendFailure onFailure) = 0;
    /// Ends the kept login.
    virtual void ForgetAllCredentials() = 0;
    virtual bool IsClientLoggedIn() const = 0;

    /// The backend in use: the one installed, else a default that fails every request
    /// (no online services configured).
    static HostedGameBackend& Current();
    /// nullptr restores the default.
    static void Install(std::shared_ptr<HostedGameBackend> backend);
};

}  // namespace kestrel
