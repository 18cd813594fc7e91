#pragma once
/// The four local achievements on the object tagged "game". Each is earned once per device
/// (kept in the preferences "ach01" to "ach04") and announced by a sliding banner.
#include <memory>
#include <string>

#include "platform/core/Engine.h"

namespace kestrel {
class AudioSource;
class Image;
class Text;
class Sprite;
}  // namespace kestrel

class Achivements : public kestrel::Behaviour<Achivements> {
  public:
    kestrel::Ref<kestrel::AudioSource> achSound;
    /// True while a banner is under way; the count check waits for it.
    bool achActive = false;
    /// The banner object that slides.
    kestrel::Ref<kestrel::GameObject> achImg;
    kestrel::Ref<kestrel::Image> achivementImg;
    kestrel::Ref<kestrel::Text> achName, achDesc;
    std::shared_ptr<kestrel::Sprite> ach01Img, ach02Img, ach03Img, ach04Img;
    /// 1 once earned.
    int ach01Got = 0, ach02Got = 0, ach03Got = 0, ach04Got = 0;

    /// Block counts above which "ach01" and "ach02" are earned.
    static constexpr int kManyBlocks = 1000, kTooManyBlocks = 5000;
    /// The banner slides in this many steps of 0.01 s (game time) and stays this long.
    static constexpr int kSlideSteps = 50;
    static constexpr float kStayDown = 6.f;

    /// Reads the four flags from the preferences.
    void Start() override;
    /// The count check: skipped while a banner shows.
    void FixedUpdate() override;

    // Awards: the caller sets the achievement's flag to 1 first; each stores the flag,
    // fills the banner and starts it.
    void Place1000Blocks();
    void Place10KBlocks();
    void FanInABox();
    void BoomShagalaga();

    /// How far one slide step moves the banner: 4 x screen height / 1080 pixels.
    static float SlideStep();

  private:
    void award(const char* key, int flag, const std::shared_ptr<kestrel::Sprite>& picture,
               const char* title, const char* description);
    /// The banner routine: sound, slide down, stay, slide back, then idle again.
    kestrel::Routine wait();
    void moveBanner(float dy);
};
