#pragma once
/// Colours the firework burst when it starts: each channel is drawn from 0 to 254 and
/// cut down to 0, 1 or 2, so bursts come out in a few strong, saturated colours.
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

class FireWorkExplode : public kestrel::Behaviour<FireWorkExplode> {
  public:
    void Start() override;

    /// The start colour for drawn channels: each divided by 100 (integer division), alpha
    /// 255, unscaled, e.g. (150, 30, 240) gives (1, 0, 2, 255).
    static kestrel::Color BurstColour(int r, int g, int b);
};
