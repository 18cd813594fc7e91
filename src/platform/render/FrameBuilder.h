#pragma once
/// Turns a scene into a RenderFrame of Screen::width × Screen::height pixels: the world's
/// renderers through the main camera (sorted by sortingOrder, then creation), then the
/// canvases in their draw order. Runs a UI layout pass first.
#include "platform/render/RenderFrame.h"

namespace kestrel {

class Scene;

class FrameBuilder {
  public:
    /// Fills `out` (reusing its storage).
    static void Build(const Scene& scene, RenderFrame& out);
    static RenderFrame Build(const Scene& scene) {
        RenderFrame f;
        Build(scene, f);
        return f;
    }
};

/// Shorthand for FrameBuilder::Build.
inline RenderFrame BuildFrame(const Scene& scene) {
    return FrameBuilder::Build(scene);
}

}  // namespace kestrel
