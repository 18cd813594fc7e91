/*
 * Runs a whole network game inside one test: a server and its clients, each a Peer, are stepped in
 * turn on one thread until a condition holds. NetGame starts the server on a free port, then joins
 * clients to that port and waits for each to connect. The peers load the same scene, and its Probe
 * components send calls and keep those they receive, so a test can compare the records across
 * peers. Tests make a peer's engine current before they call methods that act on its objects.
 */
#pragma once
// Peers of a network game as engines in one process: each peer has its own engine, data
// folder, scene and network manager, and they talk over loopback ENet. The test scene
// has a player template, a crate template and an object built into the scene, each with
// a probe component that records the calls it receives.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/net/NetworkBehaviour.h"
#include "platform/net/NetworkManager.h"
#include "platform/net/NetworkObject.h"
#include "platform/net/NetworkTemplates.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/Harness.h"

namespace kestrel::testing {

inline constexpr std::uint32_t kPingServerRpc = 0x0101A0A0;
inline constexpr std::uint32_t kPongClientRpc = 0x0202B0B0;

// Records what reaches it. Bodies run only in the role a generated call would run them.
class Probe : public NetworkComponent<Probe> {
  public:
    struct Got {
        ClientId sender;
        std::optional<std::string> text;
        ClientId about = 0;
    };
    std::vector<Got> serverGot, clientGot;
    int spawnHooks = 0;

    std::string TypeName() const override { return "Probe"; }
    // The handlers read their arguments in the order Ping and Pong write them; a change to one
    // side needs the same change to the other.
    void RegisterRpcs() override {
        RegisterRpc(
            kPingServerRpc,
            [this](FastBufferReader& r, const RpcReceiveParams& p) {
                std::optional<std::string> text;
                r.ReadOptionalString(text);
                // Nothing is recorded after a failed read. The role check matters because both
                // handlers are registered on every peer.
                if (!r.ok() || !IsServer()) return;
                serverGot.push_back({p.SenderClientId, text});
            },
            "PingServerRpc");
        RegisterRpc(
            kPongClientRpc,
            [this](FastBufferReader& r, const RpcReceiveParams& p) {
                std::uint64_t about = 0;
                std::optional<std::string> text;
                r.ReadClientIdBitPacked(about);
                r.ReadOptionalString(text);
                if (!r.ok() || !IsClient()) return;
                clientGot.push_back({p.SenderClientId, text, about});
            },
            "PongClientRpc");
    }
    void OnNetworkSpawn() override { ++spawnHooks; }

