#pragma once
/// On the first block button: marks it and shrinks it when the scene starts, matching the
/// world's start selection.
#include "platform/core/Engine.h"

class MiniUIFix : public kestrel::Behaviour<MiniUIFix> {
  public:
    kestrel::Ref<kestrel::GameObject> selectImage;

    void Start() override;
};
