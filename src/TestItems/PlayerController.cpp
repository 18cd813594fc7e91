/*
 * Drives the local avatar from input each frame and relays player names between peers. A name
 * travels from the avatar's owner to the server, which keeps it in the playerNames map shared by
 * all avatars and broadcasts it; each client then looks up the named player's own avatar and fills
 * its label. A separate request makes the server broadcast the whole table again, so a late joiner
 * learns the earlier names. The public Rpc methods only check and send, while the handlers set in
 * RegisterRpcs check again on arrival and run the private bodies.
 */
#include "TestItems/PlayerController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/net/NetworkManager.h"
#include "platform/net/NetworkObject.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/services/PlayerAuthenticationService.h"
#include "platform/ui/Text.h"

using namespace kestrel;

namespace {

// An absent name and an empty one print alike here; the difference is kept in the payload and in
// playerNames.
std::string shown(const std::optional<std::string>& s) {
    return s.value_or("");
}

/// The owner-only rule of the name call; the line goes out only at the chattier levels.
void ownershipError(const NetworkManager& m) {
    if (m.LogLevel == NetworkLogLevel::Developer || m.LogLevel == NetworkLogLevel::Normal)
        Log::Error("Only the owner can invoke a ServerRpc that requires ownership!");
}

}  // namespace

// Pairs ClearMessage with its name for the string-based Invoke and CancelInvoke in DisplayMessage,
// so a rename must change the method and those strings together.
const Component::MethodTable& PlayerController::Invokables() const {
    static const MethodTable table{KESTREL_METHOD(PlayerController, ClearMessage)};
    return table;
}

void PlayerController::WriteName(FastBufferWriter& w, const std::optional<std::string>& name) {
    w.WriteOptionalString(name);
}

bool PlayerController::ReadName(FastBufferReader& r, std::optional<std::string>& name) {
    return r.ReadOptionalString(name) && r.ok();
}

// The id goes first and the name second; ReadNameUpdate must take them in the same order.
void PlayerController::WriteNameUpdate(FastBufferWriter& w, ClientId clientId,
                                       const std::optional<std::string>& name) {
    w.WriteClientIdBitPacked(clientId);
    w.WriteOptionalString(name);
}

bool PlayerController::ReadNameUpdate(FastBufferReader& r, ClientId& clientId,
                                      std::optional<std::string>& name) {
    r.ReadClientIdBitPacked(clientId);
    r.ReadOptionalString(name);
    // The single reads are not tested one by one; the reader's final state decides, so both
    // outputs count only when this returns true.
    return r.ok();
}

void PlayerController::RegisterRpcs() {
    RegisterRpc(
        kSendNameToServerRpc,
        [this](FastBufferReader& r, const RpcReceiveParams& p) {
            NetworkManager* m = networkManager();
            if (!m || !m->IsListening()) return;
            // The sender's id comes from the receive parameters, not from the payload, which holds
            // just the name. A sender that does not own this avatar is turned away before the
            // payload is read.
            if (p.SenderClientId != OwnerClientId()) {
                ownershipError(*m);
                return;
            }
            std::optional<std::string> name;
            if (!ReadName(r, name) || !m->IsServer()) return;
            sendNameBody(p.SenderClientId, name);
        },
        "SendNameToServerRpc");
    RegisterRpc(
        kRequestAllNamesFromServerRpc,
        [this](FastBufferReader&, const RpcReceiveParams&) {
            NetworkManager* m = networkManager();
            if (!m || !m->IsListening() || !m->IsServer()) return;
            // The answer goes to all clients and not just to the one that asked, so the receive
            // parameters stay unused.
            requestAllBody();
        },
        "RequestAllNamesFromServerRpc");
    RegisterRpc(
        kUpdateNameOnAllClientRpc,
        [this](FastBufferReader& r, const RpcReceiveParams&) {
            NetworkManager* m = networkManager();
            if (!m || !m->IsListening()) return;
            ClientId id = 0;
            std::optional<std::string> name;
            if (!ReadNameUpdate(r, id, name) || !m->IsClient()) return;
            updateNameBody(id, name);
        },
        "UpdateNameOnAllClientRpc");
}

// Only the owner's copy asks, so one joining client does not send a request for every avatar that
// spawns on it. Start asks once more after sending its own name; a repeated answer only sets the
// labels again.
void PlayerController::OnNetworkSpawn() {
    if (IsClient() && IsOwner()) RequestAllNamesFromServerRpc();
}

void PlayerController::Start() {
    if (!IsLocalPlayer()) return;
    // The authentication service offers its last known name; none known is no name.
    std::optional<std::string> name;
    // A failure to read the name must not stop the avatar from starting: name stays absent and is
    // sent in that state.
    try {
        std::string n = PlayerAuthenticationService::Current().PlayerName();
        if (!n.empty()) name = std::move(n);
    } catch (const std::exception& e) {
        Log::Warningf("The player's name could not be read: {}", e.what());
    }
    Log::Infof("[{}] Local player name: {}", OwnerClientId(), shown(name));
    SendNameToServerRpc(name);
    if (IsClient() && IsOwner()) RequestAllNamesFromServerRpc();
}

