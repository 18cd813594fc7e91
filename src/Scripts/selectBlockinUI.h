#pragma once
/// On each block button: when pressed, the block marker moves onto it, every block button
/// goes back to full size and this one shrinks.
#include "platform/core/Engine.h"

class selectBlockinUI : public kestrel::Behaviour<selectBlockinUI> {
  public:
    /// The marker this button moves onto itself.
    kestrel::Ref<kestrel::GameObject> selectImage;

    /// Adds onPress as a click listener of the button on this object.
    void Start() override;
    void onPress();
};
