// Any bytes as the sand picture: decoded under the small map's limits, outlined into a
// chain collider on a ground the size of the small map's, with a box dropped onto it. No
// crash, no sanitizer report, no physics assertion, and a refused file leaves the texture
// as it was.
#include <cmath>
#include <cstdint>
#include <memory>

#include "Scripts/WorldLimits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/image/PngCodec.h"
#include "platform/image/PolygonColliderGenerator.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "support/FuzzCheck.h"
#include "support/Harness.h"

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static testing::Game* game = [] {
        Log::SetEcho(false);
        return new testing::Game();
    }();
    Log::Clear();
    auto texture = std::make_shared<Texture>(2, 2);
    const PngLimits limits{world_limits::kMaxPictureWidth, world_limits::kMaxPictureHeight,
                           world_limits::kMaxPictureFileBytes};
    if (!PngCodec::Decode(data, size, *texture, limits)) {
        FUZZ_CHECK(texture->width() == 2 && texture->height() == 2);
        return 0;
    }
    FUZZ_CHECK(texture->width() <= limits.maxWidth && texture->height() <= limits.maxHeight);
    texture->Apply();

    Scene& scene = game->scene();
    GameObject& ground = scene.CreateGameObject("map");
    // As the small map shows the picture: 640 pixels across 46.8 units.
    const float scale = 46.8f / 6.4f;
    ground.transform().SetLocalScale({scale, scale, 1});
    auto& sr = ground.AddComponent<SpriteRenderer>();
    sr.sprite = Sprite::Create(
        texture,
        Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
        {0, 0}, 100.f);
    auto& gen = ground.AddComponent<PolygonColliderGenerator>();
    gen.runInPlayMode = false;
    gen.distanceThreshold = 0;
    gen.Generate();

    GameObject& box = scene.CreateGameObject("box");
    box.transform().SetPosition({10, 30, 0});
    box.AddComponent<Rigidbody2D>().mass = 1;
    box.AddComponent<BoxCollider2D>().size = Vector2{0.32f, 0.32f};
    game->Step(3);
    const Vector3 p = box.transform().position();
    FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y));
    scene.Destroy(box);
    scene.Destroy(ground);
    game->Step(1);
    return 0;
}
