// The falling-sand scene "sandtest": a camera, the grid's picture stretched over the whole
// screen, the brush on the grid's object, and the controls: kinds, erase mode, save, back.
#include <memory>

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

void BuildSandtest(Scene& scene) {
    scene.GetOrAddSystem<EventSystem>();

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
    texture->filterMode = FilterMode::Point;
    const float ppu = static_cast<float>(SandEngine::kHeight) / (2.f * kHalfHeight);
    const float aspect =
        Screen::height > 0 ? static_cast<float>(Screen::width) / static_cast<float>(Screen::height)
                           : 16.f / 9.f;
    const float pictureWidth = static_cast<float>(SandEngine::kWidth) / ppu;

    GameObject& grid = scene.CreateGameObject("SandGrid");
    grid.transform().SetLocalScale({aspect * 2.f * kHalfHeight / pictureWidth, 1, 1});
    SpriteRenderer& view = grid.AddComponent<SpriteRenderer>();
    view.sprite = Sprite::Create(texture, {0.5f, 0.5f}, ppu);
    view.material.mainTexture = texture;

    SandEngine& engine = grid.AddComponent<SandEngine>();
    engine.border = SandEngine::kWidth;
    engine.texture = texture;
    engine.texturemap = &view;
    SpawnSand& brush = grid.AddComponent<SpawnSand>();

    GameObject& canvas = MakeCanvas(scene, "SandCanvas", 0);
    const Vector2 size{220, 80};
    float y = -20;
    auto button = [&](const char* name, const char* caption) -> Button& {
        Button& b = MakeButton(canvas, name, caption, kTopLeft, {20, y}, size);
        y -= size.y + 10;
        return b;
    };
    Ref<SpawnSand> brushRef = &brush;
    struct Kind {
        const char* name;
        const char* caption;
        int value;
    };
    for (const Kind& k : {Kind{"SandButton", "Sand", SandEngine::kSand},
                          Kind{"WaterButton", "Water", SandEngine::kWater},
                          Kind{"SolidButton", "Solid", SandEngine::kSolid}}) {
        const int value = k.value;
        button(k.name, k.caption).onClick.AddListener([brushRef, value] {
            if (brushRef) brushRef->changeType(value);
        });
    }
    button("EraseButton", "Erase").onClick.AddListener(brush, &SpawnSand::changeerasemode);
    button("SaveButton", "Save").onClick.AddListener(engine, &SandEngine::saveimage);
    button("MenuButton", "Menu").onClick.AddListener(brush, &SpawnSand::returntomenu);
    brush.eraseMode = &MakeLabel(canvas, "EraseMode", "EraseMode: False", kTopLeft, {20, y},
                                 {400, 50}, 30, TextAnchor::MiddleLeft);
}
