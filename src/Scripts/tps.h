#pragma once
/// The frame-rate readout: "FPS: " and the smoothed rate of game frames, at most 60.
#include "platform/core/Engine.h"

namespace kestrel {
class Text;
}

class tps : public kestrel::Behaviour<tps> {
  public:
    kestrel::Ref<kestrel::Text> fpsText;
    /// The smoothed frame time in seconds of game time; 0 at first.
    float deltaTime = 0;

    void Update() override;
};
