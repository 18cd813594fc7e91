#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/core/Viewport.h"
#include "support/Harness.h"

namespace kestrel {
namespace {

struct ScreenGuard {
    int w = Screen::width, h = Screen::height;
    ~ScreenGuard() {
        Screen::width = w;
        Screen::height = h;
    }
};

struct CameraCase {
    int width, height;
    Vector3 cameraPos;
    float size;
    Vector2 screen;
    Vector2 world;
};

class CameraMapping : public ::testing::TestWithParam<CameraCase> {};

TEST_P(CameraMapping, ScreenToWorldAndBack) {
    const CameraCase& c = GetParam();
    ScreenGuard guard;
    Screen::width = c.width;
    Screen::height = c.height;
    testing::Game game;
    GameObject& o = game.scene().CreateGameObject("Main Camera");
    o.tag = "MainCamera";
    o.transform().SetPosition(c.cameraPos);
    Camera& cam = o.AddComponent<Camera>();
    cam.orthographicSize = c.size;

    // Depth minus the camera's z lands on the plane z = 0.
    Vector3 w = cam.ScreenToWorldPoint({c.screen.x, c.screen.y, -c.cameraPos.z});
    EXPECT_NEAR(w.x, c.world.x, 1e-3f);
    EXPECT_NEAR(w.y, c.world.y, 1e-3f);
    EXPECT_NEAR(w.z, 0.f, 1e-6f);

    Vector3 back = cam.WorldToScreenPoint(w);
    EXPECT_NEAR(back.x, c.screen.x, 1e-2f);
    EXPECT_NEAR(back.y, c.screen.y, 1e-2f);
    EXPECT_NEAR(back.z, -c.cameraPos.z, 1e-5f);

    // The published mapping is the main camera's.
    Vector3 v = Viewport::ScreenToWorld({c.screen.x, c.screen.y, 0});
    EXPECT_NEAR(v.x, c.world.x, 1e-3f);
    EXPECT_NEAR(v.y, c.world.y, 1e-3f);
    EXPECT_NEAR(v.z, c.cameraPos.z, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CameraMapping,
    ::testing::Values(
        // Centre of the screen is the camera's position.
        CameraCase{1280, 720, {0, 0, -10}, 5, {640, 360}, {0, 0}},
        // Top edge is size units above the camera; bottom-left corner.
        CameraCase{1280, 720, {0, 0, -10}, 5, {640, 720}, {0, 5}},
        CameraCase{1280, 720, {0, 0, -10}, 5, {0, 0}, {-5 * 1280.f / 720.f, -5}},
        // A moved camera on a portrait phone screen.
        CameraCase{720, 1280, {-100, 20, -10}, 8, {720, 1280}, {-100 + 8 * 720.f / 1280.f, 28}},
        // A wide window, zoomed far out (the void map's range).
        CameraCase{1920, 1080, {-5000, 0, -10}, 100, {960 + 540, 540}, {-4900, 0}},
        // A tiny window, zoomed in to the smallest size.
        CameraCase{320, 240, {-917, 3, -10}, 1, {0, 240}, {-917 - 320.f / 240.f, 4}}));

TEST(Camera, MainPrefersTheTaggedCameraAndViewportClearsWithTheLastCamera) {
    testing::Game game;
    Scene& s = game.scene();
    GameObject& a = s.CreateGameObject("Other");
    Camera& ca = a.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &ca);  // untagged, but the only one

    GameObject& b = s.CreateGameObject("Main Camera");
    b.tag = "MainCamera";
    Camera& cb = b.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &cb);

    cb.enabled = false;
    EXPECT_EQ(Camera::main(), &ca);
    cb.enabled = true;

    ASSERT_TRUE(static_cast<bool>(Viewport::screenToWorld));
    s.Destroy(b);
    EXPECT_EQ(Camera::main(), &ca);
    s.Destroy(a);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_FALSE(static_cast<bool>(Viewport::screenToWorld));
    // Without a camera the screen point is used as it is.
    EXPECT_EQ(Viewport::ScreenToWorld({3, 4, 0}), (Vector3{3, 4, 0}));
}

}  // namespace
}  // namespace kestrel
