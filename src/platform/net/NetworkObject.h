#pragma once
/// Marks a game object as known to the networking layer. The server spawns it, which
/// creates a copy on every peer; each copy carries the same network object id and owner.
/// A template registered with NetworkTemplates can be spawned by its copies; an object
/// built into the scene on every peer is matched by its path of names instead.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/net/NetworkTypes.h"

namespace kestrel {

class NetworkManager;

class NetworkObject : public Behaviour<NetworkObject> {
  public:
    NetworkObject() = default;
    /// A copy (Instantiate) is a new, unspawned object; it keeps the template id.
    NetworkObject(const NetworkObject& o)
        : Behaviour<NetworkObject>(o),
          syncBody(o.syncBody),
          ownerSendsBody(o.ownerSendsBody),
          templateId_(o.templateId_) {}
    ~NetworkObject() override;

    /// When the object has a Rigidbody2D, the server sends its pose to the clients while
    /// it moves (on by default).
    bool syncBody = true;
    /// The owning client simulates the body and sends its pose to the server, which
    /// passes it on to the other clients (a player's own avatar). Off by default: the
    /// server is the authority.
    bool ownerSendsBody = false;

    /// The manager of the network game this object is part of; nullptr when none.
    NetworkManager* networkManager() const { return manager_; }
    bool IsSpawned() const { return spawned_; }
    ClientId OwnerClientId() const { return owner_; }
    /// The local peer owns this object.
    bool IsOwner() const;
    /// This object is the local client's own player object.
    bool IsLocalPlayer() const;
    /// This object is some client's player object.
    bool IsPlayerObject() const { return playerObject_; }
    /// The same on every peer while spawned; 0 before.
    std::uint64_t NetworkObjectId() const { return networkId_; }
    /// The id of the template it was copied from (0: not from a registered template).
    std::uint32_t TemplateId() const { return templateId_; }

    /// Server only: makes the object part of the running network game, owned by the
    /// server, and creates a copy of it on every peer (and on peers that join later).
    /// With destroyWithScene the object goes with a scene change; otherwise it stays
    /// until despawned (the server's choice; copies on clients always go with the game).
    /// Refused with an error line when this peer is not a server or the object is not
    /// from a registered template nor part of the scene on every peer.
    void Spawn(bool destroyWithScene = false);
    /// Spawn, owned by the given client.
    void SpawnWithOwnership(ClientId owner, bool destroyWithScene = false);
    /// Server only: removes the copies on every peer. With destroy the server's object is
    /// destroyed too; otherwise it stays in the server's scene, unspawned.
    void Despawn(bool destroy = true);
    /// Server only: gives the object to another client; every peer learns the new owner.
    void ChangeOwnership(ClientId newOwner);
    void RemoveOwnership() { ChangeOwnership(kServerClientId); }

    bool destroyWithScene() const { return destroyWithScene_; }

    void OnDestroy() override;

  private:
    friend class NetworkManager;
    friend class NetworkTemplates;
    NetworkManager* manager_ = nullptr;
    std::uint64_t networkId_ = 0;
    ClientId owner_ = kServerClientId;
    std::uint32_t templateId_ = 0;
    bool spawned_ = false;
    bool playerObject_ = false;
    bool destroyWithScene_ = false;
};

}  // namespace kestrel
