#pragma once
/// Virus: a block it touches becomes another virus covering that block's bounding box, so
/// the infection spreads from block to block through the new virus's own contacts.
#include "platform/core/Engine.h"

class infect : public kestrel::Behaviour<infect> {
  public:
    void OnCollisionEnter2D(const kestrel::Collision2D& collision) override;
};
