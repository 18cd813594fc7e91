#pragma once
/// Finds the local player's avatar and turns the on-screen movement buttons into its
/// pressed flags.
#include <string>

#include "platform/core/Object.h"
#include "platform/net/NetworkBehaviour.h"

class PlayerController;

class MovementControlForLocal : public kestrel::NetworkComponent<MovementControlForLocal> {
  public:
    /// The local avatar's controller; unset until found.
    kestrel::Ref<PlayerController> pc;
    /// True once the local avatar was found.
    bool test = false;

    std::string TypeName() const override { return "MovementControlForLocal"; }
    void FixedUpdate() override;

    void wPressed();
    void wPressedNot();
    void dPressed();
    void dPressedNot();
    void aPressed();
    void aPressedNot();
};