    // Sends nothing without a running game or on a dedicated server, which is no client. A host is
    // both, so its ping ends in its own serverGot.
    void Ping(const std::optional<std::string>& text) {
        auto* m = networkManager();
        if (!m || !m->IsListening() || !IsClient()) return;
        auto& w = BeginSendServerRpc(kPingServerRpc, {}, RpcDelivery::Reliable);
        w.WriteOptionalString(text);
        EndSendServerRpc(w, kPingServerRpc, {}, RpcDelivery::Reliable);
    }
    // With default params the call goes to every client, the host's own included;
    // Send.TargetClientIds narrows it.
    void Pong(ClientId about, const std::optional<std::string>& text, ClientRpcParams params = {}) {
        auto* m = networkManager();
        if (!m || !m->IsListening() || !IsServer()) return;
        auto& w = BeginSendClientRpc(kPongClientRpc, params, RpcDelivery::Reliable);
        w.WriteClientIdBitPacked(about);
        w.WriteOptionalString(text);
        EndSendClientRpc(w, kPongClientRpc, params, RpcDelivery::Reliable);
    }
};

// Each peer runs this for its own scene, so template ids and the Relay object agree between them.
// Bodies have no gravity and stay at rest until a test gives them a velocity.
inline void BuildNetScene(Scene& s) {
    auto& player = s.CreateTemplate("Avatar");
    player.tag = "Player";
    player.AddComponent<NetworkObject>();
    player.AddComponent<Rigidbody2D>().gravityScale = 0.f;  // no shape: avatars never collide here
    player.AddComponent<Probe>();

    auto& crate = s.CreateTemplate("Crate");
    crate.AddComponent<NetworkObject>();
    auto& rb = crate.AddComponent<Rigidbody2D>();
    rb.gravityScale = 0.f;
    crate.AddComponent<BoxCollider2D>();
    crate.AddComponent<Probe>();

    // Moved by its owning client, as a player's own avatar is.
    auto& glider = s.CreateTemplate("Glider");
    glider.AddComponent<NetworkObject>().ownerSendsBody = true;
    glider.AddComponent<Rigidbody2D>().gravityScale = 0.f;
    glider.AddComponent<BoxCollider2D>();

    auto& relay = s.CreateGameObject("Relay");
    relay.transform().SetPosition({0, 50, 0});
    relay.AddComponent<NetworkObject>();
    relay.AddComponent<Probe>();

    auto& reg = NetworkTemplates::Of(s);
    reg.SetPlayerTemplate(player);
    reg.Add(crate);
    reg.Add(glider);
}

struct Peer {
    explicit Peer(NetworkConfig cfg = {}) {
        EngineConfig ec;
        ec.dataDir = dir.path();
        ec.logToStderr = false;
        engine = std::make_unique<Engine>(ec);
        // Scene names are registered for the whole process, so the first Peer does it and later
        // ones skip it.
        if (!Engine::HasScene("NetTest")) Engine::RegisterScene("NetTest", BuildNetScene);
        engine->LoadSceneNow("NetTest");
        manager = std::make_unique<NetworkManager>(cfg);
        manager->LogLevel = NetworkLogLevel::Developer;
    }
    // The manager goes before the engine, with that engine current while it is torn down. dir is
    // declared first, so the data folder outlives the engine.
    ~Peer() {
        engine->MakeCurrent();
        manager.reset();
        engine.reset();
    }
    Scene& scene() { return engine->scene(); }
    NetworkManager& net() { return *manager; }
    Probe& relay() { return *scene().Find("Relay")->GetComponent<Probe>(); }
    void Frame() { engine->Frame(1.f / 60.f); }

    TempDir dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<NetworkManager> manager;
};

// A host (or dedicated server) and clients, stepped in turn in real time.
class NetGame : public ::testing::Test {
  protected:
    NetworkConfig Config() {
        NetworkConfig c;
        c.port = 0;  // any free port
        c.timeoutMs = 1000;
        return c;
    }
    // A config with the default port is replaced by Config(), so a caller with its own settings
    // should start from Config(). Port 0 lets the system choose, and the real port is read back
    // for Join.
    Peer& StartServer(bool host = true, NetworkConfig cfg = {}) {
        if (cfg.port == kDefaultNetworkPort) cfg = Config();
        server = std::make_unique<Peer>(cfg);
        server->engine->MakeCurrent();
        EXPECT_TRUE(host ? server->net().StartHost() : server->net().StartServer());
        port = server->net().boundPort();
        EXPECT_NE(port, 0);
        return *server;
    }
    // Returns once the client is connected, so clients get ids in the order of their joins. The
    // reference stays valid when later joins grow the vector, since it holds pointers.
    Peer& Join(NetworkConfig cfg = {}) {
        if (cfg.port == kDefaultNetworkPort) cfg = Config();
        cfg.port = port;
        auto& p = *clients.emplace_back(std::make_unique<Peer>(cfg));
        p.engine->MakeCurrent();
        EXPECT_TRUE(p.net().StartClient());
        EXPECT_TRUE(StepUntil([&] { return p.net().IsConnectedClient(); })) << "client joined";
        return p;
    }
    // One frame of every peer (skipping `paused`), with a pause for the loopback.
    void StepAll(const Peer* paused = nullptr) {
        if (server && server.get() != paused) server->Frame();
        for (auto& c : clients)
            if (c.get() != paused) c->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Runs a step before the first check. The limit is real time, while a frame advances the
    // engines by a fixed 1/60 s. A paused peer gets no frames, so it also stops answering on the
    // network.
    bool StepUntil(const std::function<bool()>& done, int ms = 4000, const Peer* paused = nullptr) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            StepAll(paused);
            if (done()) return true;
        }
        return false;
    }
    void StepFrames(int n) {
        for (int i = 0; i < n; ++i) StepAll();
    }
    void TearDown() override {
        // Clients go first, while the server still exists.
        clients.clear();
        server.reset();
    }

    std::unique_ptr<Peer> server;
    std::vector<std::unique_ptr<Peer>> clients;
    std::uint16_t port = 0;
};

}  // namespace kestrel::testing
