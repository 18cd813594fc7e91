// The game's scenes. "Sandbox" is the main scene; its builders share a SandboxContext.
#include "content/SandboxBuilders.h"
#include "content/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"

using namespace kestrel;

void BuildSandtest(Scene& scene);  // content/SandScene.cpp

namespace {
void BuildSandbox(Scene& scene) {
    scene.GetOrAddSystem<EventSystem>();
    // The context lives on this function's stack, so nothing that outlasts the build may keep a
    // reference to it.
    SandboxContext ctx{scene};
    BuildWorldObjects(ctx);
    BuildBlockTemplates(ctx);
    AddBlockBehaviours(ctx);
    AddContactBehaviours(ctx);
    BuildMainCanvas(ctx);
    BuildInterface(ctx);
    // Needs ctx.world from BuildWorldObjects and looks up the "Main" canvas for its toggle
    // buttons; without that canvas they land on the storage canvas.
    BuildStoragePanels(ctx);
    BuildWorldExtras(ctx);
    BuildAccountPanels(ctx);
    BuildMultiplayerWorld(ctx);
}
}  // namespace

void RegisterGameScenes() {
    Engine::RegisterScene("Sandbox", BuildSandbox);
    Engine::RegisterScene("sandtest", BuildSandtest);
}
