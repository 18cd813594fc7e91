#pragma once
/// The menu animation: bobs `Obj` up and down, its speed swinging between about
/// ±0.41 × (screen width / 1920) world units per physics step.
#include "platform/core/Engine.h"

class UpanDown : public kestrel::Behaviour<UpanDown> {
  public:
    kestrel::Ref<kestrel::GameObject> Obj;
    /// Height added to `Obj` each physics step.
    float n = 0;
    /// `n` grows while true.
    bool nn = true;

    void Start() override;
    void FixedUpdate() override;
};
