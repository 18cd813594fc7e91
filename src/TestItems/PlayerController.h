#pragma once
/// The avatar of a player in the multiplayer world: moves for its owner (keys and the
/// on-screen buttons), keeps the camera on it, returns to the start after a fall, carries
/// its player's name to every peer through the server and shows chat in a bubble.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/net/NetworkBehaviour.h"
#include "platform/physics/LayerMask.h"

namespace kestrel {
class Text;
class PolygonCollider2D;
}  // namespace kestrel

class PlayerController : public kestrel::NetworkComponent<PlayerController> {
  public:
    static constexpr std::uint32_t kSendNameToServerRpc = 132558275u;
    static constexpr std::uint32_t kRequestAllNamesFromServerRpc = 3548601373u;
    static constexpr std::uint32_t kUpdateNameOnAllClientRpc = 1823471381u;

    /// Shows the player's name.
    kestrel::Ref<kestrel::Text> nameT;
    /// The names the server has heard, by client id; the first name of a client stays.
    static inline std::map<kestrel::ClientId, std::optional<std::string>> playerNames;
    /// Where a fallen avatar returns.
    kestrel::Vector3 startT{};
    /// The layers that count as ground for a jump.
    kestrel::LayerMask ground;
    /// Tests ground contact under the avatar.
    kestrel::Ref<kestrel::PolygonCollider2D> touchDetector;
    /// Held on-screen jump, right and left buttons.
    bool pressingW = false;
    bool pressingD = false;
    bool pressingA = false;
    bool canJump = true;
    /// The chat bubble.
    kestrel::Ref<kestrel::Text> messageDisplay;

    std::string TypeName() const override { return "PlayerController"; }
    void RegisterRpcs() override;
    void OnNetworkSpawn() override;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void DisplayMessage(const std::optional<std::string>& message);
    void ClearMessage();

    void SendNameToServerRpc(const std::optional<std::string>& name);
    void RequestAllNamesFromServerRpc();
    void UpdateNameOnAllClientRpc(kestrel::ClientId clientId,
                                  const std::optional<std::string>& name);

    kestrel::Routine jump();
    void respawn();

    const MethodTable& Invokables() const override;

    /// `SendNameToServerRpc`'s payload: presence flag and name.
    static void WriteName(kestrel::FastBufferWriter& w, const std::optional<std::string>& name);
    static bool ReadName(kestrel::FastBufferReader& r, std::optional<std::string>& name);
    /// `UpdateNameOnAllClientRpc`'s payload: the client id bit-packed, then the name.
    static void WriteNameUpdate(kestrel::FastBufferWriter& w, kestrel::ClientId clientId,
                                const std::optional<std::string>& name);
    static bool ReadNameUpdate(kestrel::FastBufferReader& r, kestrel::ClientId& clientId,
                               std::optional<std::string>& name);

  private:
    void sendNameBody(kestrel::ClientId sender, const std::optional<std::string>& name);
    void requestAllBody();
    void updateNameBody(kestrel::ClientId clientId, const std::optional<std::string>& name);
};
