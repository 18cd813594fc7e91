/*
 * Plays the sandbox scene through the pointer: controls are found by object name, checked for
 * visibility with the event system's raycast, and tapped at their centre. Lookups go to the
 * current scene each time, so nothing is cached across a scene change. Failed lookups are reported
 * as test failures here, and most helpers then return an empty value so the test can go on.
 */
#include "support/game/SandboxHarness.h"

#include <gtest/gtest.h>

#include "Scripts/PanZoom.h"
#include "Scripts/Settings.h"
#include "content/Scenes.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kestrel::testing {

SandboxGame::SandboxGame(std::uint32_t seed) : Game("", seed) {
    // The scenes must be registered before one can be loaded by name, which is why the base class
    // is given no scene to start with.
    RegisterGameScenes();
    Load("Sandbox");
    Step();
}

GameEngine& SandboxGame::world() {
    GameObject* g = scene().FindWithTag("game");
    EXPECT_NE(g, nullptr) << "no object tagged \"game\"";
    return *g->GetComponent<GameEngine>();
}

void SandboxGame::Select(const std::string& selector) {
    EXPECT_TRUE(world().Select(selector)) << selector;
}

Vector2 SandboxGame::ControlCentre(const std::string& objectName) {
    GameObject* o = scene().Find(objectName);
    EXPECT_NE(o, nullptr) << "no active control named " << objectName;
    // EXPECT records the failure but does not return, so the null pointer still needs its own
    // exit.
    if (!o) return {};
    auto* rt = o->GetComponent<RectTransform>();
    EXPECT_NE(rt, nullptr) << objectName << " has no RectTransform";
    if (!rt) return {};
    Rect r = rt->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

bool SandboxGame::ControlShown(const std::string& objectName) {
    GameObject* o = scene().Find(objectName);
    auto* rt = o ? o->GetComponent<RectTransform>() : nullptr;
    if (!rt) return false;
    // Brings the rectangles up to date without running a frame, so the centre is right even just
    // after a change.
    Canvas::UpdateLayout(scene());
    Rect r = rt->screenRect();
    Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    // The hit may be a child, such as the label on a button, so each hit is followed up through
    // its parents until the named object turns up.
    for (const RaycastResult& hit : scene().GetOrAddSystem<EventSystem>().RaycastAll(centre))
        for (GameObject* g = hit.gameObject; g; g = g->parent())
            if (g == o) return true;
    return false;
}

void SandboxGame::Click(const std::string& objectName) {
    Step();  // lay out controls made since the last frame
    // Checked apart from visibility so that a missing control and a hidden one give different
    // messages.
    if (!scene().Find(objectName)) {
        ADD_FAILURE() << "no active control named " << objectName;
        return;
    }
    if (!ControlShown(objectName)) {
        // A press there would land on whatever is behind it, the world included.
        ADD_FAILURE() << objectName << " is hidden; a player cannot press it";
        return;
    }
    Tap(ControlCentre(objectName));
}

void SandboxGame::PlaceAt(Vector2 w) {
    TapWorld(w);
}

std::vector<GameObject*> SandboxGame::Tagged(const std::string& tag) {
    return scene().FindGameObjectsWithTag(tag);
}

std::string SandboxGame::LabelText(const std::string& objectName) {
    GameObject* o = scene().Find(objectName);
    EXPECT_NE(o, nullptr) << "no active label named " << objectName;
    if (!o) return {};
    auto* t = o->GetComponent<Text>();
    EXPECT_NE(t, nullptr) << objectName << " has no Text";
    return t ? t->text : std::string();
}

void SandboxGame::EnterSandbox() {
    auto* settings = scene().FindWithTag("settings");
    auto* game = scene().FindWithTag("game");
    // ASSERT returns from this function only, and compiles only because it returns void; the
    // caller carries on after a failure.
    ASSERT_TRUE(settings && game);
    settings->GetComponent<Settings>()->Play();
    // Each menu step gets a frame to take effect before the next one relies on it.
    Step();
    settings->GetComponent<Settings>()->SelectSimulationBlock();
    Step();
    game->GetComponent<PanZoom>()->SelectMediumMap();
    Step(2);
    // The advert may not appear, and Click would fail the test on a hidden control, so it is asked
    // about first.
    if (ControlShown("AdvertCloseButton")) Click("AdvertCloseButton");
    Step();
}

Vector2 SandboxGame::Spot(float dx, float dy) {
    Camera* cam = Camera::main();
    // Without a main camera the offset counts from the world origin. With the camera at (3, 4),
    // Spot(1, -2) gives (4, 2).
    Vector2 c = cam ? cam->transform().position().xy() : Vector2{};
    return {c.x + dx, c.y + dy};
}

}  // namespace kestrel::testing
