/*
 * Runs one peer of a network game over ENet: as server, host or client it opens the transport,
 * keeps the tables of clients and spawned objects, and carries spawns, remote calls and body
 * poses. The scene's frame drives it through a link system: Poll at frame begin takes in events
 * and moves followed bodies, Flush at frame end sends poses and queued packets. Arrivals go from
 * onReceive through the decoder to onServerMessage or onClientMessage. Connection state lives in
 * Impl and is cleared by Shutdown and endGame, which a callback may trigger in the middle of a
 * Poll.
 */
#include "platform/net/NetworkManager.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <exception>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/net/FastBufferReader.h"
#include "platform/net/FastBufferWriter.h"
#include "platform/net/NetMessages.h"
#include "platform/net/NetworkBehaviour.h"
#include "platform/net/NetworkObject.h"
#include "platform/net/NetworkTemplates.h"
#include "platform/physics/Rigidbody2D.h"

namespace kestrel {

namespace {
// Every manager alive, oldest first; several exist when peers share a process.
std::vector<NetworkManager*> gManagers;
// Number of running games in this process that use ENet. The library is initialised for the first
// and shut down after the last, so each successful enetUp needs exactly one enetDown, also on the
// failure paths of a start.
int gEnetUsers = 0;

// ENet keeps order within a channel but not between channels. Spawns, despawns, ownership and
// reliable calls share this one, so a reliable call cannot overtake the spawn of its object;
// unreliable traffic uses the other and is not held up by resends here.
constexpr std::uint8_t kReliableChannel = 0;
constexpr std::uint8_t kBodyChannel = 1;
constexpr std::size_t kChannels = 2;
/// Drop warnings per peer logged in full; after that only every 1000th.
constexpr std::uint64_t kLoggedDrops = 10;

bool enetUp() {
    if (gEnetUsers == 0 && enet_initialize() != 0) {
        Log::Error("The network transport (ENet) could not be initialised");
        return false;
    }
    ++gEnetUsers;
    return true;
}
void enetDown() {
    if (gEnetUsers > 0 && --gEnetUsers == 0) enet_deinitialize();
}

std::uint64_t nowMs() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The path of names from the scene root: how an object built into the scene on every
// peer is found on each of them.
std::string PathOf(const GameObject& o) {
    std::string p = o.name;
    // Walks up to the root and puts each name in front, giving for example "Level/Doors/Door1".
    // The names must therefore be the same on both peers when the object spawns.
    for (const GameObject* a = o.parent(); a; a = a->parent()) p = a->name + "/" + p;
    return p;
}

// A networked object's components in a fixed order (its own, then its descendants
// depth-first): the same on every peer, so a call names its component by index.
void CollectBehaviours(GameObject& o, std::vector<NetworkBehaviour*>& out, bool top) {
    // The walk stops at a nested networked object because that one numbers its own components.
    // With two behaviours on the object and one on a plain child, the child's has index 2.
    if (!top && o.GetComponent<NetworkObject>()) return;  // a nested networked object
    for (auto& c : o.components())
        if (c->alive())
            if (auto* b = dynamic_cast<NetworkBehaviour*>(c.get())) out.push_back(b);
    for (auto* ch : o.children())
        if (!ch->destroyed()) CollectBehaviours(*ch, out, false);
}

std::vector<NetworkBehaviour*> BehavioursOf(NetworkObject& no) {
    std::vector<NetworkBehaviour*> out;
    CollectBehaviours(no.gameObject(), out, true);
    return out;
}

// Hooks the manager into its scene's frame; goes away with the scene.
class NetworkSceneLink : public SceneSystem {
  public:
    NetworkSceneLink(Scene&, NetworkManager* m) : manager(m) {}
    ~NetworkSceneLink() override {
        if (manager) manager->SceneClosing();
    }
    // Before the game's own systems at frame begin, after them at frame end.
    int order() const override { return -100; }
    void OnFrameBegin() override {
        if (manager) manager->Poll();
    }
    void OnFrameEnd() override {
        if (manager) manager->Flush(Time::unscaledDeltaTime);
    }
    // Null once the game has ended: the link stays in the scene as an idle system and bind gives
    // it a manager again at the next start.
    NetworkManager* manager;
};
}  // namespace

// The connection side of the manager, kept here so that the ENet types stay out of its header. The
// peers table covers connections from the moment they open, while peerOf and the manager's
// clients_ cover those that have finished the handshake.
struct NetworkManager::Impl {
    ENetHost* host = nullptr;
    ENetPeer* server = nullptr;  // client side
    NetworkSceneLink* link = nullptr;
    bool welcomed = false;     // client side: the server answered the handshake
    bool byeReceived = false;  // client side: the server said it ends the game
    std::uint64_t connectStartMs = 0;

    struct PeerInfo {
        // Stays 0 until the handshake, so log lines about an earlier message name client 0.
        ClientId id = 0;
        bool welcomed = false;
        std::uint64_t windowStartMs = 0;
        int messagesInWindow = 0;
        std::uint64_t drops = 0;
    };
    std::unordered_map<ENetPeer*, PeerInfo> peers;  // server side
    std::map<ClientId, ENetPeer*> peerOf;
    // Client ids start at 1 because the server and a host's own client use kServerClientId.
    ClientId nextClientId = 1;
    // Starts at 1 because a ClientJoined message uses net id 0 to say that there is no player
    // object.
    std::uint64_t nextNetId = 1;
    std::uint64_t serverDrops = 0;  // client side

    // Calls a host makes to itself, delivered at its next Poll like any arrival.
    struct LocalCall {
        bool toServer;
        std::uint64_t netId;
        std::uint16_t component;
        std::uint32_t rpcId;
        // An owned copy: the component clears its writer as soon as the send returns, long before
        // the next Poll reads this.
        std::vector<std::uint8_t> payload;
    };
    std::deque<LocalCall> localCalls;

    // Body synchronisation.
    std::unordered_map<std::uint64_t, netmsg::BodyState> lastSent;  // server: last pose sent
    std::unordered_map<std::uint64_t, bool> moving;  // sent last tick: a final state is due
    float sendAccumulator = 0;
    std::uint32_t tick = 0;
    // A blend from the pose shown when a state arrived to the pose it carried. t runs from 0 to 1
    // over duration seconds, and 1 means idle; a finished entry is kept because its tick is still
    // needed to recognise old states.
    struct Follow {
        netmsg::Pose from, to;
        float t = 1, duration = 0.033f;
        std::uint32_t tick = 0;
    };
    std::unordered_map<std::uint64_t, Follow> follow;  // copies that follow received poses

