#pragma once
/// The custom-block editor: six sliders set the colour, mass and size of the custom block's
/// template, so every copy placed afterwards takes them while earlier copies keep theirs.
/// Works only while Custom Block (35) or A Block (42) is selected.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace kestrel {
class Slider;
}
class GameEngine;

class CustomBlock : public kestrel::Behaviour<CustomBlock> {
  public:
    /// By index: 0 red, 1 green, 2 blue, 3 mass, 4 width, 5 height.
    std::vector<kestrel::Ref<kestrel::Slider>> sliders;
    /// The template the editor changes (sprite colour, body mass, local scale).
    kestrel::Ref<kestrel::GameObject> customBlock;
    /// The panel's preview picture; its image takes the colour.
    kestrel::Ref<kestrel::GameObject> customBlockUI;

    kestrel::Color CustomColor{1, 1, 1, 1};
    float customMass = 0;
    float customX = 0, customY = 0;

    /// Smallest width or height the editor gives the template.
    static constexpr float kMinSize = 0.1f;

    void Start() override;
    /// The editing step, once per physics step.
    void FixedUpdate() override;

    /// The description text for these values, e.g. "Name: Custom Block\nMass: 12.5\nSize: 1x0.1".
    static std::string Describe(float mass, float x, float y);

  private:
    kestrel::Ref<GameEngine> ge;
};
