#pragma once
/// Carried by every block: its block number, and the hold tool that drags a pressed
/// block while Hold (26) is selected.
#include "platform/core/Engine.h"

class GameEngine;

class Type : public kestrel::Behaviour<Type> {
  public:
    /// The block number; -1 until a placement or a load writes it.
    int type = -1;
    /// True while the hold tool drags this block.
    bool isHold = false;

    void Awake() override;
    void Update() override;
    void OnMouseDown() override;
    void OnMouseUp() override;

  private:
    float startposX = 0, startposY = 0;
    kestrel::Ref<GameEngine> ge;
};
