#pragma once
/// Networked block placement: the server creates every block of the multiplayer world
/// and spawns it for every peer; a client asks the server to with a remote call.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/net/NetworkBehaviour.h"

namespace kestrel {
class GameObject;
}

class MultiplayerBlockPlacement : public kestrel::NetworkComponent<MultiplayerBlockPlacement> {
  public:
    static constexpr std::uint32_t kSendBlockPlacementRequestServerRpc = 1237092533u;

    /// The networked block templates by block number (same numbering as the world's).
    std::vector<kestrel::Ref<kestrel::GameObject>> items;

    std::string TypeName() const override { return "MultiplayerBlockPlacement"; }
    void RegisterRpcs() override;

    /// The hand-off from the world on a peer that is not the server.
    void SendBlockPlacement(const std::optional<std::string>& blockType,
                            kestrel::Vector2 spawnPosition, int rot);
    /// The server call; its body places the block on the server.
    void SendBlockPlacementRequestServerRpc(const std::optional<std::string>& blockType,
                                            kestrel::Vector2 spawnPosition, int rot);
    /// Server only: creates the block from `items` and spawns it for every peer.
    void PlaceBlock(const std::optional<std::string>& blockType, kestrel::Vector2 spawnPosition,
                    int rot);

    /// Decimal int with surrounding white space and one leading sign allowed; nullopt for
    /// anything else, an absent text or a value outside the int range.
    static std::optional<int> ParseInt(const std::optional<std::string>& text);

    /// The placement call's payload: presence flag and `blockType`, the position, `rot`
    /// bit-packed. Read returns false when the payload is short or malformed.
    static void WritePlacement(kestrel::FastBufferWriter& w,
                               const std::optional<std::string>& blockType,
                               kestrel::Vector2 spawnPosition, int rot);
    static bool ReadPlacement(kestrel::FastBufferReader& r, std::optional<std::string>& blockType,
                              kestrel::Vector2& spawnPosition, int& rot);
};
