#pragma once
// Helpers for driving the UI as a player would.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/Harness.h"

namespace kestrel::testing {

/// A headless game on a 1920 x 1080 screen (the canvases' reference size, so screen and
/// canvas units agree); the screen size is put back afterwards.
class ReferenceScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedW_ = Screen::width;
        savedH_ = Screen::height;
        Screen::width = 1920;
        Screen::height = 1080;
    }
    void TearDown() override {
        Screen::width = savedW_;
        Screen::height = savedH_;
    }
    Game game;

  private:
    int savedW_ = 0, savedH_ = 0;
};

/// Screen centre of the named object's rect (after a layout pass).
inline Vector2 ScreenCentreOf(Game& game, const std::string& name) {
    Canvas::ForceUpdateCanvases();
    GameObject* o = game.scene().Find(name);
    EXPECT_NE(o, nullptr) << "no active object named " << name;
    if (!o) return {};
    auto* rt = o->GetComponent<RectTransform>();
    EXPECT_NE(rt, nullptr) << name << " has no RectTransform";
    return rt ? rt->screenRect().center() : Vector2{};
}

/// Presses the pointer on the centre of the named control, runs a frame, releases it and
/// runs another frame.
inline void ClickByName(Game& game, const std::string& name) {
    Vector2 c = ScreenCentreOf(game, name);
    game.PointerDown(c);
    game.Step();
    game.PointerUp();
    game.Step();
}

}  // namespace kestrel::testing
