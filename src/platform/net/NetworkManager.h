#pragma once
/// The network game: its role (server, client or host), the connection to the other
/// peers over UDP, the connected clients and their player objects, the networked
/// objects of its scene, and the remote calls and body states between them.
///
/// Everything runs on the main thread. The manager binds to a scene when it starts and
/// hooks into that scene's frame: it reads what arrived at the start of a frame and
/// sends body states at its end. Several managers (each with its own engine and scene)
/// may run in one process, as tests do.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/NetMessages.h"
#include "platform/net/NetworkTypes.h"

namespace kestrel {

class GameObject;
class NetworkObject;
class NetworkBehaviour;
class Scene;
class Engine;
class FastBufferWriter;

struct NetworkConfig {
    /// The server's address (client side) or the address to listen on (server side;
    /// "" listens on every interface).
    std::string address = "127.0.0.1";
    std::uint16_t port = kDefaultNetworkPort;
    /// At most this many remote clients.
    int maxClients = 16;
    /// A peer that has not answered for this long is dropped (time-out).
    int timeoutMs = 5000;
    /// Body states are sent this many times per second (not more often than frames).
    float bodySendRate = 30.f;
    /// A message larger than this is refused (and never sent).
    std::size_t maxMessageBytes = 64 * 1024;
    /// A peer that sends more messages than this within one second is disconnected.
    int floodMessagesPerSecond = 2000;
    /// Connecting clients waits this long for the server's welcome.
    int connectTimeoutMs = 5000;
};

/// One entry of the connected-clients table.
struct NetworkClient {
    kestrel::ClientId clientId = 0;
    /// The client's player object (nullptr when it has none or it is gone).
    NetworkObject* playerObject = nullptr;
};

/// Counters for tests, benchmarks and the log.
struct NetworkStats {
    std::uint64_t bytesSent = 0;
    std::uint64_t bytesReceived = 0;
    std::uint64_t messagesSent = 0;
    std::uint64_t messagesReceived = 0;
    /// Messages dropped as short, unknown, oversized or out of place.
    std::uint64_t messagesDropped = 0;
    /// Bytes of body states sent.
    std::uint64_t bodyBytesSent = 0;
    /// Body states applied (client side).
    std::uint64_t bodyStatesApplied = 0;
    /// Time spent in Poll (receiving and applying) and Flush (sending), in total and in
    /// the last call, in milliseconds.
    double pollMs = 0, flushMs = 0, lastPollMs = 0, lastFlushMs = 0;
};

/// Why the local client's connection ended.
enum class DisconnectReason { None, Shutdown, ServerClosed, TimedOut, Refused, Kicked };

class NetworkManager {
  public:
    NetworkManager();
    explicit NetworkManager(NetworkConfig cfg);
    ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    /// The application-wide manager: the running engine's (the newest made while that
    /// engine ran, or that runs in its scene), else the newest (nullptr when none).
    static NetworkManager* Singleton();
    /// The manager running a game in `scene` (nullptr when none).
    static NetworkManager* ForScene(const Scene& scene);

    NetworkConfig config;
    NetworkLogLevel LogLevel = NetworkLogLevel::Normal;
    /// The version the handshake carries; a peer with another one is refused.
    static constexpr std::uint32_t kProtocolVersion = 1;

    /// Start a role on `scene` (the running engine's scene when nullptr). False, with
    /// an error line, when already listening or the transport cannot start (for example
    /// the port is taken).
    bool StartServer(Scene* scene = nullptr);
    bool StartHost(Scene* scene = nullptr);
    /// Connects to config.address:config.port. Returns once the attempt has begun; the
    /// client is connected (IsConnectedClient) when the server's welcome arrives.
    bool StartClient(Scene* scene = nullptr);
    /// Ends the role: clients are told, copies of spawned objects are removed on clients,
    /// the server's spawned objects stay in its scene unspawned.
    void Shutdown();

    /// Part of a running network game (a client counts from the start of its attempt).
    bool IsListening() const { return role_ != NetworkRole::None; }
    bool IsServer() const { return role_ == NetworkRole::Server || role_ == NetworkRole::Host; }
    bool IsClient() const { return role_ == NetworkRole::Client || role_ == NetworkRole::Host; }
    bool IsHost() const { return role_ == NetworkRole::Host; }
    NetworkRole role() const { return role_; }
    /// A client whose handshake has been answered (a host always).
    bool IsConnectedClient() const;
    /// The local client's id (kServerClientId on a server or host, and before a client
    /// is welcomed).
    ClientId LocalClientId() const { return localClientId_; }
    /// The port the server listens on (useful with port 0, which picks a free one).
    std::uint16_t boundPort() const;

