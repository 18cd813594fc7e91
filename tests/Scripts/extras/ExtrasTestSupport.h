#pragma once
/// Shared moves for the extras tests: dragging the editor's sliders as a player does.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "support/game/SandboxHarness.h"

namespace extras_test {

using kestrel::testing::SandboxGame;

inline kestrel::Slider* slider(SandboxGame& g, const std::string& name) {
    kestrel::GameObject* o = g.scene().Find(name);
    EXPECT_NE(o, nullptr) << "no slider named " << name;
    return o ? o->GetComponent<kestrel::Slider>() : nullptr;
}

/// Presses the slider, drags to `fraction` of its track (outside 0..1 drags past an end,
/// which pins the value there) and lets go.
inline void Drag(SandboxGame& g, const std::string& name, float fraction) {
    g.Step();
    kestrel::GameObject* o = g.scene().Find(name);
    ASSERT_NE(o, nullptr) << name;
    kestrel::Rect r = o->GetComponent<kestrel::RectTransform>()->screenRect();
    const float y = r.y + r.height / 2;
    g.PointerDown({r.x + r.width / 2, y});
    g.Step();
    g.PointerMove({r.x + r.width * fraction, y});
    g.Step();
    g.PointerUp();
    g.Step();
}

}  // namespace extras_test
