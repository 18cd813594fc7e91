#pragma once
/// Announces a hosted network game as a lobby of the online lobby service: when the
/// services are available it creates the lobby (its name, and its address as the data a
/// player joins with), keeps it fresh while the game runs, and closes it when the game
/// ends or this goes away. Without online services the game simply runs unannounced.
#include <memory>
#include <string>

namespace kestrel {

class NetworkManager;

class NetworkLobby {
  public:
    /// `address` is what players join ("ADDRESS:PORT"); `name` is shown in the list.
    NetworkLobby(NetworkManager& manager, std::string name, std::string address);
    ~NetworkLobby();
    NetworkLobby(const NetworkLobby&) = delete;
    NetworkLobby& operator=(const NetworkLobby&) = delete;

    /// The id of the announced lobby ("" while none is).
    const std::string& lobbyId() const;

    /// Seconds between refreshes (well within the service's activity window), and
    /// between attempts when the service is not reachable.
    static constexpr int kRefreshMs = 10000;
    static constexpr int kRetryMs = 10000;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace kestrel
