#pragma once
/// The chat relay: a typed message goes through the server to the bubble above the
/// sender's avatar on every peer.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Object.h"
#include "platform/net/NetworkBehaviour.h"

namespace kestrel {
class GameObject;
class Text;
}  // namespace kestrel

class MultiController : public kestrel::NetworkComponent<MultiController> {
  public:
    static constexpr std::uint32_t kSendMessageToServerRpc = 57006036u;
    static constexpr std::uint32_t kBroadcastMessageToClientRpc = 194872660u;

    /// The typed message; emptied after every send.
    kestrel::Ref<kestrel::Text> t;

    std::string TypeName() const override { return "MultiController"; }
    void RegisterRpcs() override;

    /// The chat send button.
    void sendmsg();
    void SendMessageToServerRpc(kestrel::ClientId id, const std::optional<std::string>& message);
    void BroadcastMessageToClientRpc(kestrel::ClientId clientId,
                                     const std::optional<std::string>& message);
    /// The first object tagged "Player" owned by that client, or nullptr.
    kestrel::GameObject* FindPlayerByClientId(kestrel::ClientId clientId) const;

    /// Both chat calls' payload: the client id bit-packed, presence flag and message.
    static void WriteMessage(kestrel::FastBufferWriter& w, kestrel::ClientId id,
                             const std::optional<std::string>& message);
    static bool ReadMessage(kestrel::FastBufferReader& r, kestrel::ClientId& id,
                            std::optional<std::string>& message);
};
