/*
 * Folds mouse and finger events into one InputState, with owner_ deciding which device drives
 * button 0. A finger claims the pointer only when it is free, the mouse whenever no finger has it;
 * the owner's release, or ReleaseAll, frees it. Front-end finger ids are paired in fingers_ with
 * small touch numbers, and moves and releases find their Touch through that pairing.
 */
#include "platform/ui/PointerMapping.h"

#include <algorithm>
#include <cctype>

namespace kestrel {

Vector2 PointerMapping::WindowToScreen(float x, float y, int screenHeight,
                                       float pixelsPerWindowUnit) {
    // screenHeight is in pixels, so y is scaled before the flip: y = 100 at 2 pixels per unit and
    // height 1080 gives 1080 - 200 = 880.
    return {x * pixelsPerWindowUnit, static_cast<float>(screenHeight) - y * pixelsPerWindowUnit};
}

Vector2 PointerMapping::TouchToScreen(float nx, float ny, int screenWidth, int screenHeight) {
    return {nx * static_cast<float>(screenWidth), (1.f - ny) * static_cast<float>(screenHeight)};
}

int PointerMapping::ButtonIndex(int mouseButton) {
    switch (mouseButton) {
        case 1:
            return 0;
        case 3:
            return 1;
        case 2:
            return 2;
        default:
            return -1;
    }
}

std::string PointerMapping::KeyName(std::string_view name) {
    std::string out(name);
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void PointerMapping::MouseMove(InputState& in, Vector2 screen) {
    // Mouse motion is dropped while a finger owns the pointer, so the pointer does not jump away
    // from the finger.
    if (owner_ != Owner::Finger) in.MovePointer(screen);
}

void PointerMapping::MouseButton(InputState& in, int button, bool down, Vector2 screen) {
    if (button < 0 || button > 2) return;
    // Buttons 1 and 2 have no owner: they work even during a touch and press at the pointer's
    // present place, not at `screen`.
    if (button != 0) {
        if (down)
            in.PressPointer(in.pointer, button);
        else
            in.ReleasePointer(button);
        return;
    }
    if (down) {
        if (owner_ == Owner::Finger) return;  // a finger holds the pointer
        owner_ = Owner::Mouse;
        in.PressPointer(screen, 0);
    } else if (owner_ == Owner::Mouse) {
        owner_ = Owner::None;
        // The move comes first so that the release happens at the final position. A mouse release
        // whose press was refused never gets here.
        in.MovePointer(screen);
        in.ReleasePointer(0);
    }
}

void PointerMapping::MouseWheel(InputState& in, float amount) {
    in.scroll += amount;
}

// Returns null for an unknown finger or one whose touch has finished. The result points into
// in.touches, so it must not be kept across a push_back.
Touch* PointerMapping::touchOf(InputState& in, std::int64_t finger) {
    auto f = std::find_if(fingers_.begin(), fingers_.end(),
                          [&](const Finger& x) { return x.id == finger; });
    if (f == fingers_.end()) return nullptr;
    for (auto& t : in.touches)
        if (t.fingerId == f->fingerId && t.phase != TouchPhase::Ended &&
            t.phase != TouchPhase::Canceled)
            return &t;
    return nullptr;
}

void PointerMapping::FingerDown(InputState& in, std::int64_t finger, Vector2 screen) {
    if (touchOf(in, finger)) return;  // a repeated down for a finger already held
    // A pairing can outlast its listed touch; dropping it keeps later lookups from finding the old
    // number.
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                  [&](const Finger& x) { return x.id == finger; }),
                   fingers_.end());
    // The smallest number no listed touch uses, as touch screens number fingers.
    int id = 0;
    // With 0 and 2 listed this picks 1. An ended touch keeps its number taken for as long as it
    // stays listed.
    while (std::any_of(in.touches.begin(), in.touches.end(),
                       [&](const Touch& t) { return t.fingerId == id; }))
        ++id;
    fingers_.push_back({finger, id});
    Touch t;
    t.fingerId = id;
    t.position = screen;
    t.phase = TouchPhase::Began;
    in.touches.push_back(t);
    // Later fingers become touches only, and none inherits the pointer when the primary finger
    // lifts.
    if (owner_ == Owner::None) {
        owner_ = Owner::Finger;
        primaryFinger_ = finger;
        in.PressPointer(screen, 0);
    }
}

void PointerMapping::FingerMove(InputState& in, std::int64_t finger, Vector2 screen) {
    Touch* t = touchOf(in, finger);
    if (!t) return;
    // Deltas add up: moves from 10 to 14 to 20 leave 10.
    t->deltaPosition += screen - t->position;
    t->position = screen;
    // Began is kept, so a move arriving before the game reads the touch does not hide its start.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    if (owner_ == Owner::Finger && primaryFinger_ == finger) in.MovePointer(screen);
}

void PointerMapping::FingerUp(InputState& in, std::int64_t finger, Vector2 screen) {
    if (Touch* t = touchOf(in, finger)) {
        t->deltaPosition += screen - t->position;
        t->position = screen;
        t->phase = TouchPhase::Ended;
    }
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                  [&](const Finger& x) { return x.id == finger; }),
                   fingers_.end());
    if (owner_ == Owner::Finger && primaryFinger_ == finger) {
        owner_ = Owner::None;
        in.MovePointer(screen);
        in.ReleasePointer(0);
    }
}

void PointerMapping::Key(InputState& in, const std::string& name, bool down) {
    if (name.empty()) return;
    if (down)
        in.PressKey(name);
    else
        in.ReleaseKey(name);
}

void PointerMapping::TextTyped(InputState& in, std::string_view utf8) {
    in.typed += utf8;
}

void PointerMapping::ReleaseAll(InputState& in) {
    for (int b = 0; b < 3; ++b) in.ReleasePointer(b);
    for (auto& t : in.touches) t.phase = TouchPhase::Canceled;
    // With the pairings gone, late moves and releases of these fingers have no effect.
    fingers_.clear();
    owner_ = Owner::None;
    // Iterating over a copy lets ReleaseKey change keysHeld during the loop.
    auto keys = in.keysHeld;
    for (auto& k : keys) in.ReleaseKey(k);
}

}  // namespace kestrel
