#include "platform/net/NetworkManager.h"

#include "platform/core/Log.h"
#include "platform/net/NetworkObject.h"

namespace kestrel {

namespace {
NetworkManager* gSingleton = nullptr;
}

struct NetworkManager::Impl {};

NetworkManager::NetworkManager() : NetworkManager(NetworkConfig{}) {}
NetworkManager::NetworkManager(NetworkConfig cfg)
    : config(std::move(cfg)), impl_(std::make_unique<Impl>()) {
    gSingleton = this;
}
NetworkManager::~NetworkManager() {
    Shutdown();
    if (gSingleton == this) gSingleton = nullptr;
}

NetworkManager* NetworkManager::Singleton() {
    return gSingleton;
}

bool NetworkManager::StartServer(Scene*) {
    Log::Error("The network transport is not available in this build");
    return false;
}
bool NetworkManager::StartHost(Scene*) {
    Log::Error("The network transport is not available in this build");
    return false;
}
bool NetworkManager::StartClient(Scene*) {
    Log::Error("The network transport is not available in this build");
    return false;
}
void NetworkManager::Shutdown() {
    role_ = NetworkRole::None;
}
bool NetworkManager::IsConnectedClient() const {
    return IsHost();
}
std::uint16_t NetworkManager::boundPort() const {
    return 0;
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
void NetworkManager::DisconnectClient(ClientId) {}
void NetworkManager::Poll() {}
void NetworkManager::Flush(float) {}
bool NetworkManager::SpawnObject(NetworkObject&, ClientId, bool, bool) {
    return false;
}
void NetworkManager::DespawnObject(NetworkObject&, bool) {}
void NetworkManager::ChangeOwnership(NetworkObject&, ClientId) {}
void NetworkManager::SendServerRpc(NetworkBehaviour&, std::uint32_t, const FastBufferWriter&,
                                   RpcDelivery) {}
void NetworkManager::SendClientRpc(NetworkBehaviour&, std::uint32_t, const FastBufferWriter&,
                                   const ClientRpcParams&, RpcDelivery) {}
void NetworkManager::ObjectDestroyed(NetworkObject&) {}
void NetworkManager::SceneClosing() {}

}  // namespace kestrel
