#pragma once
/// The service core's one way to its database: players and their access tokens, e-mail
/// accounts with their session tickets, statistics, lobbies and the economy
/// configuration. Everything the core keeps lives here, so requests stay stateless and
/// another database can take SQLite's place behind this class.
///
/// SQLite in WAL mode with one connection per thread and a busy timeout; each method is
/// one transaction. Safe to call from many threads at once.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kestrel::services {

/// The database could not be opened or answered with an error.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct PlayerRecord {
    std::string id;
    std::string name;      // the player name; empty until set or generated
    std::string username;  // empty when the player has no user name
    std::string passwordHash;
    int failedSignIns = 0;
    std::int64_t lockedUntilMs = 0;
};

struct TokenRecord {
    std::string hash;
    std::string playerId;
    bool linked = false;
    std::int64_t createdMs = 0;
};

struct AccountRecord {
    std::string id;
    std::string email;
    std::string username;
    std::string displayName;
    std::string passwordHash;
    int failedLogins = 0;
    std::int64_t lockedUntilMs = 0;
};

struct StatisticRow {
    std::string accountId;
    std::string displayName;
    std::int32_t value = 0;
};

struct LobbyRecord {
    std::string id;
    std::string name;
    std::string joinCode;
    int maxPlayers = 0;
    int playerCount = 0;
    std::string data;
    std::string hostKeyHash;
    std::int64_t refreshedMs = 0;
    std::int64_t createdMs = 0;
};

struct EconomyItemRecord {
    std::string id;
    std::string type;
    std::string name;
    std::string customData;
};

class ServiceStore {
  public:
    /// Opens (creating when missing) the database at `path` and brings its tables up to
    /// date. Throws StoreError.
    explicit ServiceStore(std::string path);
    ~ServiceStore();
    ServiceStore(const ServiceStore&) = delete;
    ServiceStore& operator=(const ServiceStore&) = delete;

    // Players. Creating or renaming returns false when the user name is taken.
    bool CreatePlayer(const PlayerRecord& p, std::int64_t nowMs);
    std::optional<PlayerRecord> PlayerById(const std::string& id);
    std::optional<PlayerRecord> PlayerByUsername(const std::string& username);
    bool SetPlayerCredentials(const std::string& id, const std::string& username,
                              const std::string& passwordHash);
    void SetPlayerName(const std::string& id, const std::string& name);
    /// Sets the name only while the player has none; returns the name the player has.
    std::string SetPlayerNameIfEmpty(const std::string& id, const std::string& name);
    void SetPlayerSignInFailures(const std::string& id, int failures, std::int64_t lockedUntilMs);

    // Access tokens (stored as hashes).
    void AddToken(const std::string& hash, const std::string& playerId, bool linked,
                  std::int64_t nowMs);
    std::optional<TokenRecord> TokenByHash(const std::string& hash);
    void LinkToken(const std::string& hash);

    // E-mail accounts of the hosted backend and their session tickets (hashes).
    /// False when the e-mail or user name is taken.
    bool CreateAccount(const AccountRecord& a, std::int64_t nowMs);
    std::optional<AccountRecord> AccountByEmail(const std::string& email);
    std::optional<AccountRecord> AccountById(const std::string& id);
    void SetAccountLoginFailures(const std::string& id, int failures, std::int64_t lockedUntilMs);
    void AddTicket(const std::string& hash, const std::string& accountId, std::int64_t nowMs);
    std::optional<std::string> TicketAccount(const std::string& hash);

    // Statistics: each upload overwrites the account's values, all in one transaction.
    void UpsertStatistics(const std::string& accountId,
                          const std::vector<std::pair<std::string, std::int32_t>>& values,
                          std::int64_t nowMs);
    std::optional<std::int32_t> Statistic(const std::string& accountId, const std::string& name);
    /// Best first (higher value; on a tie the earlier upload), from place `start`.
    std::vector<StatisticRow> Leaderboard(const std::string& name, int start, int count);

    // Lobbies. Active = refreshed at or after `activeSinceMs` and not closed.
    /// False when the join code is taken.
    bool CreateLobby(const LobbyRecord& l);
    std::optional<LobbyRecord> LobbyById(const std::string& id);
    void RefreshLobby(const std::string& id, std::int64_t nowMs);
    void CloseLobby(const std::string& id);
    enum class JoinResult { Joined, NotFound, Full };
    /// Adds a player to an active lobby with room, atomically.
    JoinResult JoinLobby(const std::string& id, std::int64_t activeSinceMs);
    std::vector<LobbyRecord> ActiveLobbies(std::int64_t activeSinceMs, int count);

    // Economy configuration, in its stored order.
    std::vector<EconomyItemRecord> EconomyItems();

    const std::string& path() const { return path_; }

  private:
    struct Impl;
    std::string path_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kestrel::services
