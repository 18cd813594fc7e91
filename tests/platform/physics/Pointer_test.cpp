// Pointer presses on colliders: OnMouseDown on the top-most collider's object, OnMouseUp on
// the same object when the press ends.
#include <gtest/gtest.h>

#include "ContactRecorder.h"
#include "PhysicsFixture.h"
#include "platform/core/Viewport.h"
#include "platform/input/Input.h"

namespace kestrel::testing {
namespace {

class PointerTest : public PhysicsFixture {
  public:
    void SetUp() override {
        PhysicsFixture::SetUp();
        // 100 screen pixels per world unit, origin at the screen's corner.
        Viewport::screenToWorld = [](Vector3 s) { return Vector3{s.x / 100.f, s.y / 100.f, 0}; };
    }
    GameObject& Block(const char* name, Vector2 p, float z) {
        GameObject& g = scene().CreateGameObject(name);
        g.transform().SetPosition({p.x, p.y, z});
        g.AddComponent<BoxCollider2D>();
        g.AddComponent<ContactRecorder>();
        return g;
    }
    void Press(Vector2 screen) {
        Input::state().PressPointer(screen);
        Step(1);
    }
    void Release() {
        Input::state().ReleasePointer();
        Step(1);
    }
};

TEST_F(PointerTest, PressGoesToTopMostColliderAndReleaseToTheSameObject) {
    GameObject& back = Block("back", {1, 1}, 0);
    GameObject& front = Block("front", {1.2f, 1}, -1);  // nearer the camera
    GameObject& newer = Block("newer", {3, 1}, 0);
    GameObject& newest = Block("newest", {3.2f, 1}, 0);
    auto rec = [](GameObject& g) -> ContactRecorder& { return *g.GetComponent<ContactRecorder>(); };

    Press({110, 100});  // world (1.1, 1): both back and front
    EXPECT_EQ(rec(front).mouseDowns, 1);
    EXPECT_EQ(rec(back).mouseDowns, 0);
    Input::state().MovePointer({500, 500});
    Step(2);
    EXPECT_EQ(rec(front).mouseUps, 0) << "held";
    Release();
    EXPECT_EQ(rec(front).mouseUps, 1) << "released away from it, still the same object";
    EXPECT_EQ(rec(back).mouseUps, 0);

    Press({310, 100});  // same depth: the newer object draws on top
    Release();
    EXPECT_EQ(rec(newest).mouseDowns, 1);
    EXPECT_EQ(rec(newest).mouseUps, 1);
    EXPECT_EQ(rec(newer).mouseDowns, 0);

    Press({1000, 1000});  // nothing there
    Release();
    int downs = 0;
    for (GameObject* g : {&back, &front, &newer, &newest}) downs += rec(*g).mouseDowns;
    EXPECT_EQ(downs, 2);
}

TEST_F(PointerTest, PressOnChildColliderReachesTheBodyObjectAndSurvivesDestruction) {
    GameObject& body = scene().CreateGameObject("body");
    body.transform().SetPosition({2, 2, 0});
    body.AddComponent<Rigidbody2D>().gravityScale = 0;
    auto& bodyRec = body.AddComponent<ContactRecorder>();
    GameObject& handle = scene().CreateGameObject("handle", &body);
    handle.AddComponent<CircleCollider2D>().radius = 0.3f;
    auto& handleRec = handle.AddComponent<ContactRecorder>();

    Press({200, 200});
    EXPECT_EQ(handleRec.mouseDowns, 1);
    EXPECT_EQ(bodyRec.mouseDowns, 1);
    Destroy(body);
    Step(1);
    Release();  // the pressed objects are gone: nothing is called, nothing breaks
    SUCCEED();
}

}  // namespace
}  // namespace kestrel::testing
