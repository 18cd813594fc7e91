#pragma once
/// A small stand-alone scene, "Demo": a few blocks on a ground strip, a looping spark
/// effect, a title label and a button that drops another block. It shows that drawing,
/// text and controls work, with no game code.
namespace kestrel {
class Scene;
}

class DemoScene {
  public:
    /// Registers "Demo" with the engine.
    static void Register();
    static void Build(kestrel::Scene& scene);
};
