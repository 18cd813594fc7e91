/*
 * Awards achievements and shows each on a sliding banner. FixedUpdate counts blocks for the first
 * two, while the other two wait for a call from elsewhere; all four go through award, which stores
 * the flag, fills the banner and starts the wait routine. achActive links the two sides: award
 * sets it and wait clears it at the end, which lets counting resume.
 */
#include "Scripts/Achivements.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace kestrel;

void Achivements::Start() {
    ach01Got = Prefs::GetInt("ach01", 0);
    ach02Got = Prefs::GetInt("ach02", 0);
    ach03Got = Prefs::GetInt("ach03", 0);
    ach04Got = Prefs::GetInt("ach04", 0);
}

void Achivements::FixedUpdate() {
    if (achActive) return;
    // Both block awards earned: nothing left to count for.
    if (ach01Got != 0 && ach02Got != 0) return;
    // Counted, not collected: this runs every physics step over the whole world.
    const int n = gameObject().scene().CountWithTag("block");
    // The comparison is strict: 1000 blocks earn nothing, 1001 do. The flag is set before the call
    // because award receives it by value and stores what it was given.
    if (ach01Got == 0 && n > kManyBlocks) {
        ach01Got = 1;
        Place1000Blocks();
    }
    if (n > kTooManyBlocks && ach02Got == 0) {
        ach02Got = 1;
        Place10KBlocks();
    }
}

void Achivements::Place1000Blocks() {
    award("ach01", ach01Got, ach01Img, "Blocks'o Plenty", "Place 1000 Blocks in a single world.");
}

void Achivements::Place10KBlocks() {
    award("ach02", ach02Got, ach02Img, "Too Many Blocks!", "Place 5000 Blocks in a single world.");
}

void Achivements::FanInABox() {
    award("ach03", ach03Got, ach03Img, "A Fan in a Box",
          "Whats that? A Car? A Plane? No! Its broken game mechanics!");
}

void Achivements::BoomShagalaga() {
    award("ach04", ach04Got, ach04Img, "Boom Shagalaga!", "Nuke 500 or more blocks at once!");
}

// At a height of 1080 a step is 4 pixels, so 50 steps slide the banner 200; at 2160 it is 8 pixels
// and 400.
float Achivements::SlideStep() {
    return 4.f * static_cast<float>(Screen::height) / 1080.f;
}

void Achivements::award(const char* key, int flag, const std::shared_ptr<Sprite>& picture,
                        const char* title, const char* description) {
    achActive = true;
    Prefs::SetInt(key, flag);
    if (achivementImg) achivementImg->sprite = picture;
    if (achName) achName->text = title;
    if (achDesc) achDesc->text = description;
    if (!achImg) Log::Warning("Achivements has no banner (achImg); the award is kept unseen");
    StartCoroutine(wait());
}

void Achivements::moveBanner(float dy) {
    if (!achImg) return;
    const Vector3 p = achImg->transform().position();
    achImg->transform().SetPosition({p.x, p.y + dy, 0});
}

Routine Achivements::wait() {
    if (achSound) achSound->Play();
    // Taken once for both slides, so the banner returns to its starting height even if the screen
    // height changes meanwhile.
    const float d = SlideStep();
    for (int i = 0; i < kSlideSteps; ++i) {
        co_await WaitForSeconds{0.01f};
        moveBanner(-d);
    }
    co_await WaitForSeconds{kStayDown};
    for (int i = 0; i < kSlideSteps; ++i) {
        co_await WaitForSeconds{0.01f};
        moveBanner(d);
    }
    // Reached after at least 7 s of game time: 0.5 down, 6 waiting, 0.5 back.
    achActive = false;
}
