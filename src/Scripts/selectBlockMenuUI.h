#pragma once
/// On each category button: when pressed, the category marker moves onto it.
#include "platform/core/Engine.h"

class selectBlockMenuUI : public kestrel::Behaviour<selectBlockMenuUI> {
  public:
    /// The marker this button moves onto itself.
    kestrel::Ref<kestrel::GameObject> selectImage;

    /// Adds onPress as a click listener of the button on this object.
    void Start() override;
    void onPress();
};
