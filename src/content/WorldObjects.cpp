// The main camera, the world object ("game"), the options object ("settings") and the
// ground that blocks land on until a map is chosen.
#include "Scripts/Achivements.h"
#include "Scripts/GameEngine.h"
#include "Scripts/PanZoom.h"
#include "Scripts/Settings.h"
#include "content/BlockArt.h"
#include "content/SandboxBuilders.h"
#include "help/help.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

using namespace kestrel;

void BuildWorldObjects(SandboxContext& ctx) {
    Scene& s = ctx.scene;

    GameObject& cam = s.CreateGameObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>().orthographicSize = 5;
    ctx.camera = &cam;

    GameObject& game = s.CreateGameObject("GameEngine");
    game.tag = "game";
    ctx.world = &game.AddComponent<GameEngine>();
    game.AddComponent<PanZoom>();
    game.AddComponent<Achivements>();
    ctx.game = &game;

    GameObject& settings = s.CreateGameObject("Settings");
    settings.tag = "settings";
    settings.AddComponent<Settings>();
    settings.AddComponent<help>();
    ctx.settings = &settings;
    ctx.world->settings = &settings;

    // A floor under the starting view; the maps replace it. 40 x 1 units: a 0.4 x 0.1
    // picture and collider, scaled by (100, 10).
    GameObject& ground = s.CreateGameObject("TemporaryGround");
    ground.transform().SetPosition({0, -2.5f, 0});
    ground.transform().SetLocalScale({100, 10, 1});
    ground.AddComponent<BoxCollider2D>().size = {0.4f, 0.1f};
    ground.AddComponent<SpriteRenderer>().sprite =
        BlockArt::Make(ArtShape::Box, 40, 10, {70, 110, 50}, "");
}
