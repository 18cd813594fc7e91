#include "Multiplayer/MultiplayerBlockPlacement.h"

#include "platform/core/Log.h"

// Without a network game running there is no peer to place for; the world only gets here
// in multiplayer mode.
void MultiplayerBlockPlacement::PlaceBlock(const std::string& blockId, kestrel::Vector2, int) {
    kestrel::Log::Warningf("No network game runs; block {} was not placed", blockId);
}

void MultiplayerBlockPlacement::SendBlockPlacement(const std::string& blockId, kestrel::Vector2,
                                                   int) {
    kestrel::Log::Warningf("No network game runs; block {} was not sent", blockId);
}
