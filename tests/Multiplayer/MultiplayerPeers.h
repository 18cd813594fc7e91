#pragma once
// Peers of the multiplayer world as engines in one process: each runs the real "Sandbox"
// scene with its own network manager, and they talk over loopback ENet on a free port.
// The player name each peer's avatar announces comes from one scripted authentication
// service, set before that peer joins.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Multiplayer/MultiplayerBlockPlacement.h"
#include "TestItems/MovementControlForLocal.h"
#include "TestItems/MultiController.h"
#include "TestItems/PlayerController.h"
#include "platform/core/Log.h"
#include "platform/net/NetworkManager.h"
#include "platform/net/NetworkObject.h"
#include "platform/ui/Text.h"
#include "support/game/SandboxHarness.h"
#include "support/services/ServiceDoubles.h"

namespace multiplayer_test {

using namespace kestrel;
using kestrel::testing::SandboxGame;

struct SandboxPeer {
    explicit SandboxPeer(NetworkConfig cfg) : game(std::make_unique<SandboxGame>()) {
        game->engine().MakeCurrent();
        net = std::make_unique<NetworkManager>(cfg);
        net->LogLevel = NetworkLogLevel::Normal;
    }
    ~SandboxPeer() {
        game->engine().MakeCurrent();
        net.reset();
        game.reset();
    }
    /// Makes this peer's engine the running one (input, time and scene queries go to it).
    SandboxGame& on() {
        game->engine().MakeCurrent();
        return *game;
    }
    Scene& scene() { return game->scene(); }
    GameEngine& world() { return on().world(); }
    MultiplayerBlockPlacement& placement() { return *world().ME; }
    GameObject& manager() { return *scene().Find("MultiplayerPlacement"); }
    MultiController& chat() { return *manager().GetComponent<MultiController>(); }
    MovementControlForLocal& movement() {
        return *manager().GetComponent<MovementControlForLocal>();
    }
    /// The avatar of a client as this peer's table knows it (nullptr when it has none).
    GameObject* avatar(ClientId id) {
        NetworkObject* no = net->PlayerObjectOf(id);
        return no ? &no->gameObject() : nullptr;
    }
    PlayerController* controller(ClientId id) {
        GameObject* a = avatar(id);
        return a ? a->GetComponent<PlayerController>() : nullptr;
    }
    std::string nameOn(ClientId id) {
        PlayerController* pc = controller(id);
        return pc && pc->nameT ? pc->nameT->text : "<no avatar>";
    }
    std::string bubbleOn(ClientId id) {
        PlayerController* pc = controller(id);
        return pc && pc->messageDisplay ? pc->messageDisplay->text : "<no avatar>";
    }
    /// Live objects of this peer named `name`.
    std::vector<GameObject*> named(const std::string& name) {
        std::vector<GameObject*> out;
        for (GameObject* o : scene().AllObjects())
            if (o->name == name) out.push_back(o);
        return out;
    }
    void Frame() { game->Step(1); }

    std::unique_ptr<SandboxGame> game;
    std::unique_ptr<NetworkManager> net;
};

class MultiplayerWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        PlayerController::playerNames.clear();
        auth = std::make_shared<kestrel::testing::FakePlayerAuthentication>();
        auth->signedIn = true;
        PlayerAuthenticationService::Install(auth);
        Log::Clear();
    }
    void TearDown() override {
        clients.clear();
        server.reset();
        PlayerAuthenticationService::Install(nullptr);
        PlayerController::playerNames.clear();
    }
    static NetworkConfig Config() {
        NetworkConfig c;
        c.port = 0;  // any free port
        c.timeoutMs = 2000;
        return c;
    }
    /// A host (or a dedicated server) whose avatar, if any, is called `name`.
    SandboxPeer& StartServer(bool host = true, const std::string& name = "") {
        auth->playerName = name;
        server = std::make_unique<SandboxPeer>(Config());
        server->on();
        EXPECT_TRUE(host ? server->net->StartHost() : server->net->StartServer());
        port = server->net->boundPort();
        if (host) {
            EXPECT_TRUE(StepUntil([&] { return PlayerController::playerNames.count(0) > 0; }))
                << "the host's own name reached its server";
        }
        return *server;
    }
    /// A client whose player is called `name`; back once its name reached the server and
    /// the scene's networked object is spawned on it.
    SandboxPeer& Join(const std::string& name) {
        auth->playerName = name;
        NetworkConfig cfg = Config();
        cfg.port = port;
        auto& p = *clients.emplace_back(std::make_unique<SandboxPeer>(cfg));
        p.on();
        EXPECT_TRUE(p.net->StartClient());
        EXPECT_TRUE(StepUntil([&] {
            return p.net->IsConnectedClient() && p.chat().IsSpawned() &&
                   PlayerController::playerNames.count(p.net->LocalClientId()) > 0;
        })) << "client joined";
        StepFrames(5);
        return p;
    }
    void StepAll() {
        if (server) server->Frame();
        for (auto& c : clients) c->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool StepUntil(const std::function<bool()>& done, int ms = 5000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            StepAll();
            if (done()) return true;
        }
        return false;
    }
    void StepFrames(int n) {
        for (int i = 0; i < n; ++i) StepAll();
    }
    std::vector<SandboxPeer*> everyone() {
        std::vector<SandboxPeer*> out{server.get()};
        for (auto& c : clients) out.push_back(c.get());
        return out;
    }

    std::shared_ptr<kestrel::testing::FakePlayerAuthentication> auth;
    std::unique_ptr<SandboxPeer> server;
    std::vector<std::unique_ptr<SandboxPeer>> clients;
    std::uint16_t port = 0;
};

}  // namespace multiplayer_test
