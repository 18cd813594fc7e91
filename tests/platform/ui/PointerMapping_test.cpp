/*
 * Feeds mouse, finger, key, wheel and text events through PointerMapping and checks what they
 * leave in InputState. The mapping remembers which source holds the primary pointer, while
 * InputState carries the result: press and release edges, held flags, pointer position and
 * touches. EndFrame separates one frame from the next, so edges are checked before it and lasting
 * state after it.
 */
#include "platform/ui/PointerMapping.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(PointerMapping, AMousePressAndATouchBothBecomeThePrimaryPointer) {
    struct Source {
        const char* name;
        // Plain function pointers suffice because the lambdas capture nothing; the mapping and the
        // state are passed in.
        void (*press)(PointerMapping&, InputState&, Vector2);
        void (*release)(PointerMapping&, InputState&, Vector2);
    };
    const Source sources[] = {
        {"mouse",
         [](PointerMapping& m, InputState& in, Vector2 p) { m.MouseButton(in, 0, true, p); },
         [](PointerMapping& m, InputState& in, Vector2 p) { m.MouseButton(in, 0, false, p); }},
        {"touch", [](PointerMapping& m, InputState& in, Vector2 p) { m.FingerDown(in, 77, p); },
         [](PointerMapping& m, InputState& in, Vector2 p) { m.FingerUp(in, 77, p); }},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        // Fresh for each source, so a pointer held by one cannot affect the other.
        PointerMapping map;
        InputState in;
        s.press(map, in, {100, 200});
        EXPECT_TRUE(in.down[0]);
        EXPECT_TRUE(in.held[0]);
        EXPECT_EQ(in.pointer, (Vector2{100, 200}));
        // Ending the frame clears the press edge but keeps the button held until its release.
        in.EndFrame();
        EXPECT_FALSE(in.down[0]);
        EXPECT_TRUE(in.held[0]);
        // Released at a different point from the press, to show that the release moves the pointer
        // too.
        s.release(map, in, {110, 190});
        EXPECT_TRUE(in.up[0]);
        EXPECT_FALSE(in.held[0]);
        EXPECT_EQ(in.pointer, (Vector2{110, 190}));
    }
}

TEST(PointerMapping, TheFirstFingerOwnsThePointerAndEveryFingerIsATouch) {
    PointerMapping map;
    InputState in;
    map.FingerDown(in, 1000, {10, 10});
    map.FingerDown(in, 2000, {50, 50});
    ASSERT_EQ(in.touches.size(), 2u);
    // The raw ids 1000 and 2000 are replaced by small numbers, handed out from 0 in order of
    // arrival.
    EXPECT_EQ(in.touches[0].fingerId, 0);
    EXPECT_EQ(in.touches[1].fingerId, 1);
    EXPECT_EQ(in.touches[1].phase, TouchPhase::Began);
    in.EndFrame();

    // The second finger moves the touch, not the pointer.
    map.FingerMove(in, 2000, {60, 55});
    EXPECT_EQ(in.pointer, (Vector2{10, 10}));
    EXPECT_EQ(in.touches[1].phase, TouchPhase::Moved);
    // The delta is measured from where the finger went down: 60 - 50 and 55 - 50.
    EXPECT_EQ(in.touches[1].deltaPosition, (Vector2{10, 5}));
    map.FingerMove(in, 1000, {12, 14});
    EXPECT_EQ(in.pointer, (Vector2{12, 14}));

    // A mouse press while a finger holds the pointer changes nothing.
    map.MouseButton(in, 0, true, {500, 500});
    EXPECT_FALSE(in.down[0]);
    EXPECT_EQ(in.pointer, (Vector2{12, 14}));

    // The second finger lifts first, so the primary button must depend on the finger that owns the
    // pointer, not on the number of touches.
    map.FingerUp(in, 2000, {60, 55});
    EXPECT_TRUE(in.held[0]);  // the first finger still holds
    map.FingerUp(in, 1000, {12, 14});
    EXPECT_TRUE(in.up[0]);
    // Lifted touches are gone once the frame ends, which frees their numbers for the finger below.
    in.EndFrame();
    EXPECT_TRUE(in.touches.empty());
    // A new finger takes the lowest free number again.
    map.FingerDown(in, 3000, {1, 1});
    EXPECT_EQ(in.touches[0].fingerId, 0);
    EXPECT_TRUE(in.down[0]);
}

TEST(PointerMapping, CoordinatesButtonsKeysAndWheel) {
    // Window y counts down from the top and screen y up from the bottom, so row 0 of 720 becomes
    // 720.
    EXPECT_EQ(PointerMapping::WindowToScreen(10, 0, 720), (Vector2{10, 720}));
    // The last argument scales window units to pixels before the flip: 10 x 2 = 20 and 1440 - 700
    // x 2 = 40.
    EXPECT_EQ(PointerMapping::WindowToScreen(10, 700, 1440, 2), (Vector2{20, 40}));
    // Touch coordinates are fractions of the window: 0.5 x 1280 = 640 and 720 - 0.25 x 720 = 540.
    EXPECT_EQ(PointerMapping::TouchToScreen(0.5f, 0.25f, 1280, 720), (Vector2{640, 540}));
    EXPECT_EQ(PointerMapping::ButtonIndex(1), 0);
    EXPECT_EQ(PointerMapping::ButtonIndex(3), 1);
    EXPECT_EQ(PointerMapping::ButtonIndex(2), 2);
    // A button with no counterpart gives -1, which must not be used as an index.
    EXPECT_EQ(PointerMapping::ButtonIndex(4), -1);
    EXPECT_EQ(PointerMapping::KeyName("Return"), "return");
    EXPECT_EQ(PointerMapping::KeyName("A"), "a");
    EXPECT_EQ(PointerMapping::KeyName("Left"), "left");

    PointerMapping map;
    InputState in;
    map.Key(in, "e", true);
    EXPECT_TRUE(in.keysDown.count("e"));
    map.MouseWheel(in, 1.5f);
    // Wheel movements within a frame add up, so 1.5 and -0.5 leave 1.
    map.MouseWheel(in, -0.5f);
    EXPECT_FLOAT_EQ(in.scroll, 1.f);
    map.MouseButton(in, 1, true, {3, 3});
    EXPECT_TRUE(in.held[1]);
    map.TextTyped(in, "h\xC3\xA9");
    EXPECT_EQ(in.typed, "h\xC3\xA9");
    // Key "e" and button 1 are still held here with no release event sent; this call has to let go
    // of both.
    map.ReleaseAll(in);
    EXPECT_FALSE(in.held[1]);
    EXPECT_TRUE(in.keysHeld.empty());
}

}  // namespace
}  // namespace kestrel
