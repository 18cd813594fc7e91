#pragma once
/// An orthographic 2D camera. Its position comes from its object's transform; it shows
/// `orthographicSize` world units above and below its centre, and as much sideways as
/// the screen's aspect gives. Screen points are pixels with the origin at the
/// bottom-left, y up (Screen::width × Screen::height).
///
/// The main camera (see `main()`) is the one the world is drawn through, and it serves
/// Viewport::screenToWorld / worldToScreen for the facilities below render.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/ComponentRegistry.h"

namespace kestrel {

class Scene;

class Camera : public Behaviour<Camera> {
  public:
    Camera() = default;
    Camera(const Camera&) = default;
    ~Camera() override;

    /// Half the visible height in world units; values below 0.0001 count as 0.0001.
    float orthographicSize = 5.f;
    /// The colour the frame is cleared to.
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};

    /// Screen pixels to a world point. z of the result is the camera's z + screen.z, so
    /// a depth of minus the camera's z gives a point on the plane z = 0.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    /// World point to screen pixels; z of the result is world.z minus the camera's z.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// Screen pixels per world unit at the current screen height.
    float pixelsPerUnit() const;

    /// The camera of the running scene on the object tagged "MainCamera" (enabled, active),
    /// else the first enabled, active camera; nullptr when there is none (or no engine).
    static Camera* main();
    /// The same choice among the cameras of `scene`.
    static Camera* MainIn(const Scene& scene);

    void Awake() override;
    void OnDestroy() override;

  private:
    void leave();
    RegistrySlot slot_;
};

}  // namespace kestrel
