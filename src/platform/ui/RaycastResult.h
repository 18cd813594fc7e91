#pragma once
/// One control under a screen point, as EventSystem::RaycastAll reports it.
#include "platform/core/Math.h"

namespace kestrel {

class GameObject;
class Graphic;
class Canvas;

struct RaycastResult {
    /// The object whose graphic was hit; walk its parents to find the control or tag.
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    /// The root canvas it belongs to.
    Canvas* canvas = nullptr;
    int sortingOrder = 0;
    /// Draw position within all canvases; larger is nearer the front.
    int depth = 0;
    Vector2 screenPosition;
};

}  // namespace kestrel
