/*
 * Copies six slider values into a block template once per physics step, and shows them in the
 * description label and the preview image. Start finds the GameEngine through the "game" tag.
 * FixedUpdate then uses its selected item as the gate and writes the text to its label.
 */
#include "Scripts/CustomBlock.h"

#include <charconv>

#include "Scripts/GameEngine.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace kestrel;

namespace {

constexpr int kCustomBlock = 35, kCustomOrbit = 42;
constexpr std::size_t kSliderCount = 6;

/// Shortest decimal text that reads back as the same float (12.5, 0.1, 3).
std::string decimal(float v) {
    // The shortest form of any float fits in 32 characters, so the conversion cannot run out of
    // room.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

std::string CustomBlock::Describe(float mass, float x, float y) {
    return "Name: Custom Block\nMass: " + decimal(mass) + "\nSize: " + decimal(x) + "x" +
           decimal(y);
}

void CustomBlock::Start() {
    GameObject* game = FindWithTag("game");
    ge = game ? game->GetComponent<GameEngine>() : nullptr;
    if (!ge) Log::Error("CustomBlock needs a GameEngine on the object tagged \"game\"");
    if (sliders.size() < kSliderCount)
        Log::Errorf("CustomBlock has {} sliders; give it six (r, g, b, mass, width, height)",
                    sliders.size());
}

void CustomBlock::FixedUpdate() {
    if (!ge || (ge->item != kCustomBlock && ge->item != kCustomOrbit)) return;
    // Start only logs a shortage, so the indexing below still needs this test at each step.
    if (sliders.size() < kSliderCount) return;
    for (std::size_t i = 0; i < kSliderCount; ++i)
        if (!sliders[i]) return;  // a slider was destroyed: keep the template as it is

    // Slider values are stretched tenfold: 0.25 gives a mass of 2.5.
    customMass = sliders[3]->value * 10;
    customX = sliders[4]->value * 10;
    customY = sliders[5]->value * 10;
    // A slider at 0 gives 0.1 here, so the template cannot shrink to nothing in width or height.
    if (customX < kMinSize) customX = kMinSize;
    if (customY < kMinSize) customY = kMinSize;

    if (ge->desc) ge->desc->text = Describe(customMass, customX, customY);

    CustomColor = Color{sliders[0]->value, sliders[1]->value, sliders[2]->value, 1};
    if (customBlockUI)
        if (auto* img = customBlockUI->GetComponent<Image>()) img->color = CustomColor;
    // The label and preview are already up to date at this point, so they work even without a
    // template.
    if (!customBlock) return;
    if (auto* sr = customBlock->GetComponent<SpriteRenderer>()) sr->color = CustomColor;
    if (auto* rb = customBlock->GetComponent<Rigidbody2D>()) rb->mass = customMass;
    // A Block orbits as a circle, so it keeps a square scale.
    const float h = ge->item == kCustomOrbit ? customX : customY;
    customBlock->transform().SetLocalScale({customX, h, 0});
}
