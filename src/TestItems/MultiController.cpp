/*
 * Carries a typed chat line from one player to the others and shows it on the sender's avatar. A
 * client sends its text to the server, whose handler broadcasts it; a server broadcasts its own
 * text directly. Each receiving client then looks up the avatar by owner id and lets its
 * controller display the message. Both calls share one payload layout, written and read by the
 * same pair of helpers.
 */
#include "TestItems/MultiController.h"

#include "Scripts/SavePopUp.h"
#include "TestItems/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/net/NetworkManager.h"
#include "platform/net/NetworkObject.h"
#include "platform/ui/Text.h"

using namespace kestrel;

// The id goes first and the text second; ReadMessage must read them in this same order.
void MultiController::WriteMessage(FastBufferWriter& w, ClientId id,
                                   const std::optional<std::string>& message) {
    w.WriteClientIdBitPacked(id);
    w.WriteOptionalString(message);
}

// The result is false when the reader failed, and the handlers then drop the message without using
// the values.
bool MultiController::ReadMessage(FastBufferReader& r, ClientId& id,
                                  std::optional<std::string>& message) {
    r.ReadClientIdBitPacked(id);
    r.ReadOptionalString(message);
    return r.ok();
}

// Ties each rpc id to the handler that runs on the receiving side; the ids must match those used
// in the send methods.
void MultiController::RegisterRpcs() {
    RegisterRpc(
        kSendMessageToServerRpc,
        [this](FastBufferReader& r, const RpcReceiveParams& p) {
            NetworkManager* m = networkManager();
            if (!m || !m->IsListening()) return;
            // The id is read to get to the text behind it, but is not passed on: a payload naming
            // 7 from client 3 is broadcast as 3.
            ClientId id = 0;
            std::optional<std::string> message;
            if (!ReadMessage(r, id, message) || !m->IsServer()) return;
            // The avatar is the sender's, whatever id the payload names.
            BroadcastMessageToClientRpc(p.SenderClientId, message);
        },
        "SendMessageToServerRpc");
    RegisterRpc(
        kBroadcastMessageToClientRpc,
        [this](FastBufferReader& r, const RpcReceiveParams&) {
            NetworkManager* m = networkManager();
            if (!m || !m->IsListening()) return;
            ClientId id = 0;
            std::optional<std::string> message;
            if (!ReadMessage(r, id, message) || !m->IsClient()) return;
            // A client that finds no avatar for this id, or no controller on it, shows nothing.
            if (GameObject* avatar = FindPlayerByClientId(id))
                if (auto* pc = avatar->GetComponent<PlayerController>())
                    pc->DisplayMessage(message);
        },
        "BroadcastMessageToClientRpc");
}

void MultiController::sendmsg() {
    // Without a text field an empty string is sent, not a missing one.
    const std::string typed = t ? SavePopUp::TypedName(*t) : std::string();
    // The local id as the application's manager reports it (the component's own game when
    // none runs in this engine).
    NetworkManager* m = NetworkManager::Singleton();
    if (!m) m = networkManager();
    // The two role tests exclude each other, so a press takes one path at most: clients ask the
    // server, the server broadcasts under this object's owner id.
    if (!IsServer() && IsSpawned() && m) SendMessageToServerRpc(m->LocalClientId(), typed);
    if (IsServer() && IsSpawned()) BroadcastMessageToClientRpc(OwnerClientId(), typed);
    // The field is emptied even when nothing was sent, for example before the object is spawned.
    if (t) SavePopUp::ShowTypedName(*t, "");
}

void MultiController::SendMessageToServerRpc(ClientId id,
                                             const std::optional<std::string>& message) {
    NetworkManager* m = networkManager();
    // Only a running client may send this; otherwise the call returns before a writer is begun.
    if (!m || !m->IsListening() || !m->IsClient()) return;
    FastBufferWriter& w = BeginSendServerRpc(kSendMessageToServerRpc, {}, RpcDelivery::Reliable);
    WriteMessage(w, id, message);
    EndSendServerRpc(w, kSendMessageToServerRpc, {}, RpcDelivery::Reliable);
}

void MultiController::BroadcastMessageToClientRpc(ClientId clientId,
                                                  const std::optional<std::string>& message) {
    NetworkManager* m = networkManager();
    // Only a running server may broadcast, which is why a client's text has to go through the
    // server first.
    if (!m || !m->IsListening() || !m->IsServer()) return;
    FastBufferWriter& w =
        BeginSendClientRpc(kBroadcastMessageToClientRpc, {}, RpcDelivery::Reliable);
    WriteMessage(w, clientId, message);
    EndSendClientRpc(w, kBroadcastMessageToClientRpc, {}, RpcDelivery::Reliable);
}

// Returns the first object tagged "Player" whose network object belongs to the given client, or
// null when there is none, so callers must check.
GameObject* MultiController::FindPlayerByClientId(ClientId clientId) const {
    for (GameObject* o : gameObject().scene().FindGameObjectsWithTag("Player")) {
        auto* no = o->GetComponent<NetworkObject>();
        if (no && no->OwnerClientId() == clientId) return o;
    }
    return nullptr;
}
