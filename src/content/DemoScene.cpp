/*
 * Puts together a complete scene in code, with no scene data loaded. Register hands Build to the
 * engine under a scene name, and Build then fills the empty Scene it is given, from camera and
 * world objects through to the canvas. Two local helpers keep the objects uniform: style derives a
 * sprite's look from one colour and block turns a sprite into a placed, tagged object. The
 * button's listener outlives Build, so what it needs is held by shared pointer or by pointers to
 * objects of the scene.
 */
#include "content/DemoScene.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Sprites.h"
#include "platform/ui/DefaultControls.h"

using namespace kestrel;

namespace {

// Returns the new object so that a caller can override what was set here, as the ground does with
// its tag and sorting order. The angle is in degrees about z.
GameObject& block(Scene& scene, const std::string& name, std::shared_ptr<Sprite> sprite,
                  Vector3 pos, float angle = 0) {
    GameObject& o = scene.CreateGameObject(name);
    o.tag = "block";
    o.transform().SetPosition(pos);
    o.transform().SetEulerAngles({0, 0, angle});
    o.AddComponent<SpriteRenderer>().sprite = std::move(sprite);
    return o;
}

SpriteStyle style(Color fill, const char* mark) {
    SpriteStyle s;
    s.fill = fill;
    // The border is the fill darkened to 45 percent, so a red of 0.6 gives 0.27. Its alpha is
    // fixed at 1 whatever the fill's alpha is.
    s.border = {fill.r * 0.45f, fill.g * 0.45f, fill.b * 0.45f, 1};
    s.borderWidth = 4;
    s.mark = mark;
    return s;
}

}  // namespace

void DemoScene::Register() {
    // Build is passed as a function and does not run here.
    Engine::RegisterScene("Demo", Build);
}

void DemoScene::Build(Scene& scene) {
    GameObject& camera = scene.CreateGameObject("Main Camera");
    camera.tag = "MainCamera";
    camera.transform().SetPosition({0, 0, -10});
    Camera& cam = camera.AddComponent<Camera>();
    cam.orthographicSize = 5;
    cam.backgroundColor = {0.13f, 0.16f, 0.22f, 1};

    SpriteStyle groundStyle = style({0.3f, 0.62f, 0.28f, 1}, "");
    GameObject& ground =
        block(scene, "map", Sprites::Rectangle(800, 40, groundStyle), {0, -3.6f, 0});
    // Replaces the "block" tag that the helper gave it, so code that looks for blocks by tag
    // passes over the ground.
    ground.tag = "Untagged";
    ground.GetComponent<SpriteRenderer>()->sortingOrder = -1;
    // Widens the 800 pixel strip to the equivalent of 2000 and leaves its height alone.
    ground.transform().SetLocalScale({2.5f, 1, 1});

    block(scene, "Grass", Sprites::Rectangle(96, 96, style({0.35f, 0.75f, 0.3f, 1}, "G")),
          {-5.5f, -2.9f, 0});
    block(scene, "TNT", Sprites::Rectangle(96, 96, style({0.85f, 0.2f, 0.15f, 1}, "TNT")),
          {-3.5f, -2.9f, 0});
    block(scene, "Nuke", Sprites::Circle(110, style({0.95f, 0.8f, 0.1f, 1}, "N")),
          {-1.2f, -2.85f, 0});
    block(scene, "Magnet", Sprites::Ring(110, 26, style({0.3f, 0.45f, 0.95f, 1}, "")),
          {1.2f, -2.85f, 0});
    block(scene, "Fan", Sprites::Triangle(110, 96, style({0.65f, 0.35f, 0.85f, 1}, "^")),
          {3.4f, -2.9f, 0});
    block(scene, "Metal", Sprites::Rectangle(96, 96, style({0.6f, 0.62f, 0.66f, 1}, "M")),
          {5.4f, -2.4f, 0}, 30);

    GameObject& sparks = scene.CreateGameObject("Sparks");
    sparks.transform().SetPosition({0, 1.5f, 0});
    auto& ps = sparks.AddComponent<ParticleSystem>();
    ps.main.loop = true;
    ps.main.duration = 0.8f;
    // Longer than the 0.8 second cycle, so the last sparks of one cycle are still alive when the
    // next starts.
    ps.main.startLifetime = 0.9f;
    ps.main.startSpeed = 2.5f;
    ps.main.startSize = 0.09f;
    ps.main.gravityModifier = 0.3f;
    ps.main.startColor = {1, 0.65f, 0.2f, 1};
    ps.emission.burstCount = 60;
    ps.sortingOrder = 5;

    // A template dropped by the button; copies fall in a line across the screen.
    GameObject& drop = scene.CreateTemplate("Drop");
    // The template does not go through block(), so the tag and renderer are set by hand.
    drop.tag = "block";
    drop.AddComponent<SpriteRenderer>().sprite =
        Sprites::Rectangle(64, 64, style({0.2f, 0.75f, 0.8f, 1}, "+"));

    Canvas& canvas = DefaultControls::CreateCanvas(scene, "Canvas");
    Text& title = DefaultControls::CreateText(canvas.gameObject(), "Title", "Kestrel Sandbox", 96,
                                              {0, -40}, {1400, 130});
    title.gameObject().GetComponent<RectTransform>()->Anchor({0.5f, 1}, {0, -40}, {1400, 130});
    title.color = {0.96f, 0.96f, 0.92f, 1};
    Text& hint = DefaultControls::CreateText(canvas.gameObject(), "Hint",
                                             "Blocks drawn without art: colour, shape and a mark",
                                             36, {}, {1400, 60});
    // The offset of 170 is the title's 40 plus its height of 130, which puts the hint directly
    // below it.
    hint.gameObject().GetComponent<RectTransform>()->Anchor({0.5f, 1}, {0, -170}, {1400, 60});
    hint.color = {0.75f, 0.8f, 0.88f, 1};

    Button& button =
        DefaultControls::CreateButton(canvas.gameObject(), "Drop Button", "Drop a block", {},
                                      {360, 96}, {0.98f, 0.77f, 0.25f, 1});
    button.gameObject().tag = "UI";
    button.gameObject().GetComponent<RectTransform>()->Anchor({1, 1}, {-40, -40}, {360, 96});
    Text& count = DefaultControls::CreateText(canvas.gameObject(), "Count", "Dropped: 0", 36, {},
                                              {360, 50}, TextAnchor::MiddleRight);
    count.gameObject().GetComponent<RectTransform>()->Anchor({1, 1}, {-40, -150}, {360, 50});
    count.color = {0.95f, 0.95f, 0.95f, 1};

    // Shared so that the count survives the end of Build; the listener's copy keeps it alive.
    auto dropped = std::make_shared<int>(0);
    // Pointers are taken because capturing the references with [=] would copy the objects
    // themselves.
    GameObject* tmpl = &drop;
    Scene* sc = &scene;
    Text* label = &count;
    button.onClick.AddListener([=] {
        int n = ++*dropped;
        // The remainder runs from 0 to 12, giving x from -6 to 6. As 7 and 13 share no factor, 13
        // drops in a row use 13 different columns: n = 1, 2, 3 give 1, -5, 2.
        float x = -6.f + static_cast<float>((n * 7) % 13);
        // The height cycles through 1.2, 1.9, 2.6 and 0.5, and the tilt grows by 15 degrees a
        // drop, a full turn after 24.
        sc->Instantiate(*tmpl, {x, 0.5f + static_cast<float>(n % 4) * 0.7f, 0}, 15.f * n);
        label->text = "Dropped: " + std::to_string(n);
    });
}
