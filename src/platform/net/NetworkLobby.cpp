/*
 * Keeps a lobby listing in step with a running network game. The constructor starts a detached
 * coroutine that wakes twice a second, creates the lobby once the manager is serving, refreshes it
 * from then on and closes it when serving stops. The coroutine and the NetworkLobby share one
 * State, and the destructor ends the coroutine through its stopped flag.
 */
#include "platform/net/NetworkLobby.h"

#include <chrono>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Task.h"
#include "platform/net/NetworkManager.h"
#include "platform/services/LobbyService.h"
#include "platform/services/OnlineServices.h"

namespace kestrel {

struct NetworkLobby::State {
    NetworkManager* manager;
    std::string name, address;
    bool stopped = false;
    HostedLobby hosted;
    bool announced = false;
};

namespace {
// Takes its strings by value because it may finish after the State that held them has gone. A
// failure is logged and swallowed, since a detached task has no caller to catch it.
Task<void> Close(std::string id, std::string key) {
    try {
        co_await LobbyService::Current().CloseLobbyAsync(id, std::move(key));
        Log::Infof("[Server] Closed lobby {}", id);
    } catch (const std::exception& e) {
        Log::Warningf("[Server] The lobby could not be closed: {}", e.what());
    }
}

// One pass every half second: announce once the services answer, refresh while the
// game runs, close when it ends. Owns the state with the NetworkLobby, so it may outlive
// it by one pass.
Task<void> Run(std::shared_ptr<NetworkLobby::State> s) {
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    while (!s->stopped) {
        const bool serving = s->manager->IsServer();
        if (serving && clock::now() >= next) {
            try {
                if (!s->announced) {
                    if (!OnlineServices::Current().IsInitialized())
                        co_await OnlineServices::Current().InitializeAsync();
                    // The NetworkLobby may have gone during the wait, and the manager with it, so
                    // the flag is tested before the manager is read for the options.
                    if (s->stopped) break;
                    CreateLobbyOptions o;
                    o.name = s->name;
                    // With maxClients 8 a host announces 9 places, its own player included, and a
                    // dedicated server 8.
                    o.maxPlayers = s->manager->config.maxClients + (s->manager->IsHost() ? 1 : 0);
                    o.data = s->address;
                    auto hosted = co_await LobbyService::Current().CreateLobbyAsync(o);
                    s->hosted = std::move(hosted);
                    s->announced = true;
                    Log::Infof("[Server] Announced the game as lobby {} (\"{}\", join at {})",
                               s->hosted.lobby.id, s->name, s->address);
                    if (s->stopped) break;
                } else {
                    co_await LobbyService::Current().RefreshLobbyAsync(s->hosted.lobby.id,
                                                                       s->hosted.hostKey);
                }
                // Only the next refresh waits this long; the loop still wakes every half second
                // and so notices the end of the game early.
                next = clock::now() + std::chrono::milliseconds(NetworkLobby::kRefreshMs);
            } catch (const std::exception& e) {
                if (s->announced)
                    Log::Warningf("[Server] The lobby could not be refreshed: {}", e.what());
                else if (s->manager->LogLevel == NetworkLogLevel::Developer)
                    Log::Infof("[Server] The game is not announced as a lobby: {}", e.what());
                next = clock::now() + std::chrono::milliseconds(NetworkLobby::kRetryMs);
            }
        } else if (!serving && s->announced) {
            // The game has ended: the lobby goes with it.
            s->announced = false;
            // The announced flag is already cleared, so a destructor that runs during the wait
            // does not close the lobby a second time, and a later game on the same manager gets a
            // lobby of its own.
            auto hosted = s->hosted;
            co_await Close(hosted.lobby.id, hosted.hostKey);
        }
        if (s->stopped) break;
        co_await Delay{500};
    }
}
}  // namespace

NetworkLobby::NetworkLobby(NetworkManager& manager, std::string name, std::string address)
    : state_(std::make_shared<State>()) {
    state_->manager = &manager;
    state_->name = std::move(name);
    state_->address = std::move(address);
    Detach(Run(state_));
}

NetworkLobby::~NetworkLobby() {
    state_->stopped = true;
    if (state_->announced) {
        state_->announced = false;
        // Sent now; its answer, if any, comes while the program ends.
        Detach(Close(state_->hosted.lobby.id, state_->hosted.hostKey));
    }
}

const std::string& NetworkLobby::lobbyId() const {
    static const std::string none;
    return state_->announced ? state_->hosted.lobby.id : none;
}

}  // namespace kestrel
