// The grounds of the five maps, each under the region its camera bounds allow: small,
// medium and large have a floor; the void and the orbit map are empty space. The small
// map also carries the object that shows the saved sand picture, whose outline becomes
// its ground when the map is chosen. Grounds are named "map" so that the eraser and the
// shatter tool leave them alone.
#include "Scripts/PanZoom.h"
#include "content/SandboxBuilders.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/PolygonRenderer.h"
#include "platform/render/SpriteRenderer.h"

using namespace kestrel;

namespace {

constexpr Color kDirt{0.40f, 0.29f, 0.19f, 1};
constexpr Color kGrass{0.33f, 0.62f, 0.24f, 1};
/// Height of the floors' top: at the start view (y -5 to 5) it shows just above the block
/// bar along the bottom of the screen.
constexpr float kTop = -2.5f;

std::vector<Vector2> box(float w, float h, float cy = 0) {
    return {{-w / 2, cy - h / 2}, {w / 2, cy - h / 2}, {w / 2, cy + h / 2}, {-w / 2, cy + h / 2}};
}

/// A static floor whose top surface runs from xMin to xMax at height `top`.
void floor(Scene& s, GameObject& holder, float xMin, float xMax, float top, float depth) {
    const float w = xMax - xMin;
    GameObject& g = s.CreateGameObject("map", &holder);
    g.transform().SetPosition({(xMin + xMax) / 2, top - depth / 2, 0});
    g.AddComponent<BoxCollider2D>().size = {w, depth};
    auto& dirt = g.AddComponent<PolygonRenderer>();
    dirt.points = box(w, depth);
    dirt.color = kDirt;
    dirt.sortingOrder = -10;
    GameObject& turf = s.CreateGameObject("Grass", &g);
    turf.transform().SetLocalPosition({0, depth / 2 - 0.15f, 0});
    auto& grass = turf.AddComponent<PolygonRenderer>();
    grass.points = box(w, 0.3f);
    grass.color = kGrass;
    grass.sortingOrder = -9;
}

}  // namespace

void BuildMaps(SandboxContext& ctx) {
    Scene& s = ctx.scene;
    // The maps replace the floor the world is built with.
    if (GameObject* temp = s.Find("TemporaryGround")) s.Destroy(*temp);

    PanZoom* pz = ctx.game ? ctx.game->GetComponent<PanZoom>() : nullptr;

    // Small: x -940.1 to -893.3, y -5.3 to 16.3. The sand picture (640 x 360 pixels at 100
    // per unit) is scaled to span the x bounds and stands on the floor.
    {
        GameObject& holder = s.CreateGameObject("SmallMap");
        floor(s, holder, -970, -863, kTop, 30);
        GameObject& pic = s.CreateGameObject("map", &holder);
        const float scale = (-893.3f + 940.1f) / 6.4f;
        pic.transform().SetPosition({-940.1f, kTop, 0});
        pic.transform().SetLocalScale({scale, scale, 1});
        auto& sr = pic.AddComponent<SpriteRenderer>();
        sr.sortingOrder = -5;
        if (pz) pz->sandboxmaptexture = &sr;
    }
    // Medium: x -163 to -43, y -5.3 to 217.
    {
        GameObject& holder = s.CreateGameObject("MediumMap");
        floor(s, holder, -200, -6, kTop, 60);
    }
    // Large: x -2451 to -1324.9, y -5.3 to 1353.
    {
        GameObject& holder = s.CreateGameObject("LargeMap");
        floor(s, holder, -2540, -1236, kTop, 120);
    }
    // Void (around -5000) and orbit (around -18000): open space, nothing to stand on.
    s.CreateGameObject("VoidMap").transform().SetPosition({-5000, 0, 0});
    s.CreateGameObject("OrbitMap").transform().SetPosition({-18000, 0, 0});
}