void PlayerController::Update() {
    if (!IsLocalPlayer()) return;
    auto* rb = GetComponent<Rigidbody2D>();
    // Touching the ground is not enough for a jump: contact can last several frames after the
    // push, and a held key would then add the impulse again in each of them. Clearing canJump
    // blocks this until the jump routine sets it again.
    if (canJump && (Input::GetKey("w") || pressingW) && touchDetector &&
        touchDetector->IsTouchingLayers(ground)) {
        canJump = false;
        StartCoroutine(jump());
        if (rb) rb->AddForce({0, 8}, ForceMode2D::Impulse);
    }
    // The push is scaled by the frame time, so the acceleration does not depend on the frame rate:
    // a 0.02 s frame gives an impulse of 0.4. The limit is tested before the push, so at mass 1 a
    // speed of 8.9 can still become 9.3, and then no more is added. Left mirrors this with -9.
    if (rb && (Input::GetKey("d") || pressingD) && rb->velocity.get().x < 9)
        rb->AddForce({20 * Time::deltaTime, 0}, ForceMode2D::Impulse);
    if (rb && (Input::GetKey("a") || pressingA) && rb->velocity.get().x > -9)
        rb->AddForce({-20 * Time::deltaTime, 0}, ForceMode2D::Impulse);
    // The camera follows two units above the avatar at a fixed depth of -10, whatever the avatar's
    // own z is.
    if (Camera* cam = Camera::main()) {
        const Vector3 p = transform().position();
        cam->transform().SetPosition({p.x, p.y + 2, -10});
    }
}

void PlayerController::FixedUpdate() {
    if (transform().position().y < -60) respawn();
}

// Only the pause between jumps; the upward push itself is given in Update. Jumping is allowed
// again 0.2 seconds later, if the avatar then touches ground.
Routine PlayerController::jump() {
    co_await WaitForSeconds{0.2f};
    canJump = true;
}

// Sets the position alone; the rigidbody's velocity is not changed here.
void PlayerController::respawn() {
    transform().SetPosition(startT);
}

void PlayerController::DisplayMessage(const std::optional<std::string>& message) {
    if (!messageDisplay) return;
    messageDisplay->text = shown(message);
    // Drops the clear still pending from an earlier message. With messages at 0 s and 2 s, the
    // first timer would otherwise wipe the second text at 3 s; now it stays until 5 s.
    CancelInvoke("ClearMessage");
    Invoke("ClearMessage", 3);
}

void PlayerController::ClearMessage() {
    // Tested again because this runs three seconds after DisplayMessage made its own test.
    if (messageDisplay) messageDisplay->text = "";
}

// ---- the name calls ----

void PlayerController::SendNameToServerRpc(const std::optional<std::string>& name) {
    NetworkManager* m = networkManager();
    if (!m || !m->IsListening() || !m->IsClient()) return;
    // The same ownership rule is applied again by the receiving handler; testing it here saves
    // sending a call that would be refused.
    if (OwnerClientId() != m->LocalClientId()) {
        ownershipError(*m);
        return;
    }
    // The begin and end calls must name the same call id and delivery, with the payload written
    // between them.
    FastBufferWriter& w = BeginSendServerRpc(kSendNameToServerRpc, {}, RpcDelivery::Reliable);
    WriteName(w, name);
    EndSendServerRpc(w, kSendNameToServerRpc, {}, RpcDelivery::Reliable);
}

void PlayerController::RequestAllNamesFromServerRpc() {
    NetworkManager* m = networkManager();
    if (!m || !m->IsListening() || !m->IsClient()) return;
    FastBufferWriter& w =
        BeginSendServerRpc(kRequestAllNamesFromServerRpc, {}, RpcDelivery::Reliable);
    EndSendServerRpc(w, kRequestAllNamesFromServerRpc, {}, RpcDelivery::Reliable);
}

void PlayerController::UpdateNameOnAllClientRpc(ClientId clientId,
                                                const std::optional<std::string>& name) {
    NetworkManager* m = networkManager();
    if (!m || !m->IsListening() || !m->IsServer()) return;
    FastBufferWriter& w = BeginSendClientRpc(kUpdateNameOnAllClientRpc, {}, RpcDelivery::Reliable);
    WriteNameUpdate(w, clientId, name);
    EndSendClientRpc(w, kUpdateNameOnAllClientRpc, {}, RpcDelivery::Reliable);
}

void PlayerController::sendNameBody(ClientId sender, const std::optional<std::string>& name) {
    // An entry without a name also counts as present, because the test is for the key and not for
    // the value.
    if (!playerNames.count(sender)) {
        playerNames[sender] = name;
        Log::Infof("[{}] Name received on server: {}", sender, shown(name));
    }
    UpdateNameOnAllClientRpc(sender, name);
}

void PlayerController::requestAllBody() {
    // A copy: sending never changes the table, but the loop must not depend on that.
    const auto entries = playerNames;
    // One broadcast per entry: three known names make three calls to every client, and an empty
    // table sends nothing.
    for (const auto& [id, name] : entries) UpdateNameOnAllClientRpc(id, name);
}

// The avatar that receives this call is often not the one it names: the answers to a request all
// arrive on the avatar that asked. The label is therefore found through clientId, never through
// this object's own nameT.
void PlayerController::updateNameBody(ClientId clientId, const std::optional<std::string>& name) {
    Log::Infof("Updating name for {} to {}", clientId, shown(name));
    NetworkManager* m = networkManager();
    // A client this peer does not know is skipped without an error, while a known client lacking
    // an avatar or label is logged below.
    if (!m || !m->HasClient(clientId)) return;
    NetworkObject* player = m->PlayerObjectOf(clientId);
    PlayerController* pc = player ? player->GetComponent<PlayerController>() : nullptr;
    if (pc && pc->nameT) {
        pc->nameT->text = shown(name);
        Log::Infof("[{}] Name updated successfully: {}", clientId, shown(name));
    } else {
        Log::Errorf("[{}] ERROR: PlayerController or nameT is NULL!", clientId);
    }
}
