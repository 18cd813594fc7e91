#pragma once
/// The bang of an effect that an explosive leaves where it goes off: plays the sound on
/// its object when the effect begins. An explosive repeats its detonation every frame
/// until it is removed, so copies of the same effect that begin within `holdOff` seconds
/// of real time of one that sounded stay silent rather than pile the bang up.
#include "platform/core/Engine.h"

namespace kestrel {
class AudioSource;
}

class DetonationSound : public kestrel::Behaviour<DetonationSound> {
  public:
    kestrel::Ref<kestrel::AudioSource> sound;
    float holdOff = 0.25f;

    void Start() override;
};
