/*
 * Places numbered blocks on the server and carries a client's request for one there.
 * SendBlockPlacement is the entry point: on the server it goes straight to PlaceBlock, while on a
 * spawned client it writes block type, position and rotation step into a remote call, whose
 * handler reads them back in the same order and ends in PlaceBlock too. Both paths therefore share
 * one set of checks on the block type text. Failures are logged or dropped; the caller gets no
 * result. The handler exists only once RegisterRpcs has run.
 */
#include "Multiplayer/MultiplayerBlockPlacement.h"

#include <cstdint>
#include <limits>

#include "Scripts/Type.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/net/NetworkManager.h"
#include "platform/net/NetworkObject.h"
#include "platform/physics/Rigidbody2D.h"

using namespace kestrel;

namespace {
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
}  // namespace

// Trims both ends, takes at most one sign, then requires digits up to the end. " +12 " gives 12,
// while "-", "+-3" and "1 2" give nullopt because no digit follows the sign or a character that is
// not a digit remains.
std::optional<int> MultiplayerBlockPlacement::ParseInt(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string& s = *text;
    std::size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    bool negative = false;
    if (b < e && (s[b] == '+' || s[b] == '-')) negative = s[b++] == '-';
    if (b == e) return std::nullopt;
    std::int64_t v = 0;
    for (std::size_t i = b; i < e; ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        v = v * 10 + (s[i] - '0');
        // One more than the int maximum is let through here so that "-2147483648" can still be
        // negated into range; without the minus the check after the loop rejects it. Leaving early
        // also keeps the 64-bit sum from overflowing on very long digit strings.
        if (v > static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(v);
}

// The field order is the wire format: ReadPlacement must read the same three fields in the same
// order.
void MultiplayerBlockPlacement::WritePlacement(FastBufferWriter& w,
                                               const std::optional<std::string>& blockType,
                                               Vector2 spawnPosition, int rot) {
    w.WriteOptionalString(blockType);
    w.WriteVector2(spawnPosition);
    w.WriteIntBitPacked(rot);
}

bool MultiplayerBlockPlacement::ReadPlacement(FastBufferReader& r,
                                              std::optional<std::string>& blockType,
                                              Vector2& spawnPosition, int& rot) {
    std::int32_t v = 0;
    r.ReadOptionalString(blockType);
    r.ReadVector2(spawnPosition);
    r.ReadIntBitPacked(v);
    // One check covers all three reads. On failure blockType and spawnPosition may already have
    // been overwritten and only rot is untouched, so callers must discard all of them.
    if (!r.ok()) return false;
    rot = v;
    return true;
}

void MultiplayerBlockPlacement::RegisterRpcs() {
    RegisterRpc(
        kSendBlockPlacementRequestServerRpc,
        [this](FastBufferReader& r, const RpcReceiveParams&) {
            NetworkManager* m = networkManager();
            if (!m || !m->IsListening()) return;
            std::optional<std::string> blockType;
            Vector2 pos;
            int rot = 0;
            // A payload that cannot be read in full, or one that arrives on a peer that is not the
            // server, places nothing.
            if (!ReadPlacement(r, blockType, pos, rot) || !m->IsServer()) return;
            PlaceBlock(blockType, pos, rot);
        },
        "SendBlockPlacementRequestServerRpc");
}

void MultiplayerBlockPlacement::SendBlockPlacement(const std::optional<std::string>& blockType,
                                                   Vector2 spawnPosition, int rot) {
    // Tested before the client case because a host is both server and client: it places directly
    // and sends itself no call.
    if (IsServer()) {
        PlaceBlock(blockType, spawnPosition, rot);
        return;
    }
    if (IsClient() && IsSpawned())
        SendBlockPlacementRequestServerRpc(blockType, spawnPosition, rot);
}

void MultiplayerBlockPlacement::SendBlockPlacementRequestServerRpc(
    const std::optional<std::string>& blockType, Vector2 spawnPosition, int rot) {
    NetworkManager* m = networkManager();
    if (!m || !m->IsListening() || !m->IsClient()) return;
    FastBufferWriter& w =
        BeginSendServerRpc(kSendBlockPlacementRequestServerRpc, {}, RpcDelivery::Reliable);
    WritePlacement(w, blockType, spawnPosition, rot);
    EndSendServerRpc(w, kSendBlockPlacementRequestServerRpc, {}, RpcDelivery::Reliable);
}

void MultiplayerBlockPlacement::PlaceBlock(const std::optional<std::string>& blockType,
                                           Vector2 spawnPosition, int rot) {
    const std::string shown = blockType.value_or("");
    const std::optional<int> parsed = ParseInt(blockType);
    // The number is used as an index into items, so with 49 entries only 0 to 48 pass. Absent text
    // fails too and is logged as an empty type.
    if (!parsed || *parsed < 0 || *parsed >= static_cast<int>(items.size())) {
        Log::Error("[Server] Invalid block type: " + shown +
                   ". Make sure it matches an index in the items array.");
        return;
    }
    const int n = *parsed;
    GameObject* tmpl = items[static_cast<std::size_t>(n)].get();
    if (!tmpl) {
        Log::Errorf("[Server] Block prefab at index {} is null!", n);
        return;
    }
    GameObject& copy =
        gameObject().scene().Instantiate(*tmpl, {spawnPosition.x, spawnPosition.y, 0}, 0);
    // The step is not range-checked; the product wraps like the int it is.
    const auto product =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(rot) * -90));
    // rot counts quarter turns: 1 gives -90 degrees and 3 gives -270. The template's own rotation
    // is replaced, not added to.
    copy.transform().SetEulerAngles({0, 0, static_cast<float>(product)});
    if (auto* rb = copy.GetComponent<Rigidbody2D>()) rb->simulated = true;
    // The number, tag and angles are set before the spawn below, so the object already carries
    // them when it is handed to the network.
    if (auto* t = copy.GetComponent<Type>()) t->type = n;
    copy.tag = "block";
    auto* no = copy.GetComponent<NetworkObject>();
    if (!no) {
        Log::Error("[Server] Block '" + shown + "' is missing a NetworkObject component!");
        return;
    }
    if (no->IsSpawned()) {
        Log::Warning("NetworkObject is already spawned.");
        return;
    }
    // Spawned through this component's own game (a process may run several in tests).
    if (NetworkManager* m = networkManager())
        m->SpawnObject(*no, kServerClientId, false, false);
    else
        no->Spawn(false);
}
