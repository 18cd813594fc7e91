#pragma once
/// Networked block placement: the server places blocks for every peer; a client asks
/// the server to.
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

class MultiplayerBlockPlacement : public kestrel::Behaviour<MultiplayerBlockPlacement> {
  public:
    /// True on the peer that hosts the game.
    bool IsServer() const { return isServer; }
    bool isServer = false;
    void PlaceBlock(const std::string& blockId, kestrel::Vector2 pos, int rot);
    void SendBlockPlacement(const std::string& blockId, kestrel::Vector2 pos, int rot);
};
