// The main scene's networked objects, built on every peer so a network game finds them.
#include "Multiplayer/MultiplayerBlockPlacement.h"
#include "Scripts/GameEngine.h"
#include "content/SandboxBuilders.h"
#include "platform/net/NetworkObject.h"

using namespace kestrel;

void BuildNetworkObjects(SandboxContext& ctx) {
    GameObject& o = ctx.scene.CreateGameObject("MultiplayerPlacement");
    o.AddComponent<NetworkObject>();
    auto& placement = o.AddComponent<MultiplayerBlockPlacement>();
    if (ctx.world) ctx.world->ME = &placement;
}
