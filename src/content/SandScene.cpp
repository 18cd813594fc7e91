// The falling-sand scene "sandtest": a camera, the grid's picture stretched over the whole
// screen, the brush on the grid's object, and the controls: kinds, erase mode, save, back.
#include <memory>
#include <string>
#include <vector>

#include "content/Widgets.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/EventSystem.h"
#include "sand/SandEngine.h"
#include "sand/SpawnSand.h"

using namespace kestrel;
using namespace widgets;

void BuildSandtest(Scene& scene);

// Builds the scene from the back forward: camera, texture, the grid object with its view, engine
// and brush, then the controls. The controls come last because their handlers refer to the engine
// and the brush.
void BuildSandtest(Scene& scene) {
    scene.GetOrAddSystem<EventSystem>();

    // Half the height of the view in world units. The camera size and the picture's scale both use
    // it, which is what keeps the picture filling the screen from top to bottom.
    constexpr float kHalfHeight = 5.f;
    GameObject& camera = scene.CreateGameObject("Main Camera");
    camera.tag = "MainCamera";
    camera.transform().SetPosition({0, 0, -10});
    Camera& cam = camera.AddComponent<Camera>();
    cam.orthographicSize = kHalfHeight;
    cam.backgroundColor = {0.08f, 0.08f, 0.1f, 1};

    // The picture is 2 * kHalfHeight units high; its width is stretched to the screen's
    // aspect, so cell (0, 0) sits at the bottom-left pixel whatever the window's shape.
    auto texture = std::make_shared<Texture>(SandEngine::kWidth, SandEngine::kHeight);
    texture->name = "sand";
    // Point filtering keeps the cells as sharp squares when the picture is enlarged; smoothing
    // would blur neighbouring cells together.
    texture->filterMode = FilterMode::Point;
    // Pixels per unit, chosen so that the grid's full height comes to 10 units. A grid 200 cells
    // high would give 20.
    const float ppu = static_cast<float>(SandEngine::kHeight) / (2.f * kHalfHeight);
    // A screen height of zero would mean a division by zero, so 16:9 is assumed in that case.
    const float aspect =
        Screen::height > 0 ? static_cast<float>(Screen::width) / static_cast<float>(Screen::height)
                           : 16.f / 9.f;
    const float pictureWidth = static_cast<float>(SandEngine::kWidth) / ppu;

    GameObject& grid = scene.CreateGameObject("SandGrid");
    // Stretches the width alone, as the height already fits. For example, a picture 20 units wide
    // on a 2:1 screen, whose view is also 20 units wide, gets a scale of 1; on a square screen it
    // gets 0.5.
    grid.transform().SetLocalScale({aspect * 2.f * kHalfHeight / pictureWidth, 1, 1});
    SpriteRenderer& view = grid.AddComponent<SpriteRenderer>();
    view.sprite = Sprite::Create(texture, {0.5f, 0.5f}, ppu);
    view.material.mainTexture = texture;

    SandEngine& engine = grid.AddComponent<SandEngine>();
    engine.border = SandEngine::kWidth;
    // The engine shares the very texture that the sprite and the material use, so there is one
    // picture and no copy to keep in step.
    engine.texture = texture;
    engine.texturemap = &view;
    SpawnSand& brush = grid.AddComponent<SpawnSand>();

    GameObject& canvas = MakeCanvas(scene, "SandCanvas", 0);
    const Vector2 size{220, 80};
    float y = -20;
    // Adds a button below the last one. y is captured by reference and drops by 90 per call, so
    // the order of the calls sets the layout: -20, -110, -200 and onward.
    auto button = [&](const char* name, const char* caption) -> Button& {
        Button& b = MakeButton(canvas, name, caption, kTopLeft, {20, y}, size);
        y -= size.y + 10;
        return b;
    };
    // The handlers hold Refs and check them before use, because they run after this function has
    // returned and its local references are gone.
    Ref<SpawnSand> brushRef = &brush;
    struct Kind {
        const char* name;
        const char* caption;
        int value;
    };
    // The kind buttons show which kind the brush places: the chosen one lit, the others
    // plain, and a label beside them.
    const Color plain{0.22f, 0.24f, 0.3f, 0.92f}, chosen{0.85f, 0.6f, 0.15f, 1};
    // Runs parallel to kinds and kindButtons: index i means the same kind in all three, and
    // showKind relies on that.
    std::vector<Ref<Image>> kindBacks;
    const Kind kinds[] = {Kind{"SandButton", "Sand", SandEngine::kSand},
                          Kind{"WaterButton", "Water", SandEngine::kWater},
                          Kind{"SolidButton", "Solid", SandEngine::kSolid}};
    std::vector<Button*> kindButtons;
    for (const Kind& k : kinds) {
        Button& b = button(k.name, k.caption);
        kindButtons.push_back(&b);
        kindBacks.emplace_back(b.gameObject().GetComponent<Image>());
    }
    Text& kindLabel = MakeLabel(canvas, "SandKind", "Brush: Sand", kTopLeft, {260, -20}, {500, 60},
                                32, TextAnchor::MiddleLeft);
    Ref<Text> kindLabelRef = &kindLabel;
    // Lights the button at the given index, resets the others and rewrites the label. Everything
    // is captured by value, since copies of this lambda live on inside the click handlers.
    auto showKind = [kindBacks, kindLabelRef, plain, chosen](std::size_t index,
                                                             const char* caption) {
        for (std::size_t i = 0; i < kindBacks.size(); ++i)
            if (kindBacks[i]) kindBacks[i]->color = i == index ? chosen : plain;
        if (kindLabelRef) kindLabelRef->text = std::string("Brush: ") + caption;
    };
    // Value and caption are copied out because the kinds array ends with this function. Copying
    // the caption's pointer is enough, as it points to a string literal.
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        const int value = kinds[i].value;
        const char* caption = kinds[i].caption;
        kindButtons[i]->onClick.AddListener([brushRef, value, showKind, i, caption] {
            if (brushRef) brushRef->changeType(value);
            showKind(i, caption);
        });
    }
    // This changes the display and not the brush: changeType is not called, so the first entry of
    // kinds has to match the kind the brush begins with.
    showKind(0, kinds[0].caption);  // the brush starts with sand

    button("EraseButton", "Erase").onClick.AddListener(brush, &SpawnSand::changeerasemode);
    // Saving says whether it worked: the picture becomes the small map's ground.
    Text& saved = MakeLabel(canvas, "SaveMessage", "", kTopLeft, {260, -20 - 4 * (size.y + 10)},
                            {900, 60}, 30, TextAnchor::MiddleLeft);
    Ref<Text> savedRef = &saved;
    Ref<SandEngine> engineRef = &engine;
    // The fifth button, at -20 - 4 * 90 = -380, the same height as the message label. Adding or
    // removing a button above it means changing the 4 in that label's position.
    button("SaveButton", "Save").onClick.AddListener([engineRef, savedRef] {
        if (!engineRef) return;
        const bool ok = engineRef->saveimage();
        // The result is reported if the label still exists; the saving itself does not depend on
        // it.
        if (savedRef)
            savedRef->text = ok ? "Saved: the small map's ground is this picture"
                                : "Could not save the picture (see the log)";
    });
    button("MenuButton", "Menu").onClick.AddListener(brush, &SpawnSand::returntomenu);
    // After six buttons y stands at -560, so this label comes right under the last one. It is
    // handed to the brush, and its first text has to agree with the erase mode the brush starts
    // in.
    brush.eraseMode = &MakeLabel(canvas, "EraseMode", "EraseMode: False", kTopLeft, {20, y},
                                 {400, 50}, 30, TextAnchor::MiddleLeft);
}
