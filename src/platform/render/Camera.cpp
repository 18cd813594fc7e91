/*
 * Converts between screen pixels and world units for an orthographic view and picks the main
 * camera of a scene. Cameras register in Awake and leave on destruction; while at least one is
 * registered, the Viewport hooks forward to whichever camera is main at the time of the call.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Viewport.h"

namespace kestrel {

namespace {
float safeSize(float s) {
    return std::max(s, 0.0001f);
}
float screenHeight() {
    return static_cast<float>(std::max(Screen::height, 1));
}
float screenWidth() {
    return static_cast<float>(std::max(Screen::width, 1));
}

bool usable(const Camera* c) {
    return c->enabled && c->alive() && !c->gameObject().destroyed() &&
           c->gameObject().activeInHierarchy();
}

// The hooks look up the main camera on each call rather than capture one, so they hold no pointer
// that could dangle. With no main camera the point comes back unchanged.
void publishViewport() {
    Viewport::screenToWorld = [](Vector3 s) {
        Camera* c = Camera::main();
        return c ? c->ScreenToWorldPoint(s) : s;
    };
    Viewport::worldToScreen = [](Vector3 w) {
        Camera* c = Camera::main();
        return c ? c->WorldToScreenPoint(w) : w;
    };
}
}  // namespace

Camera::~Camera() {
    leave();
}

void Camera::Awake() {
    ComponentRegistry<Camera>::Join(this, slot_);
    publishViewport();
}

void Camera::OnDestroy() {
    leave();
}

void Camera::leave() {
    // Both OnDestroy and the destructor come through here; the second call finds the slot empty
    // and does nothing.
    if (!slot_.joined()) return;
    ComponentRegistry<Camera>::Leave(slot_);
    if (ComponentRegistry<Camera>::size() == 0) {
        Viewport::screenToWorld = nullptr;
        Viewport::worldToScreen = nullptr;
    }
}

float Camera::pixelsPerUnit() const {
    // A height of 600 pixels and a size of 5 show 10 units, so 60 pixels per unit.
    return screenHeight() / (2.f * safeSize(orthographicSize));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector3 cam = transform().position();
    float upp = 1.f / pixelsPerUnit();
    // With an 800 pixel wide screen, 60 pixels per unit and the camera at x = 0, pixel 700 gives
    // (700 - 400) / 60 = 5.
    return {cam.x + (screen.x - screenWidth() * 0.5f) * upp,
            cam.y + (screen.y - screenHeight() * 0.5f) * upp, cam.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 cam = transform().position();
    float ppu = pixelsPerUnit();
    return {screenWidth() * 0.5f + (world.x - cam.x) * ppu,
            screenHeight() * 0.5f + (world.y - cam.y) * ppu, world.z - cam.z};
}

Camera* Camera::MainIn(const Scene& scene) {
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    ComponentRegistry<Camera>::ForEach([&](Camera* c) {
        if (&c->gameObject().scene() != &scene || !usable(c)) return;
        // Creation order decides among equals, whatever order the registry holds them in.
        auto earlier = [](Camera* a, Camera* b) {
            return !b || a->gameObject().serial() < b->gameObject().serial();
        };
        if (c->gameObject().CompareTag("MainCamera") && earlier(c, tagged)) tagged = c;
        if (earlier(c, first)) first = c;
    });
    return tagged ? tagged : first;
}

Camera* Camera::main() {
    if (!Engine::HasInstance()) return nullptr;
    return MainIn(Engine::Get().scene());
}

}  // namespace kestrel
