/*
 * Lays out the canvases, sets up the world view from the scene's main camera, then lets renderers
 * and canvases append to one draw list. Items are appended in draw order, so the canvases must
 * follow the world to end up on top.
 */
#include "platform/render/FrameBuilder.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"

namespace kestrel {

void FrameBuilder::Build(const Scene& scene, RenderFrame& out) {
    out.Clear();
    // At least one pixel each way keeps the view's scale above zero.
    out.width = std::max(Screen::width, 1);
    out.height = std::max(Screen::height, 1);
    Canvas::UpdateLayout(scene);

    DrawList list(out);
    list.view.width = static_cast<float>(out.width);
    list.view.height = static_cast<float>(out.height);
    if (Camera* cam = Camera::MainIn(scene)) {
        Vector3 p = cam->transform().position();
        list.view.center = {p.x, p.y};
        list.view.pixelsPerUnit = cam->pixelsPerUnit();
        out.clearColor = Color32::FromColor(cam->backgroundColor);
    } else {
        // Without a camera the world is still shown, as a default camera would show it.
        list.view.center = {0, 0};
        // Ten units fill the height, matching the default orthographicSize of 5: 600 pixels give
        // 60 per unit.
        list.view.pixelsPerUnit = list.view.height / 10.f;
        out.clearColor = Color32{0, 0, 0, 255};
    }
    for (Renderer* r : Renderer::DrawOrder(scene)) r->Draw(list);
    Canvas::DrawAll(scene, list);
}

}  // namespace kestrel
