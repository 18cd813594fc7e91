/*
 * Guards the networked object's requests: spawning, despawning and ownership changes are checked
 * here for the server role, then handed to the NetworkManager, which does the work. The ownership
 * queries compare the stored owner with the manager's local client id, and both are false while
 * the object is unspawned. Destruction is reported back to the manager.
 */
#include "platform/net/NetworkObject.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/net/NetworkManager.h"

namespace kestrel {

NetworkObject::~NetworkObject() = default;

bool NetworkObject::IsOwner() const {
    return spawned_ && manager_ && owner_ == manager_->LocalClientId();
}

bool NetworkObject::IsLocalPlayer() const {
    // A dedicated server's LocalClientId is kServerClientId too, so the owner test alone could
    // match there.
    return spawned_ && manager_ && playerObject_ && manager_->IsClient() &&
           owner_ == manager_->LocalClientId();
}

void NetworkObject::Spawn(bool destroyWithScene) {
    SpawnWithOwnership(kServerClientId, destroyWithScene);
}

void NetworkObject::SpawnWithOwnership(ClientId owner, bool destroyWithScene) {
    // The object's current manager comes first, then the one running its scene.
    auto* m = manager_ ? manager_ : NetworkManager::ForScene(gameObject().scene());
    if (!m) m = NetworkManager::Singleton();
    if (!m || !m->IsServer()) {
        Log::Error("Only the server can spawn a NetworkObject");
        return;
    }
    m->SpawnObject(*this, owner, destroyWithScene, false);
}

void NetworkObject::Despawn(bool destroy) {
    if (!manager_ || !spawned_) return;
    if (!manager_->IsServer()) {
        Log::Error("Only the server can despawn a NetworkObject");
        return;
    }
    manager_->DespawnObject(*this, destroy);
}

void NetworkObject::ChangeOwnership(ClientId newOwner) {
    if (!manager_ || !spawned_) return;
    if (!manager_->IsServer()) {
        Log::Error("Only the server can change the owner of a NetworkObject");
        return;
    }
    manager_->ChangeOwnership(*this, newOwner);
}

void NetworkObject::OnDestroy() {
    if (manager_) manager_->ObjectDestroyed(*this);
}

}  // namespace kestrel
