#pragma once
/// The seven block-category canvases: one is shown at a time, starting with the normal
/// blocks. Hidden canvases keep their objects active, so their buttons are still found.
#include "platform/core/Engine.h"

namespace kestrel {
class Canvas;
}

class blockmenuswitch : public kestrel::Behaviour<blockmenuswitch> {
  public:
    kestrel::Ref<kestrel::Canvas> NormalBlocks;
    kestrel::Ref<kestrel::Canvas> ExplosiveBlocks;
    kestrel::Ref<kestrel::Canvas> MiscBlocks;
    kestrel::Ref<kestrel::Canvas> ForceBlocks;
    kestrel::Ref<kestrel::Canvas> UtilityBlocks;
    kestrel::Ref<kestrel::Canvas> CustomBlocks;
    kestrel::Ref<kestrel::Canvas> DisaterBlocks;

    void Start() override;

    // The category buttons: each shows its own canvas and hides the other six.
    void EnableNormalBlocks();
    void EnableExplosiveBlocks();
    void EnableMiscBlocks();
    void EnableForceBlocks();
    void EnableUtilityBlocks();
    void EnableCustomBlocks();
    void EnableDisasterBlocks();

  private:
    /// Sets all seven in field order; `shown` is 0 for NormalBlocks ... 6 for DisaterBlocks.
    void showOnly(int shown);
};