    std::vector<NetworkObject*> inScene;  // objects built into the scene, waiting to spawn
};

NetworkManager::NetworkManager() : NetworkManager(NetworkConfig{}) {}
NetworkManager::NetworkManager(NetworkConfig cfg)
    : config(std::move(cfg)), impl_(std::make_unique<Impl>()) {
    if (Engine::HasInstance()) engine_ = &Engine::Get();
    gManagers.push_back(this);
}
NetworkManager::~NetworkManager() {
    Shutdown();
    std::erase(gManagers, this);
}

NetworkManager* NetworkManager::Singleton() {
    // The running engine's manager: the one made under it, else the newest.
    if (Engine::HasInstance())
        for (auto it = gManagers.rbegin(); it != gManagers.rend(); ++it)
            if ((*it)->engine_ == &Engine::Get()) return *it;
    return gManagers.empty() ? nullptr : gManagers.back();
}

// Finds the game running in a scene. scene_ is null outside a game, so a manager that is idle does
// not match.
NetworkManager* NetworkManager::ForScene(const Scene& scene) {
    for (auto* m : gManagers)
        if (m->scene_ == &scene) return m;
    return nullptr;
}

// ---- logging by level ----

namespace {
// The comparison is numeric, so it holds only while NetworkLogLevel's values rise from the most
// talkative level to the most silent one.
bool logs(NetworkLogLevel have, NetworkLogLevel need) {
    return static_cast<int>(have) <= static_cast<int>(need);
}
}  // namespace

// These macros read the member LogLevel, so they work only inside the manager's methods. They
// expand to a bare if: put braces around one that stands before an else, or the else will attach
// to the macro's own if.
#define NET_DEV(...) \
    if (logs(LogLevel, NetworkLogLevel::Developer)) Log::Infof(__VA_ARGS__)
#define NET_INFO(...) \
    if (logs(LogLevel, NetworkLogLevel::Normal)) Log::Infof(__VA_ARGS__)
#define NET_WARN(...) \
    if (logs(LogLevel, NetworkLogLevel::Normal)) Log::Warningf(__VA_ARGS__)
#define NET_ERROR(...) \
    if (logs(LogLevel, NetworkLogLevel::Error)) Log::Errorf(__VA_ARGS__)

// ---- starting and ending ----

bool NetworkManager::StartServer(Scene* scene) {
    if (IsListening()) {
        NET_ERROR("A network game is already running ({})", IsHost() ? "host" : "server");
        return false;
    }
    if (!scene && !Engine::HasInstance()) {
        NET_ERROR("Cannot start a network game without a scene");
        return false;
    }
    // From here on a failure has to call enetDown before it returns, or the count stays too high
    // and ENet is not shut down at the end.
    if (!enetUp()) return false;
    ENetAddress addr{};
    addr.host = ENET_HOST_ANY;
    if (!config.address.empty() && enet_address_set_host(&addr, config.address.c_str()) != 0) {
        NET_ERROR("Cannot listen on {}: not a known address", config.address);
        enetDown();
        return false;
    }
    addr.port = config.port;
    impl_->host = enet_host_create(&addr, static_cast<std::size_t>(std::max(config.maxClients, 1)),
                                   kChannels, 0, 0);
    if (!impl_->host) {
        NET_ERROR("Cannot listen on port {}: it may be in use by another program", config.port);
        enetDown();
        return false;
    }
    // ENet refuses far larger packets itself; ours are checked against the configured bound.
    impl_->host->maximumPacketSize = std::max<std::size_t>(config.maxMessageBytes * 4, 4096);
    // The role and the scene must be set before the scene's objects are spawned, because
    // SpawnObject refuses to work on a peer that is not a server and for an object outside scene_.
    role_ = NetworkRole::Server;
    localClientId_ = kServerClientId;
    bind(scene ? *scene : Engine::Get().scene());
    NET_INFO("[Server] Listening on port {}", boundPort());
    spawnSceneObjects();
    if (OnServerStarted) OnServerStarted();
    return true;
}

// Starts as a plain server and then adds a local client. OnServerStarted and the spawn hooks of
// the scene's objects therefore run while the role is still Server; the host's player is spawned
// after the change to Host.
bool NetworkManager::StartHost(Scene* scene) {
    if (!StartServer(scene)) return false;
    role_ = NetworkRole::Host;
    // The host's own client: id 0, in the table with its player object.
    clients_[kServerClientId] = {kServerClientId, nullptr};
    spawnPlayerFor(kServerClientId);
    NET_INFO("[Server] Hosting; the host's own client is client {}", kServerClientId);
    if (OnClientConnected) OnClientConnected(kServerClientId);
    return true;
}

// Opens the connection and returns at once: true means that the attempt has begun, not that the
// server has answered. The outcome comes through Poll, as a Welcome, a refusal or a timeout.
bool NetworkManager::StartClient(Scene* scene) {
    if (IsListening()) {
        NET_ERROR("A network game is already running ({})", IsHost() ? "host" : "server");
        return false;
    }
    if (!scene && !Engine::HasInstance()) {
        NET_ERROR("Cannot join a network game without a scene");
        return false;
    }
    if (!enetUp()) return false;
    ENetAddress addr{};
    if (enet_address_set_host(&addr, config.address.c_str()) != 0) {
        NET_ERROR("Cannot join {}: not a known address", config.address);
        enetDown();
        return false;
    }
    addr.port = config.port;
    // With no address the host does not listen for others, and its single peer slot is for the
    // server.
    impl_->host = enet_host_create(nullptr, 1, kChannels, 0, 0);
    if (!impl_->host) {
        NET_ERROR("Cannot open a network connection");
        enetDown();
        return false;
    }
    impl_->host->maximumPacketSize = std::max<std::size_t>(config.maxMessageBytes * 4, 4096);
    // The last argument travels with ENet's connect request, but onConnect on the server does not
    // read it; the version that is checked is the one in the Hello message.
    impl_->server = enet_host_connect(impl_->host, &addr, kChannels, kProtocolVersion);
    if (!impl_->server) {
        NET_ERROR("Cannot connect to {}:{}", config.address, config.port);
        enet_host_destroy(impl_->host);
        impl_->host = nullptr;
        enetDown();
        return false;
    }
    // The timeout is at least 100 ms. Passing 0 as the limit selects ENet's default, and equal
    // minimum and maximum make this one time decide when an unanswering server counts as lost.
    const auto timeout = static_cast<enet_uint32>(std::max(config.timeoutMs, 100));
    enet_peer_timeout(impl_->server, 0, timeout, timeout);
    role_ = NetworkRole::Client;
    localClientId_ = kServerClientId;
    impl_->welcomed = false;
    impl_->byeReceived = false;
    impl_->connectStartMs = nowMs();
    disconnectReason_ = DisconnectReason::None;
    bind(scene ? *scene : Engine::Get().scene());
    // The scene's own networked objects are only listed here. They wait unspawned until a Spawn
    // message names them by path.
    collectSceneObjects();
    NET_INFO("Connecting to {}:{}", config.address, config.port);
    return true;
}

void NetworkManager::bind(Scene& scene) {
    scene_ = &scene;
    if (Engine::HasInstance() && &Engine::Get().scene() == &scene) engine_ = &Engine::Get();
    auto& link = scene.GetOrAddSystem<NetworkSceneLink>(this);
    // GetOrAddSystem may return a link left by an earlier game, for which the constructor argument
    // has no effect, so the manager is set here in both cases.
    link.manager = this;
    impl_->link = &link;
}

// Ends the game on this peer and does nothing when none is running. The transport is closed first
// and the objects are released afterwards, so despawn hooks can no longer reach another peer.
void NetworkManager::Shutdown() {
    if (!IsListening()) return;
    const bool wasServer = IsServer();
    if (impl_->host) {
        if (wasServer) {
            FastBufferWriter w;
            netmsg::Write(w, netmsg::Bye{});
            for (auto& [peer, info] : impl_->peers) {
                // The Bye lets clients report that the server closed the game instead of a lost
                // connection. The disconnect has to be the "later" kind, which lets queued packets
                // out first.
                sendTo(peer, w, true);
                enet_peer_disconnect_later(peer, 0);
            }
        } else if (impl_->server) {
            enet_peer_disconnect(impl_->server, 0);
        }
        // Destroying the host discards whatever is still queued, so the farewell packets are
        // pushed out before it.
        enet_host_flush(impl_->host);
        enet_host_destroy(impl_->host);
        impl_->host = nullptr;
        enetDown();
    }
    impl_->server = nullptr;
    impl_->peers.clear();
    impl_->peerOf.clear();
    impl_->localCalls.clear();
    // A reason set earlier, such as Refused or TimedOut, is kept; Shutdown is recorded only when
    // the client left by its own choice.
    if (!wasServer && disconnectReason_ == DisconnectReason::None)
        disconnectReason_ = DisconnectReason::Shutdown;
    endGame(wasServer);
    NET_INFO("{}The network game has ended", wasServer ? "[Server] " : "");
}

// Takes every object out of the game. A server keeps its objects (unspawned); a client's
// copies of the server's objects go, its in-scene objects stay.
void NetworkManager::endGame(bool wasServer) {
    // The table is emptied and the role dropped before the hooks run, so the loop works on a copy
    // and a hook finds a manager that is no longer a server.
    auto objects = spawned_;
    spawned_.clear();
    role_ = NetworkRole::None;
    for (auto& [id, no] : objects) {
        if (!no->alive()) continue;
        for (auto* b : BehavioursOf(*no)) b->OnNetworkDespawn();
        // Player objects are destroyed on a server too, since they exist only for the clients of
        // this game. On a client the in-scene objects stay and can be spawned again by a later
        // game.
        const bool copy = (!wasServer && !no->inScene_) || no->playerObject_;
        no->spawned_ = false;
        no->manager_ = nullptr;
        no->networkId_ = 0;
        if (copy && scene_ && !scene_->tearingDown()) scene_->Destroy(no->gameObject());
    }
    clients_.clear();
    impl_->lastSent.clear();
    impl_->moving.clear();
    impl_->follow.clear();
    impl_->inScene.clear();
    impl_->welcomed = false;
    localClientId_ = kServerClientId;
    // Detaches the link, which outlives the game, so later frames of the scene no longer call this
    // manager.
    if (impl_->link) impl_->link->manager = nullptr;
    impl_->link = nullptr;
    scene_ = nullptr;
}

void NetworkManager::SceneClosing() {
    // The scene's objects are going; nothing of them may be touched any more.
    impl_->link = nullptr;
    // Emptying the tables before Shutdown is what keeps endGame from running hooks on objects that
    // are being torn down. The link is cleared above for the same reason: endGame would otherwise
    // write to it.
    spawned_.clear();
    impl_->inScene.clear();
    for (auto& [id, c] : clients_) c.playerObject = nullptr;
    if (IsListening()) {
        NET_INFO("{}The network game ends with its scene", IsServer() ? "[Server] " : "");
        scene_ = nullptr;
        Shutdown();
    }
    scene_ = nullptr;
}

bool NetworkManager::IsConnectedClient() const {
    return IsHost() || (role_ == NetworkRole::Client && impl_->welcomed);
}

// With config.port 0 the system picks a free port, and ENet's host address holds the one taken. A
// client gets the configured port back.
std::uint16_t NetworkManager::boundPort() const {
    return impl_->host && IsServer() ? impl_->host->address.port : config.port;
}

std::vector<ClientId> NetworkManager::ConnectedClientsIds() const {
    std::vector<ClientId> ids;
    for (auto& [id, c] : clients_) ids.push_back(id);
    return ids;
}

NetworkObject* NetworkManager::PlayerObjectOf(ClientId id) const {
    auto it = clients_.find(id);
    return it == clients_.end() ? nullptr : it->second.playerObject;
}

NetworkObject* NetworkManager::SpawnedObject(std::uint64_t id) const {
    auto it = spawned_.find(id);
    return it == spawned_.end() ? nullptr : it->second;
}

// ---- sending ----

bool NetworkManager::sendTo(void* peerPtr, const FastBufferWriter& w, bool reliable) {
    auto* peer = static_cast<ENetPeer*>(peerPtr);
    if (!peer || w.size() == 0) return false;
    // The message has to fit both the configured bound and the protocol's fixed one; with a
    // configured 100000 the fixed 65536 still applies.
    if (w.size() > config.maxMessageBytes || w.size() > netmsg::kMaxMessageBytes) {
        NET_ERROR("A network message of {} bytes is larger than allowed ({}); it was not sent",
                  w.size(), std::min(config.maxMessageBytes, netmsg::kMaxMessageBytes));
        return false;
    }
    ENetPacket* p =
        enet_packet_create(w.bytes().data(), w.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!p) return false;
    // Once ENet accepts a packet it owns and frees it. When the send fails the packet is still
    // ours and must be destroyed here.
    if (enet_peer_send(peer, reliable ? kReliableChannel : kBodyChannel, p) != 0) {
        enet_packet_destroy(p);
        return false;
    }
    stats_.bytesSent += w.size();
    ++stats_.messagesSent;
    return true;
}

void NetworkManager::sendToClients(const FastBufferWriter& w, bool reliable, ClientId except) {
    if (w.size() == 0) return;
    if (w.size() > config.maxMessageBytes || w.size() > netmsg::kMaxMessageBytes) {
        NET_ERROR("A network message of {} bytes is larger than allowed ({}); it was not sent",
                  w.size(), std::min(config.maxMessageBytes, netmsg::kMaxMessageBytes));
        return;
    }
    // One packet for every client: ENet counts its references.
    ENetPacket* p = enet_packet_create(w.bytes().data(), w.size(),
                                       reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!p) return;
    // Peers that have not finished the handshake are passed over: a client drops other messages
    // until its Welcome, and it gets the whole state when it is welcomed.
    for (auto& [peer, info] : impl_->peers)
        if (info.welcomed && info.id != except &&
            enet_peer_send(peer, reliable ? kReliableChannel : kBodyChannel, p) == 0) {
            stats_.bytesSent += w.size();
            ++stats_.messagesSent;
        }
    // A count of 0 means that no peer took the packet, for instance because no client is
    // connected, so ENet will not free it.
    if (p->referenceCount == 0) enet_packet_destroy(p);
}

// ---- spawning ----

void NetworkManager::collectSceneObjects() {
    impl_->inScene.clear();
    if (!scene_) return;
    // An object with template id 0 was not made from a network template and so counts as part of
    // the scene. The order of this list matters to spawnCopy when two objects share a path.
    for (auto* o : scene_->AllObjects())
        if (auto* no = o->GetComponent<NetworkObject>())
            if (!no->spawned_ && no->templateId_ == 0) impl_->inScene.push_back(no);
}

void NetworkManager::spawnSceneObjects() {
    collectSceneObjects();
    // Walks a copy because a spawn hook may change the list; ending the game from one, for
    // example, clears it.
    auto objects = impl_->inScene;
    for (auto* no : objects) {
        // Set before the spawn: it exempts the object from SpawnObject's template check and makes
        // the Spawn message carry a path.
        no->inScene_ = true;
        SpawnObject(*no, kServerClientId, true, false);
    }
}

void NetworkManager::initialise(NetworkObject& no) {
    for (auto* b : BehavioursOf(no)) {
        // An object can be spawned, despawned and spawned again, but its variables and calls are
        // set up once. A copy made by Instantiate starts with the flag unset and gets its own
        // set-up.
        if (b->initialised_) continue;
        b->initialised_ = true;
        b->InitializeVariables();
        b->RegisterRpcs();
    }
}

netmsg::Spawn NetworkManager::spawnMessage(NetworkObject& no) const {
    netmsg::Spawn m;
    m.netId = no.networkId_;
    m.owner = no.owner_;
    m.player = no.playerObject_;
    m.inScene = no.inScene_;
    m.templateId = no.templateId_;
    if (no.inScene_) m.path = PathOf(no.gameObject());
    // The pose is read at the moment of sending, so a client that joins late gets where the object
    // is now and not where it first spawned.
    auto& t = no.gameObject().transform();
    m.pose.position = {t.position().x, t.position().y};
    m.pose.angle = t.angle();
    if (auto* rb = no.GetComponent<Rigidbody2D>()) {
        m.pose.velocity = rb->velocity;
        m.pose.angularVelocity = rb->angularVelocity;
    }
    return m;
}

bool NetworkManager::SpawnObject(NetworkObject& no, ClientId owner, bool destroyWithScene,
                                 bool player) {
    // The checks come before any field is changed, so a refused object is left as it was. On
    // success the order is: identity and table entry, body mode, component set-up, message to the
    // clients, spawn hooks.
    if (!IsServer()) {
        NET_ERROR("Only the server can spawn a NetworkObject");
        return false;
    }
    if (no.spawned_) {
        NET_WARN("NetworkObject is already spawned.");
        return false;
    }
    if (no.gameObject().isTemplate() || !no.alive() || &no.gameObject().scene() != scene_) {
        NET_ERROR("Cannot spawn \"{}\": it is not a live object of the network game's scene",
                  no.gameObject().name);
        return false;
    }
    // Clients create their copy from the template with this id, so an object without one could
    // exist on the server alone. In-scene objects are found by path and need none.
    if (!no.inScene_ && !NetworkTemplates::Of(*scene_).Find(no.templateId_)) {
        NET_ERROR(
            "Cannot spawn \"{}\": it was not made from a registered network template, so the "
            "other peers could not create it",
            no.gameObject().name);
        return false;
    }
    no.manager_ = this;
    no.networkId_ = impl_->nextNetId++;
    no.owner_ = owner;
    no.spawned_ = true;
    no.playerObject_ = player;
    no.destroyWithScene_ = destroyWithScene;
    spawned_[no.networkId_] = &no;
    prepareBody(no);
    // Runs after manager_ and networkId_ are set, so a component may already ask about the network
    // game while it sets up its variables and calls.
    initialise(no);
    FastBufferWriter w;
    netmsg::Write(w, spawnMessage(no));
    // Sent before the hooks below: a reliable call made from OnNetworkSpawn then reaches the
    // clients after the spawn that creates its target.
    sendToClients(w, true);
    NET_DEV("[Server] Spawned network object {} \"{}\" owned by client {}", no.networkId_,
            no.gameObject().name, owner);
    for (auto* b : BehavioursOf(no)) b->OnNetworkSpawn();
    return true;
}

// A body moved by another peer follows that peer's poses: it is not simulated as a free
// body here.
void NetworkManager::prepareBody(NetworkObject& no) {
    auto* rb = no.GetComponent<Rigidbody2D>();
    if (!rb || !no.syncBody) return;
    // A negative value means not recorded yet. The body's own type is noted once, before it may be
    // made kinematic here; read again later, a followed body would look as if it had been
    // kinematic from the start.
    if (no.bodyWasDynamic_ < 0) no.bodyWasDynamic_ = rb->bodyType == RigidbodyType2D::Dynamic;
    // A body that was not dynamic to begin with keeps its type on every peer.
    if (!no.bodyWasDynamic_) return;
    if (!bodyAuthorityHere(no)) {
        if (rb->bodyType != RigidbodyType2D::Kinematic) {
            rb->bodyType = RigidbodyType2D::Kinematic;
            rb->velocity = Vector2{};
            rb->angularVelocity = 0.f;
        }
    } else if (rb->bodyType != RigidbodyType2D::Dynamic) {
        rb->bodyType = RigidbodyType2D::Dynamic;
        // This peer now simulates the body, so a blend still under way from received poses must
        // not go on pulling at it.
        impl_->follow.erase(no.networkId_);
    }
}

bool NetworkManager::bodyAuthorityHere(const NetworkObject& no) const {
    // The owner moves the body only if the object asks for it and belongs to a client. An object
    // with ownerSendsBody and owner 3 is simulated by client 3 and followed elsewhere; given back
    // to the server, it is simulated there.
    const bool ownerMoves = no.ownerSendsBody && no.owner_ != kServerClientId;
    if (IsServer()) return !ownerMoves || (IsHost() && no.owner_ == localClientId_);
    return ownerMoves && no.owner_ == localClientId_;
}

// Gives a client its player object if the scene has a player template; without one the client
// simply has none. The spawn hooks run inside SpawnObject, so PlayerObjectOf does not yet return
// the new object during them.
void NetworkManager::spawnPlayerFor(ClientId id) {
    if (!scene_) return;
    auto* tmpl = NetworkTemplates::Of(*scene_).playerTemplate();
    if (!tmpl) return;
    auto& copy =
        scene_->Instantiate(*tmpl, tmpl->transform().position(), tmpl->transform().angle());
    auto* no = copy.GetComponent<NetworkObject>();
    if (!no || !SpawnObject(*no, id, true, true)) return;
    clients_[id].playerObject = no;
}

void NetworkManager::DespawnObject(NetworkObject& no, bool destroy) {
    if (!IsServer() || !no.spawned_) return;
    const auto id = no.networkId_;
    // Taken out of the table first, so a call that arrives later finds no target. The object's own
    // fields stay set until the hooks have run, so OnNetworkDespawn can still ask for owner and
    // manager.
    spawned_.erase(id);
    forgetBody(id);
    FastBufferWriter w;
    netmsg::Write(w, netmsg::Despawn{id});
    sendToClients(w, true);
    for (auto& [cid, c] : clients_)
        if (c.playerObject == &no) c.playerObject = nullptr;
    for (auto* b : BehavioursOf(no)) b->OnNetworkDespawn();
    no.spawned_ = false;
    no.manager_ = nullptr;
    no.networkId_ = 0;
    NET_DEV("[Server] Despawned network object {} \"{}\"", id, no.gameObject().name);
    // The object is unspawned by now, so ObjectDestroyed returns early for it and no second
    // Despawn goes out.
    if (destroy && scene_ && !no.gameObject().destroyed()) scene_->Destroy(no.gameObject());
}

void NetworkManager::forgetBody(std::uint64_t id) {
    impl_->lastSent.erase(id);
    impl_->moving.erase(id);
    impl_->follow.erase(id);
}

void NetworkManager::ChangeOwnership(NetworkObject& no, ClientId owner) {
    if (!IsServer() || !no.spawned_ || no.owner_ == owner) return;
    no.owner_ = owner;
    // Ownership can move the body's simulation, so the body mode is adjusted here as well as on
    // the clients when the message arrives.
    prepareBody(no);
    FastBufferWriter w;
    netmsg::Write(w, netmsg::Ownership{no.networkId_, owner});
    sendToClients(w, true);
    NET_DEV("[Server] Network object {} is now owned by client {}", no.networkId_, owner);
}

void NetworkManager::ObjectDestroyed(NetworkObject& no) {
    if (!no.spawned_) return;
    const auto id = no.networkId_;
    spawned_.erase(id);
    forgetBody(id);
    for (auto& [cid, c] : clients_)
        if (c.playerObject == &no) c.playerObject = nullptr;
    no.spawned_ = false;
    no.manager_ = nullptr;
    // While the whole scene is torn down no Despawn is sent for single objects; SceneClosing ends
    // the game for everyone.
    if (IsServer() && scene_ && !scene_->tearingDown()) {
        FastBufferWriter w;
        netmsg::Write(w, netmsg::Despawn{id});
        sendToClients(w, true);
        NET_DEV("[Server] Network object {} was destroyed; its copies go too", id);
    }
}

// ---- remote calls ----

bool NetworkManager::callAddress(NetworkBehaviour& from, std::uint64_t& netId,
                                 std::uint16_t& index) {
    // Translates a component into the net id and index that name it on other peers. It fails for
    // an object that is not spawned in this manager's game, and the call is then dropped without a
    // message.
    auto* no = from.networkObject();
    if (!no || !no->spawned_ || no->manager_ != this) return false;
    auto list = BehavioursOf(*no);
    auto it = std::find(list.begin(), list.end(), &from);
    if (it == list.end()) return false;
    netId = no->networkId_;
    index = static_cast<std::uint16_t>(it - list.begin());
    return true;
}

void NetworkManager::SendServerRpc(NetworkBehaviour& from, std::uint32_t id,
                                   const FastBufferWriter& payload, RpcDelivery delivery) {
    if (!IsClient()) return;  // a dedicated server has no server to call
    std::uint64_t netId;
    std::uint16_t index;
    if (!callAddress(from, netId, index)) return;
    // A host has no connection to itself, so the call is queued and runs at its next Poll, with
    // the same delay as an arrival and outside the caller's stack.
    if (IsHost()) {
        impl_->localCalls.push_back({true, netId, index, id, payload.bytes()});
        return;
    }
    // The server drops calls made before the handshake is complete, so they are not sent.
    if (!impl_->welcomed) return;
    FastBufferWriter w;
    netmsg::Write(w, netmsg::Call{netId, index, id, payload.bytes()});
    sendTo(impl_->server, w, delivery == RpcDelivery::Reliable);
}

void NetworkManager::SendClientRpc(NetworkBehaviour& from, std::uint32_t id,
                                   const FastBufferWriter& payload, const ClientRpcParams& params,
                                   RpcDelivery delivery) {
    if (!IsServer()) return;
    std::uint64_t netId;
    std::uint16_t index;
    if (!callAddress(from, netId, index)) return;
    FastBufferWriter w;
    netmsg::Write(w, netmsg::Call{netId, index, id, payload.bytes()});
    const bool reliable = delivery == RpcDelivery::Reliable;
    // Without a target list everyone is meant; a list that is present but empty means no one.
    auto wanted = [&](ClientId c) {
        if (!params.Send.TargetClientIds) return true;
        const auto& t = *params.Send.TargetClientIds;
        return std::find(t.begin(), t.end(), c) != t.end();
    };
    for (auto& [peer, info] : impl_->peers)
        if (info.welcomed && wanted(info.id)) sendTo(peer, w, reliable);
    if (IsHost() && wanted(localClientId_))
        impl_->localCalls.push_back({false, netId, index, id, payload.bytes()});
}

void NetworkManager::deliverCall(std::uint64_t netId, std::uint16_t index, std::uint32_t rpcId,
                                 std::span<const std::uint8_t> payload, ClientId sender,
                                 void* fromPeer) {
    auto* no = SpawnedObject(netId);
    if (!no || !no->alive()) {
        // The object may have just gone on this peer; not the sender's fault.
        NET_DEV("A call {} for network object {} arrived after the object had gone", rpcId, netId);
        return;
    }
    auto list = BehavioursOf(*no);
    // The index comes from another peer, so it is checked against the list before it is used, and
    // the call id must be registered on that very component.
    if (index >= list.size() || !list[index]->HasRpc(rpcId)) {
        drop(fromPeer, "a call to an unknown component or call id " + std::to_string(rpcId));
        return;
    }
    auto* b = list[index];
    const auto* entry = b->findRpc(rpcId);
    FastBufferReader reader(payload);
    RpcReceiveParams params;
    params.SenderClientId = sender;
    // An exception from game code is logged and goes no further, so one failing handler does not
    // stop the rest of the Poll.
    try {
        auto handler = entry->handler;  // the handler may register calls anew
        handler(reader, params);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
    if (!reader.ok()) NET_DEV("The payload of call {} ({}) was too short", entry->name, rpcId);
}

void NetworkManager::deliverLocalCalls() {
    // The role is tested again after each call because a handler may end the game. A call that a
    // handler makes joins the end of the queue and still runs in this pass.
    while (!impl_->localCalls.empty() && IsHost()) {
        // Moved out and popped before delivery: the handler may add to the queue or, by ending the
        // game, clear it while the payload is in use.
        auto c = std::move(impl_->localCalls.front());
        impl_->localCalls.pop_front();
        // A call to the server carries the host's own client as sender; one to the host's client
        // comes from the server.
        deliverCall(c.netId, c.component, c.rpcId, c.payload, c.toServer ? localClientId_ : 0,
                    nullptr);
    }
}

// ---- receiving ----

void NetworkManager::drop(void* peerPtr, const std::string& why) {
    ++stats_.messagesDropped;
    std::uint64_t n;
    ClientId from = kServerClientId;
    // A server counts drops per connection. A client, and a host's calls to itself, which have no
    // peer, use the one shared counter.
    if (peerPtr && IsServer()) {
        auto it = impl_->peers.find(static_cast<ENetPeer*>(peerPtr));
        if (it == impl_->peers.end()) return;
        n = ++it->second.drops;
        from = it->second.id;
    } else {
        n = ++impl_->serverDrops;
    }
    // Limits the log when a peer keeps sending bad messages: drops 1 to 10 are written, then the
    // 1000th, the 2000th and so on.
    if (n <= kLoggedDrops || n % 1000 == 0) {
        if (IsServer()) {
            NET_WARN("[Server] Dropped a network message from client {}: {} ({} dropped so far)",
                     from, why, n);
        } else {
            NET_WARN("Dropped a network message from the server: {} ({} dropped so far)", why, n);
        }
    }
}

namespace {
// Adds the time since it was made to a total and a last-call figure.
struct Stopwatch {
    // Writes its figures from the destructor, so Poll and Flush are measured on their early
    // returns too. The time of handlers called in between is included.
    double& total;
    double& last;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    ~Stopwatch() {
        last = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                   .count();
        total += last;
    }
};
}  // namespace

void NetworkManager::Poll() {
    Stopwatch watch{stats_.pollMs, stats_.lastPollMs};
    if (!impl_->host) {
        deliverLocalCalls();
        return;
    }
    ENetEvent ev;
    // The host may be destroyed by what an event does (a refused client shuts down).
    while (impl_->host && enet_host_service(impl_->host, &ev, 0) > 0) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT:
                onConnect(ev.peer);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                onDisconnect(ev.peer);
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                // The bytes are copied and the packet freed before handling, because handling may
                // destroy the host. The copy has to live until onReceive returns, since a parsed
                // Call points into it.
                std::vector<std::uint8_t> data(ev.packet->data,
                                               ev.packet->data + ev.packet->dataLength);
                enet_packet_destroy(ev.packet);
                onReceive(ev.peer, data);
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    // Covers a server that does not answer at all as well as one that accepts the connection but
    // sends no Welcome. The reason is set before Shutdown, which would otherwise record its own.
    if (role_ == NetworkRole::Client && !impl_->welcomed &&
        nowMs() - impl_->connectStartMs > static_cast<std::uint64_t>(config.connectTimeoutMs)) {
        NET_ERROR("Could not join {}:{}: the server did not answer", config.address, config.port);
        disconnectReason_ = DisconnectReason::TimedOut;
        Shutdown();
    }
    deliverLocalCalls();
    // Runs after the events, so a pose received in this Poll already moves its copy in the same
    // frame.
    followBodies(Time::unscaledDeltaTime);
}

void NetworkManager::onConnect(void* peerPtr) {
    auto* peer = static_cast<ENetPeer*>(peerPtr);
    if (IsServer()) {
        const auto timeout = static_cast<enet_uint32>(std::max(config.timeoutMs, 100));
        enet_peer_timeout(peer, 0, timeout, timeout);
        Impl::PeerInfo info;
        info.windowStartMs = nowMs();
        // The connection is known from here on but is not yet a client: it has no id, and until
        // its Hello is accepted other messages from it are dropped.
        impl_->peers[peer] = info;
        NET_DEV("[Server] A peer connected; waiting for its handshake");
    } else {
        FastBufferWriter w;
        netmsg::Write(w, netmsg::Hello{netmsg::kMagic, kProtocolVersion});
        sendTo(peer, w, true);
    }
}

void NetworkManager::onDisconnect(void* peerPtr) {
    auto* peer = static_cast<ENetPeer*>(peerPtr);
    if (IsServer()) {
        auto it = impl_->peers.find(peer);
        if (it == impl_->peers.end()) return;
        // A copy, because the entry is erased before removeClient runs. That order keeps the
        // messages removeClient sends from going to the peer that has left.
        const auto info = it->second;
        impl_->peers.erase(it);
        if (info.welcomed) removeClient(info.id, "disconnected");
        return;
    }
    // Client side: the server is gone.
    if (disconnectReason_ == DisconnectReason::None)
        disconnectReason_ = impl_->byeReceived ? DisconnectReason::ServerClosed
                            : impl_->welcomed  ? DisconnectReason::TimedOut
                                               : DisconnectReason::TimedOut;
    // Both values are read before Shutdown, which resets them. The callback comes last and so
    // finds the game already ended; a client that was not welcomed gets none.
    const ClientId me = localClientId_;
    const bool wasWelcomed = impl_->welcomed;
    switch (disconnectReason_) {
        case DisconnectReason::ServerClosed:
            NET_INFO("The server ended the network game");
            break;
        case DisconnectReason::Refused:
            break;
        default:
            NET_ERROR("The connection to the server at {}:{} was lost (timed out)", config.address,
                      config.port);
    }
    impl_->server = nullptr;  // gone: Shutdown must not disconnect it again
    Shutdown();
    if (wasWelcomed && OnClientDisconnected) OnClientDisconnected(me);
}

void NetworkManager::removeClient(ClientId id, const char* how) {
    impl_->peerOf.erase(id);
    auto it = clients_.find(id);
    // The player pointer is taken before the table entry goes. Callers have already removed the
    // connection from peers, so the despawn, ownership and ClientLeft messages reach only the
    // clients that remain.
    NetworkObject* player = it != clients_.end() ? it->second.playerObject : nullptr;
    if (it != clients_.end()) clients_.erase(it);
    NET_INFO("[Server] Client {} {}", id, how);
    // Its player object goes; what else it owned returns to the server.
    if (player && player->alive() && player->spawned_) DespawnObject(*player, true);
    // ChangeOwnership leaves spawned_ itself unchanged, so it can be called while iterating. It
    // also hands the simulation of a body the client was moving back to the server.
    for (auto& [nid, no] : spawned_)
        if (no->owner_ == id) ChangeOwnership(*no, kServerClientId);
    FastBufferWriter w;
    netmsg::Write(w, netmsg::ClientLeft{id});
    sendToClients(w, true);
    if (OnClientDisconnected) OnClientDisconnected(id);
}

void NetworkManager::DisconnectClient(ClientId id) {
    if (!IsServer()) return;
    auto it = impl_->peerOf.find(id);
    if (it == impl_->peerOf.end()) return;
    ENetPeer* peer = it->second;
    enet_peer_disconnect_now(peer, 0);  // no event follows: clean up here
    impl_->peers.erase(peer);
    removeClient(id, "was disconnected by the server");
}

void NetworkManager::onReceive(void* peerPtr, const std::vector<std::uint8_t>& data) {
    auto* peer = static_cast<ENetPeer*>(peerPtr);
    stats_.bytesReceived += data.size();
    ++stats_.messagesReceived;
    if (IsServer()) {
        auto it = impl_->peers.find(peer);
        if (it == impl_->peers.end()) return;
        auto& info = it->second;
        // Flood guard: more messages in one second than any honest peer sends.
        const auto now = nowMs();
        // Counts in windows of one second, a new one beginning with the first message after the
        // old one has run out. With a limit of 200 the 201st message in a window ends the
        // connection. Oversized and malformed messages count too, because this comes before those
        // checks.
        if (now - info.windowStartMs >= 1000) {
            info.windowStartMs = now;
            info.messagesInWindow = 0;
        }
        if (++info.messagesInWindow > config.floodMessagesPerSecond) {
            NET_WARN("[Server] Client {} sent more than {} messages in a second; disconnected",
                     info.id, config.floodMessagesPerSecond);
            // Both values are copied because info refers to the entry that is erased two lines
            // below.
            const bool welcomed = info.welcomed;
            const ClientId id = info.id;
            enet_peer_disconnect_now(peer, 0);
            impl_->peers.erase(it);
            if (welcomed) removeClient(id, "was disconnected for flooding");
            return;
        }
    }
    if (data.size() > config.maxMessageBytes) {
        drop(peer, "oversized (" + std::to_string(data.size()) + " bytes)");
        return;
    }
    netmsg::Message msg;
    std::string why;
    if (!netmsg::Parse(data, msg, why)) {
        drop(peer, why);
        return;
    }
    if (IsServer())
        onServerMessage(peer, msg);
    else
        onClientMessage(msg);
}

void NetworkManager::onServerMessage(void* peerPtr, netmsg::Message& msg) {
    auto* peer = static_cast<ENetPeer*>(peerPtr);
    auto& info = impl_->peers[peer];
    if (auto* hello = std::get_if<netmsg::Hello>(&msg)) {
        if (info.welcomed) {
            drop(peer, "a second handshake");
            return;
        }
        // Peers must speak exactly the same protocol version; there is no negotiation.
        if (hello->magic != netmsg::kMagic || hello->version != kProtocolVersion) {
            NET_WARN(
                "[Server] Refused a peer with protocol version {}; this server speaks version {}",
                hello->version, kProtocolVersion);
            FastBufferWriter w;
            netmsg::Write(w, netmsg::Refuse{kProtocolVersion});
            sendTo(peer, w, true);
            // The delayed form lets the queued Refuse reach the peer before the connection closes,
            // so the client can tell the player why.
            enet_peer_disconnect_later(peer, 0);
            return;
        }
        welcome(peer);
        return;
    }
    if (!info.welcomed) {
        drop(peer, std::string("a message before the handshake (") + KindNameOf(msg) + ")");
        return;
    }
    if (auto* call = std::get_if<netmsg::Call>(&msg)) {
        // The sender is the connection's client, whatever the payload says.
        deliverCall(call->netId, call->component, call->rpcId, call->payload, info.id, peer);
        return;
    }
    if (auto* states = std::get_if<netmsg::BodyStates>(&msg)) {
        for (const auto& s : states->states) {
            // Each state is checked by itself, so one for a foreign object is dropped while the
            // others in the message still apply. This can happen without ill intent when the owner
            // has just changed and the client has not heard of it.
            auto* no = SpawnedObject(s.netId);
            // Only the owner of an object whose owner moves it may send its pose.
            if (!no || !no->ownerSendsBody || no->owner_ != info.id) {
                drop(peer, "a body state for an object the client does not move");
                continue;
            }
            // The server's copy follows these poses like a client's would, and sendBodies passes
            // the resulting pose on to the clients.
            followState(*no, s, states->tick);
        }
        return;
    }
    drop(peer, std::string("a ") + KindNameOf(msg) + " message, which only the server sends");
}

const char* NetworkManager::KindNameOf(const netmsg::Message& msg) {
    // Indexed by the variant's position, so the names must stay in the order of the alternatives
    // of netmsg::Message; a new kind needs its name at the matching place.
    static const char* names[] = {"Hello",      "Welcome",      "Refuse",    "Bye",
                                  "Spawn",      "Despawn",      "Ownership", "Call",
                                  "BodyStates", "ClientJoined", "ClientLeft"};
    return names[msg.index()];
}

void NetworkManager::welcome(void* peerPtr) {
    auto* peer = static_cast<ENetPeer*>(peerPtr);
    auto& info = impl_->peers[peer];
    const ClientId id = impl_->nextClientId++;
    info.id = id;
    // Set before anything is spawned for the client, so that sendToClients includes it when its
    // own player object is created below.
    info.welcomed = true;
    impl_->peerOf[id] = peer;
    FastBufferWriter w;
    netmsg::Write(w, netmsg::Welcome{id});
    // Must be the first message, because a client drops what comes before its Welcome, apart from
    // a Refuse.
    sendTo(peer, w, true);
    // What it joins: the table so far, then every object spawned before it came.
    for (auto& [cid, c] : clients_) {
        FastBufferWriter t;
        // These entries arrive before the objects they name. The client stores an empty player for
        // now, and spawnCopy fills it in when the object comes.
        netmsg::Write(t,
                      netmsg::ClientJoined{cid, c.playerObject ? c.playerObject->networkId_ : 0});
        sendTo(peer, t, true);
    }
    for (auto& [nid, no] : spawned_) {
        FastBufferWriter s;
        netmsg::Write(s, spawnMessage(*no));
        sendTo(peer, s, true);
    }
    // Entered after the two loops, so the newcomer gets its own entry and player object once,
    // through the broadcasts below, and not a second time from the replay.
    clients_[id] = {id, nullptr};
    spawnPlayerFor(id);
    FastBufferWriter j;
    auto* player = clients_[id].playerObject;
    netmsg::Write(j, netmsg::ClientJoined{id, player ? player->networkId_ : 0});
    // Sent after the player's Spawn on the same ordered channel, so clients can look up the player
    // object when this entry arrives.
    sendToClients(j, true);
    NET_INFO("[Server] Client {} connected", id);
    if (OnClientConnected) OnClientConnected(id);
}

void NetworkManager::onClientMessage(netmsg::Message& msg) {
    if (auto* r = std::get_if<netmsg::Refuse>(&msg)) {
        NET_ERROR(
            "The server refused to let this game join: it speaks protocol version {}, this game "
            "speaks version {}",
            r->serverVersion, kProtocolVersion);
        // Kept by onDisconnect, which then neither logs a lost connection nor replaces the reason.
        disconnectReason_ = DisconnectReason::Refused;
        return;  // the disconnect follows
    }
    if (auto* w = std::get_if<netmsg::Welcome>(&msg)) {
        if (impl_->welcomed) {
            drop(nullptr, "a second welcome");
            return;
        }
        impl_->welcomed = true;
        localClientId_ = w->clientId;
        NET_INFO("Joined the network game at {}:{} as client {}", config.address, config.port,
                 w->clientId);
        if (OnClientConnected) OnClientConnected(w->clientId);
        return;
    }
    if (!impl_->welcomed) {
        drop(nullptr, std::string("a ") + KindNameOf(msg) + " message before the welcome");
        return;
    }
    if (std::holds_alternative<netmsg::Bye>(msg)) {
        // Only noted here. The game ends when the disconnect arrives, and onDisconnect then
        // reports ServerClosed.
        impl_->byeReceived = true;
        return;
    }
    if (auto* s = std::get_if<netmsg::Spawn>(&msg)) {
        spawnCopy(*s);
        return;
    }
    if (auto* d = std::get_if<netmsg::Despawn>(&msg)) {
        auto* no = SpawnedObject(d->netId);
        if (!no) {
            drop(nullptr, "a despawn of an unknown object " + std::to_string(d->netId));
            return;
        }
        // Follows the order of the server's DespawnObject: table and pose data first, then the
        // hooks while the object still knows its manager, then its fields. In-scene objects are
        // destroyed here as well.
        spawned_.erase(d->netId);
        forgetBody(d->netId);
        for (auto& [cid, c] : clients_)
            if (c.playerObject == no) c.playerObject = nullptr;
        for (auto* b : BehavioursOf(*no)) b->OnNetworkDespawn();
        no->spawned_ = false;
        no->manager_ = nullptr;
        no->networkId_ = 0;
        NET_DEV("Network object {} \"{}\" was despawned", d->netId, no->gameObject().name);
        if (scene_ && !no->gameObject().destroyed()) scene_->Destroy(no->gameObject());
        return;
    }
    if (auto* o = std::get_if<netmsg::Ownership>(&msg)) {
        auto* no = SpawnedObject(o->netId);
        if (!no) {
            drop(nullptr, "an owner for an unknown object " + std::to_string(o->netId));
            return;
        }
        no->owner_ = o->owner;
        // The new owner may be this client, which then starts to simulate the body, or another, in
        // which case the body becomes a follower.
        prepareBody(*no);
        return;
    }
    if (auto* c = std::get_if<netmsg::Call>(&msg)) {
        deliverCall(c->netId, c->component, c->rpcId, c->payload, kServerClientId, nullptr);
        return;
    }
    if (auto* states = std::get_if<netmsg::BodyStates>(&msg)) {
        for (const auto& s : states->states) {
            auto* no = SpawnedObject(s.netId);
            if (!no) continue;                     // despawned meanwhile
            if (bodyAuthorityHere(*no)) continue;  // our own avatar: we move it
            followState(*no, s, states->tick);
        }
        return;
    }
    if (auto* j = std::get_if<netmsg::ClientJoined>(&msg)) {
        // The lookup gives null when the player object has not been spawned here yet; spawnCopy
        // completes the entry later.
        clients_[j->clientId] = {j->clientId,
                                 j->playerNetId ? SpawnedObject(j->playerNetId) : nullptr};
        return;
    }
    if (auto* l = std::get_if<netmsg::ClientLeft>(&msg)) {
        clients_.erase(l->clientId);
        return;
    }
    drop(nullptr, std::string("a ") + KindNameOf(msg) + " message, which only clients send");
}

void NetworkManager::spawnCopy(const netmsg::Spawn& s) {
    if (!scene_) return;
    // Net ids are unique within a game, so a repeated one would overwrite the table entry and
    // leave the first object without an owner in it.
    if (SpawnedObject(s.netId)) {
        drop(nullptr, "a second spawn of object " + std::to_string(s.netId));
        return;
    }
    NetworkObject* no = nullptr;
    if (s.inScene) {
        // Objects already spawned are passed over, so when two share a path the first Spawn takes
        // the first in the list and the next Spawn takes the second.
        for (auto* cand : impl_->inScene)
            if (cand->alive() && !cand->spawned_ && PathOf(cand->gameObject()) == s.path) {
                no = cand;
                break;
            }
        if (!no) {
            NET_ERROR("The server spawned \"{}\", which this scene does not have", s.path);
            return;
        }
        no->inScene_ = true;
        if (!no->gameObject().activeSelf()) no->gameObject().SetActive(true);
        // Poses travel in two dimensions, so the depth is taken from this scene's object, or from
        // the template for a copy.
        no->gameObject().transform().SetPosition(
            {s.pose.position.x, s.pose.position.y, no->gameObject().transform().position().z});
    } else {
        auto* tmpl = NetworkTemplates::Of(*scene_).Find(s.templateId);
        if (!tmpl) {
            NET_ERROR(
                "The server spawned an object of network template {}, which this scene "
                "has not registered",
                s.templateId);
            return;
        }
        auto& copy = scene_->Instantiate(
            *tmpl, {s.pose.position.x, s.pose.position.y, tmpl->transform().position().z},
            s.pose.angle);
        no = copy.GetComponent<NetworkObject>();
        if (!no) return;
    }
    no->manager_ = this;
    no->networkId_ = s.netId;
    no->owner_ = s.owner;
    no->spawned_ = true;
    no->playerObject_ = s.player;
    spawned_[s.netId] = no;
    prepareBody(*no);
    // Starting velocity matters only where the body is simulated. On other peers prepareBody has
    // set it to rest and received poses move it.
    if (auto* rb = no->GetComponent<Rigidbody2D>(); rb && bodyAuthorityHere(*no)) {
        rb->velocity = s.pose.velocity;
        rb->angularVelocity = s.pose.angularVelocity;
    }
    // A client that joins late learns of the player objects after their table entries.
    for (auto& [cid, c] : clients_)
        if (!c.playerObject && s.player && s.owner == cid) c.playerObject = no;
    // Calls are registered before the hooks run and before the next message is handled, so a call
    // that follows the spawn finds its handler.
    initialise(*no);
    NET_DEV("Network object {} \"{}\" spawned, owned by client {}", s.netId, no->gameObject().name,
            s.owner);
    for (auto* b : BehavioursOf(*no)) b->OnNetworkSpawn();
}

// ---- body synchronisation ----

void NetworkManager::followState(NetworkObject& no, const netmsg::BodyState& s,
                                 std::uint32_t tick) {
    auto& f = impl_->follow[s.netId];
    // The signed difference orders ticks across the wrap: after 4294967295, tick 2 gives 3 and is
    // accepted, while tick 10 after 12 gives -2 and is ignored. It is needed because moving and
    // settled states travel on different channels and can overtake one another.
    if (f.tick != 0 && static_cast<std::int32_t>(tick - f.tick) < 0) return;  // an old state
    f.tick = tick;
    auto& t = no.gameObject().transform();
    // The blend starts from what is shown now and not from the previous target, so a state that
    // arrives in the middle of a blend causes no jump.
    f.from.position = {t.position().x, t.position().y};
    f.from.angle = t.angle();
    f.to = netmsg::Dequantise(s);
    f.t = 0;
    // One send interval, so the copy arrives about when the next state is due; at a rate of 20
    // that is 0.05 seconds. The rate is this peer's own setting and counts as at least 1.
    f.duration = 1.f / std::max(config.bodySendRate, 1.f);
    ++stats_.bodyStatesApplied;
}

void NetworkManager::followBodies(float dt) {
    if (!scene_) return;
    for (auto it = impl_->follow.begin(); it != impl_->follow.end(); ++it) {
        auto& f = it->second;
        if (f.t >= 1) continue;
        auto* no = SpawnedObject(it->first);
        if (!no || !no->alive()) continue;
        f.t = std::min(1.f, f.t + dt / f.duration);
        const Vector2 p = f.from.position + (f.to.position - f.from.position) * f.t;
        float d = f.to.angle - f.from.angle;
        // From 350 to 10 degrees the plain difference is -340; the remainder turns it into 20, and
        // the copy turns 20 degrees forward instead of almost a full circle back.
        d = std::remainder(d, 360.f);  // the short way round
        auto& t = no->gameObject().transform();
        t.SetPosition({p.x, p.y, t.position().z});
        t.SetEulerAngles({0, 0, f.from.angle + d * f.t});
    }
}

void NetworkManager::Flush(float dt) {
    if (!impl_->host) return;
    Stopwatch watch{stats_.flushMs, stats_.lastFlushMs};
    impl_->sendAccumulator += dt;
    const float interval = 1.f / std::max(config.bodySendRate, 1.f);
    if (impl_->sendAccumulator + 1e-6f >= interval) {
        // One send per frame at most, keeping the part of an interval left over. At a rate of 20 a
        // frame of 0.12 seconds sends once and carries 0.02 over, so a slow frame does not cause a
        // burst.
        impl_->sendAccumulator = std::fmod(impl_->sendAccumulator, interval);
        ++impl_->tick;
        sendBodies();
    }
    // Done in every frame, also between body sends, so calls and spawns queued during the frame
    // leave now and do not wait for the next Poll.
    enet_host_flush(impl_->host);
}

void NetworkManager::sendBodies() {
    const bool server = IsServer();
    if (!server && !impl_->welcomed) return;
    if (server && impl_->peers.empty()) return;
    // Two batches with the same tick: poses of moving bodies go unreliably, as the next one
    // replaces a lost one, and final poses go reliably.
    netmsg::BodyStates moving{impl_->tick, {}};
    netmsg::BodyStates settled{impl_->tick, {}};
    std::uint64_t bytes = 0;
    auto flush = [&](netmsg::BodyStates& m, bool reliable) {
        if (m.states.empty()) return;
        FastBufferWriter w;
        netmsg::Write(w, m);
        bytes += w.size();
        if (server) {
            // An owner-moved object's states go to everyone but its owner.
            sendToClients(w, reliable);
        } else {
            sendTo(impl_->server, w, reliable);
        }
        // Emptied for reuse within the tick. With 130 moving bodies the batch goes out as 60, 60
        // and then 10 in the last flush.
        m.states.clear();
    };
    for (auto& [id, no] : spawned_) {
        if (!no->syncBody || !no->alive()) continue;
        auto* rb = no->GetComponent<Rigidbody2D>();
        if (!rb) continue;
        // Whoever moves the body sends it: the server, or a client for its own avatar.
        const bool sendsHere =
            server ? (bodyAuthorityHere(*no) || no->ownerSendsBody) : bodyAuthorityHere(*no);
        if (!sendsHere) continue;
        auto& t = no->gameObject().transform();
        auto s = netmsg::Quantise(id, {t.position().x, t.position().y}, t.angle(), rb->velocity,
                                  rb->angularVelocity);
        auto last = impl_->lastSent.find(id);
        // Compares quantised poses, so a drift too small to change them counts as rest. A body
        // without an entry counts as changed and is sent at least once.
        const bool changed = last == impl_->lastSent.end() || !last->second.SamePose(s);
        if (changed) {
            impl_->lastSent[id] = s;
            impl_->moving[id] = true;
            moving.states.push_back(s);
            if (moving.states.size() == netmsg::kMaxBodyStatesPerMessage) flush(moving, false);
        } else if (impl_->moving[id]) {
            // Come to rest: its last pose once more, reliably, so a lost datagram cannot
            // leave a copy out of place. After that a body at rest costs nothing.
            impl_->moving[id] = false;
            s.vx = s.vy = s.av = 0;
            settled.states.push_back(s);
            if (settled.states.size() == netmsg::kMaxBodyStatesPerMessage) flush(settled, true);
        }
    }
    // Sends what is left below the full batch size; an empty batch produces no message.
    flush(moving, false);
    flush(settled, true);
    stats_.bodyBytesSent += bytes;
}

}  // namespace kestrel
