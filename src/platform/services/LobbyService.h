#pragma once
/// The lobby service: hosted games announce themselves as lobbies, players list and join
/// them. A lobby is active while its host refreshes it; one not refreshed for
/// LobbyService::ActiveSeconds drops out of queries and can no longer be joined.
///
/// Failures: LobbyServiceException (what() is the service's message), or
/// ServicesInitializationException before initialisation.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Task.h"

namespace kestrel {

struct Lobby {
    std::string id;
    std::string name;
    std::string joinCode;
    int maxPlayers = 0;
    int playerCount = 0;
    std::string data;  // the host's own text, e.g. its address
};

struct CreateLobbyOptions {
    std::string name;
    int maxPlayers = 8;
    std::string data;
};

/// What the host of a lobby keeps: the lobby and the key that refreshes and closes it.
struct HostedLobby {
    Lobby lobby;
    std::string hostKey;
};

class LobbyService {
  public:
    static constexpr int ActiveSeconds = 30;

    virtual ~LobbyService() = default;

    /// Up to `count` active lobbies, newest first.
    virtual Task<std::vector<Lobby>> QueryLobbiesAsync(int count) = 0;
    /// Joins an active lobby that has room; yields it with the new player count.
    virtual Task<Lobby> JoinLobbyByIdAsync(std::string lobbyId) = 0;

    virtual Task<HostedLobby> CreateLobbyAsync(CreateLobbyOptions options) = 0;
    /// Keeps the lobby active (call well within ActiveSeconds).
    virtual Task<void> RefreshLobbyAsync(std::string lobbyId, std::string hostKey) = 0;
    virtual Task<void> CloseLobbyAsync(std::string lobbyId, std::string hostKey) = 0;

    /// The service in use: the one installed, else a default that is never initialised.
    static LobbyService& Current();
    /// nullptr restores the default.
    static void Install(std::shared_ptr<LobbyService> service);
};

}  // namespace kestrel
