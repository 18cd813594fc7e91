// A hosted game announces itself as a lobby while it runs, and the lobby goes when the
// game ends. Without online services the game runs unannounced.
#include "platform/net/NetworkLobby.h"

#include <gtest/gtest.h>

#include "NetPeers.h"
#include "platform/services/LobbyService.h"
#include "platform/services/OnlineServiceSetup.h"

namespace kestrel::testing {
namespace {

// Drives the peer frame by frame until the task ends or ten seconds of real time pass. The result
// is empty both when the task throws and when time runs out.
template <class T>
std::optional<T> Await(Peer& p, Task<T> task) {
    std::optional<T> out;
    bool done = false;
    // The coroutine writes through references to the locals of Await, so those must outlive it.
    // The task itself is moved into a parameter, which the coroutine frame keeps across
    // suspensions.
    auto body = [](Task<T> t, std::optional<T>& o, bool& d) -> Task<bool> {
        try {
            o = co_await t;
        } catch (...) {
        }
        // Set after the catch, so a task that throws also ends the loop at once instead of using
        // up the ten seconds.
        d = true;
        co_return true;
    };
    auto runner = body(std::move(task), out, done);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < end) {
        p.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return out;
}

// A failed or late query reads as an empty list, the same as having no lobbies.
std::vector<Lobby> Lobbies(Peer& p) {
    return Await(p, LobbyService::Current().QueryLobbiesAsync(10)).value_or(std::vector<Lobby>{});
}

class LobbyGame : public NetGame {
  protected:
    // The base teardown runs first, while the services are still installed. Removing them
    // afterwards keeps them from reaching the next test.
    void TearDown() override {
        NetGame::TearDown();
        UninstallOnlineServices();
    }
};

TEST_F(LobbyGame, AHostIsListedWhileItRunsAndTheLobbyGoesWithIt) {
    auto& host = StartServer(true);
    InstallEmbeddedOnlineServices(host.dir.path() + "/services.db");
    const std::string at = "127.0.0.1:" + std::to_string(port);
    NetworkLobby lobby(host.net(), "Test game", at);
    // The id stays empty until the announcement has gone through, which takes some frames.
    ASSERT_TRUE(StepUntil([&] { return !lobby.lobbyId().empty(); }));
    EXPECT_TRUE(Log::Contains("[Server] Announced the game as lobby " + lobby.lobbyId()));

    auto listed = Lobbies(host);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, lobby.lobbyId());
    EXPECT_EQ(listed[0].name, "Test game");
    EXPECT_EQ(listed[0].data, at) << "players join at the host's address";
    EXPECT_EQ(listed[0].maxPlayers, host.net().config.maxClients + 1);

    // The lobby object stays in scope to the end of the test, so it is the shutdown that closes
    // the lobby here and not the destructor.
    const std::string id = lobby.lobbyId();
    host.engine->MakeCurrent();
    host.net().Shutdown();
    ASSERT_TRUE(StepUntil([&] { return Log::Has("[Server] Closed lobby " + id); }));
    EXPECT_TRUE(Lobbies(host).empty());
}

TEST_F(LobbyGame, ALobbyClosesWhenItsAnnouncerGoes) {
    auto& host = StartServer(false);
    InstallEmbeddedOnlineServices(host.dir.path() + "/services.db");
    auto lobby = std::make_unique<NetworkLobby>(host.net(), "Dedicated", "127.0.0.1:1");
    ASSERT_TRUE(StepUntil([&] { return !lobby->lobbyId().empty(); }));
    ASSERT_EQ(Lobbies(host).size(), 1u);
    const std::string id = lobby->lobbyId();
    // The game keeps running: destroying the announcer alone must close the lobby. The id was
    // copied first because the object is gone from here on.
    lobby.reset();
    ASSERT_TRUE(StepUntil([&] { return Log::Has("[Server] Closed lobby " + id); }));
    EXPECT_TRUE(Lobbies(host).empty());
}

TEST_F(LobbyGame, WithoutOnlineServicesTheGameRunsUnannounced) {
    auto& host = StartServer(true);
    UninstallOnlineServices();
    NetworkLobby lobby(host.net(), "Nobody sees this", "127.0.0.1:1");
    // Cleared after the lobby object is built, so the error check at the end covers only the join
    // and the 60 frames that follow.
    Log::Clear();
    auto& a = Join();
    StepFrames(60);
    EXPECT_TRUE(lobby.lobbyId().empty());
    EXPECT_TRUE(a.net().IsConnectedClient());
    for (auto& e : Log::Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

}  // namespace
}  // namespace kestrel::testing