    /// The connected-clients table: the host's own client and every remote client. On a
    /// client it mirrors the server's table (its own entry included).
    const std::map<ClientId, NetworkClient>& ConnectedClients() const { return clients_; }
    bool HasClient(ClientId id) const { return clients_.count(id) > 0; }
    std::vector<ClientId> ConnectedClientsIds() const;
    /// The player object of a client; nullptr when the table does not hold it.
    NetworkObject* PlayerObjectOf(ClientId id) const;
    /// The local client's player object.
    NetworkObject* LocalPlayerObject() const { return PlayerObjectOf(localClientId_); }

    /// A spawned object by its network object id.
    NetworkObject* SpawnedObject(std::uint64_t networkId) const;
    const std::map<std::uint64_t, NetworkObject*>& SpawnedObjects() const { return spawned_; }

    /// Server side: ends a client's connection.
    void DisconnectClient(ClientId id);

    // Events (main thread). A client sees its own connect as OnClientConnected with its
    // id once welcomed, and OnClientDisconnected with it when the connection ends.
    std::function<void(ClientId)> OnClientConnected;
    std::function<void(ClientId)> OnClientDisconnected;
    std::function<void()> OnServerStarted;
    /// Why the last client connection ended.
    DisconnectReason disconnectReason() const { return disconnectReason_; }

    const NetworkStats& stats() const { return stats_; }
    /// The scene the game runs in (nullptr when not listening).
    Scene* scene() const { return scene_; }

    /// Reads what arrived and applies it; the scene hook calls this at the start of each
    /// frame. Tests and tools may call it between frames too.
    void Poll();
    /// Sends body states that came due and flushes the transport; the scene hook calls
    /// this at the end of each frame.
    void Flush(float dt);

    // Used by NetworkObject and NetworkBehaviour.
    bool SpawnObject(NetworkObject& obj, ClientId owner, bool destroyWithScene, bool player);
    void DespawnObject(NetworkObject& obj, bool destroy);
    void ChangeOwnership(NetworkObject& obj, ClientId owner);
    void SendServerRpc(NetworkBehaviour& from, std::uint32_t id, const FastBufferWriter& w,
                       RpcDelivery delivery);
    void SendClientRpc(NetworkBehaviour& from, std::uint32_t id, const FastBufferWriter& w,
                       const ClientRpcParams& params, RpcDelivery delivery);
    void ObjectDestroyed(NetworkObject& obj);
    /// The scene the manager runs in is going away.
    void SceneClosing();

  private:
    void bind(Scene& scene);
    void endGame(bool wasServer);
    bool sendTo(void* peer, const FastBufferWriter& w, bool reliable);
    void sendToClients(const FastBufferWriter& w, bool reliable, ClientId except = ~ClientId{0});
    void collectSceneObjects();
    void spawnSceneObjects();
    void initialise(NetworkObject& no);
    netmsg::Spawn spawnMessage(NetworkObject& no) const;
    void prepareBody(NetworkObject& no);
    bool bodyAuthorityHere(const NetworkObject& no) const;
    void spawnPlayerFor(ClientId id);
    void forgetBody(std::uint64_t id);
    bool callAddress(NetworkBehaviour& from, std::uint64_t& netId, std::uint16_t& index);
    void deliverCall(std::uint64_t netId, std::uint16_t index, std::uint32_t rpcId,
                     std::span<const std::uint8_t> payload, ClientId sender, void* fromPeer);
    void deliverLocalCalls();
    void drop(void* peer, const std::string& why);
    void onConnect(void* peer);
    void onDisconnect(void* peer);
    void removeClient(ClientId id, const char* how);
    void onReceive(void* peer, const std::vector<std::uint8_t>& data);
    void onServerMessage(void* peer, netmsg::Message& msg);
    void onClientMessage(netmsg::Message& msg);
    static const char* KindNameOf(const netmsg::Message& msg);
    void welcome(void* peer);
    void spawnCopy(const netmsg::Spawn& s);
    void followState(NetworkObject& no, const netmsg::BodyState& s, std::uint32_t tick);
    void followBodies(float dt);
    void sendBodies();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    NetworkRole role_ = NetworkRole::None;
    ClientId localClientId_ = kServerClientId;
    Scene* scene_ = nullptr;
    Engine* engine_ = nullptr;
    std::map<ClientId, NetworkClient> clients_;
    std::map<std::uint64_t, NetworkObject*> spawned_;
    NetworkStats stats_;
    DisconnectReason disconnectReason_ = DisconnectReason::None;
};

}  // namespace kestrel
