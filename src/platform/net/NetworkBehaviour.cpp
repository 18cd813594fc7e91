/*
 * Answers a component's questions about the network game and carries its remote calls. Questions
 * are passed up to the nearest NetworkObject and from there to its manager; where one of them is
 * missing, the answer falls back to false, null or the server's id. Calls sit in a per-component
 * table looked up by id, and an outgoing call is built in the component's one writer between a
 * Begin and its End, which hands it to the manager.
 */
#include "platform/net/NetworkBehaviour.h"

#include "platform/core/GameObject.h"
#include "platform/net/NetworkManager.h"
#include "platform/net/NetworkObject.h"

namespace kestrel {

NetworkObject* NetworkBehaviour::networkObject() const {
    return gameObject().GetComponentInParent<NetworkObject>();
}

NetworkManager* NetworkBehaviour::networkManager() const {
    auto* no = networkObject();
    return no ? no->networkManager() : nullptr;
}

bool NetworkBehaviour::IsSpawned() const {
    auto* no = networkObject();
    return no && no->IsSpawned();
}

ClientId NetworkBehaviour::OwnerClientId() const {
    auto* no = networkObject();
    return no ? no->OwnerClientId() : kServerClientId;
}

bool NetworkBehaviour::IsOwner() const {
    auto* no = networkObject();
    return no && no->IsOwner();
}

bool NetworkBehaviour::IsLocalPlayer() const {
    auto* no = networkObject();
    return no && no->IsLocalPlayer();
}

bool NetworkBehaviour::IsServer() const {
    auto* m = networkManager();
    return m && m->IsServer();
}

bool NetworkBehaviour::IsClient() const {
    auto* m = networkManager();
    return m && m->IsClient();
}

bool NetworkBehaviour::IsHost() const {
    auto* m = networkManager();
    return m && m->IsHost();
}

void NetworkBehaviour::RegisterRpc(std::uint32_t id, RpcHandler handler, std::string name) {
    // Replacing an entry in place keeps ids unique in the list, so findRpc has at most one match.
    for (auto& e : rpcs_)
        if (e.id == id) {
            e.handler = std::move(handler);
            e.name = std::move(name);
            return;
        }
    rpcs_.push_back({id, std::move(handler), std::move(name)});
}

const NetworkBehaviour::RpcEntry* NetworkBehaviour::findRpc(std::uint32_t id) const {
    for (auto& e : rpcs_)
        if (e.id == id) return &e;
    return nullptr;
}

const std::string& NetworkBehaviour::RpcName(std::uint32_t id) const {
    // Static, because the result is a reference and must outlive the call when no entry matches.
    static const std::string none;
    auto* e = findRpc(id);
    return e ? e->name : none;
}

bool NetworkBehaviour::HasRpc(std::uint32_t id) const {
    return findRpc(id) != nullptr;
}

FastBufferWriter& NetworkBehaviour::BeginSendServerRpc(std::uint32_t, const ServerRpcParams&,
                                                       RpcDelivery) {
    // Server and client calls of this component share the writer, so a second Begin before the
    // matching End wipes the payload written so far.
    writer_.Clear();
    return writer_;
}

void NetworkBehaviour::EndSendServerRpc(FastBufferWriter& writer, std::uint32_t id,
                                        const ServerRpcParams&, RpcDelivery delivery) {
    auto* m = networkManager();
    if (m && m->IsListening() && m->IsClient()) m->SendServerRpc(*this, id, writer, delivery);
    // Cleared whether or not the call went out; the manager must therefore have copied the bytes
    // it needs before it returns.
    writer.Clear();
}

FastBufferWriter& NetworkBehaviour::BeginSendClientRpc(std::uint32_t, const ClientRpcParams&,
                                                       RpcDelivery) {
    writer_.Clear();
    return writer_;
}

void NetworkBehaviour::EndSendClientRpc(FastBufferWriter& writer, std::uint32_t id,
                                        const ClientRpcParams& params, RpcDelivery delivery) {
    auto* m = networkManager();
    if (m && m->IsListening() && m->IsServer())
        m->SendClientRpc(*this, id, writer, params, delivery);
    writer.Clear();
}

}  // namespace kestrel
