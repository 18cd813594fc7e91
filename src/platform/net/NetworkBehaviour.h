#pragma once
/// Base of components on networked objects. It answers the questions game code asks of
/// the network game (manager, spawned, owner, local player, server or client), runs the
/// spawn hook, and carries the component's remote calls: registered by id when the layer
/// initialises the component, sent with Begin/End, received by the registered handler.
///
/// Derive game components from `NetworkComponent<Self>` (it adds the copy used by
/// Instantiate), and override TypeName and RegisterRpcs:
///
///     void RegisterRpcs() override {
///         RegisterRpc(0x49BC88B5, [this](FastBufferReader& r, const RpcReceiveParams& p) {
///             ... read every value; if (!r.ok()) return; ... run the body ...
///         }, "SendBlockPlacementRequestServerRpc");
///     }
///     // sending side
///     FastBufferWriter& w = BeginSendServerRpc(0x49BC88B5, {}, RpcDelivery::Reliable);
///     w.WriteOptionalString(blockType); ...
///     EndSendServerRpc(w, 0x49BC88B5, {}, RpcDelivery::Reliable);
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/net/FastBufferReader.h"
#include "platform/net/FastBufferWriter.h"
#include "platform/net/NetworkTypes.h"

namespace kestrel {

class NetworkManager;
class NetworkObject;

class NetworkBehaviour : public Component {
  public:
    using RpcHandler = std::function<void(FastBufferReader&, const RpcReceiveParams&)>;

    NetworkBehaviour() = default;
    /// A copy starts with no registered calls; the layer registers them when it
    /// initialises the copy.
    NetworkBehaviour(const NetworkBehaviour& o) : Component(o) {}

    // The questions. All are false / 0 / nullptr while the object is not in a network
    // game.
    /// The manager of the game this component's object is part of.
    NetworkManager* networkManager() const;
    /// The network object on this component's object (or the nearest ancestor).
    NetworkObject* networkObject() const;
    bool IsSpawned() const;
    ClientId OwnerClientId() const;
    bool IsOwner() const;
    bool IsLocalPlayer() const;
    bool IsServer() const;
    bool IsClient() const;
    bool IsHost() const;

    // What the layer asks of every networked component, in this order.
    /// The class name, as the game names it (for example "PlayerController").
    virtual std::string TypeName() const { return "NetworkBehaviour"; }
    /// Set-up of synchronised variables; the layer keeps none of its own here.
    virtual void InitializeVariables() {}
    /// Registers the component's remote calls with RegisterRpc.
    virtual void RegisterRpcs() {}

    /// Runs on every peer when the component's object is spawned there (after the layer
    /// has initialised it), and when the object leaves the game.
    virtual void OnNetworkSpawn() {}
    virtual void OnNetworkDespawn() {}

    /// Registers a call under its id. A second registration of an id replaces the first.
    void RegisterRpc(std::uint32_t id, RpcHandler handler, std::string name);
    /// The name registered under `id` ("" when none).
    const std::string& RpcName(std::uint32_t id) const;
    bool HasRpc(std::uint32_t id) const;

    /// Starts a server call; write the payload into the returned writer, then call
    /// EndSendServerRpc. The writer belongs to the component until End.
    FastBufferWriter& BeginSendServerRpc(std::uint32_t id, const ServerRpcParams& params,
                                         RpcDelivery delivery);
    /// Sends the call to the server (a host's own server runs it in its next frame). Made
    /// with no network game running, or on a dedicated server, it is dropped silently.
    void EndSendServerRpc(FastBufferWriter& writer, std::uint32_t id, const ServerRpcParams& params,
                          RpcDelivery delivery);
    /// Starts a client call (server side).
    FastBufferWriter& BeginSendClientRpc(std::uint32_t id, const ClientRpcParams& params,
                                         RpcDelivery delivery);
    /// Sends the call to the target clients (all connected clients by default; a host's
    /// own client runs it in its next frame). Dropped silently on a peer that is not a
    /// server.
    void EndSendClientRpc(FastBufferWriter& writer, std::uint32_t id, const ClientRpcParams& params,
                          RpcDelivery delivery);

  private:
    friend class NetworkManager;
    struct RpcEntry {
        std::uint32_t id;
        RpcHandler handler;
        std::string name;
    };
    const RpcEntry* findRpc(std::uint32_t id) const;
    std::vector<RpcEntry> rpcs_;
    FastBufferWriter writer_;
    bool initialised_ = false;
};

/// `class PlayerController : public kestrel::NetworkComponent<PlayerController>`.
template <class Self>
class NetworkComponent : public NetworkBehaviour {
  public:
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

}  // namespace kestrel
