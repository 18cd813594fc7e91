#pragma once
// Small pictures and objects shared by the image tests.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"

namespace kestrel::testing {

/// A w x h texture whose pixel (x, y) is opaque white where `solid` says so, else clear.
inline std::shared_ptr<Texture> MaskTexture(int w, int h,
                                            const std::function<bool(int, int)>& solid) {
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel(x, y, solid(x, y) ? Color32{255, 255, 255, 255} : Color32{0, 0, 0, 0});
    t->Apply();
    return t;
}

/// An object showing `texture` as a sprite at `position`.
inline GameObject& PictureObject(Scene& scene, const std::string& name,
                                 std::shared_ptr<Texture> texture, Vector2 pivot,
                                 Vector2 position = {}) {
    GameObject& o = scene.CreateGameObject(name);
    o.transform().SetPosition({position.x, position.y, 0});
    auto& sr = o.AddComponent<SpriteRenderer>();
    sr.sprite = Sprite::Create(std::move(texture), pivot, 100.f);
    return o;
}

/// A dynamic box of `size` units with a matching sprite and collider.
inline GameObject& DynamicBox(Scene& scene, const std::string& name, Vector2 position, float size,
                              float mass = 1.f) {
    int px = static_cast<int>(size * 100.f + 0.5f);
    GameObject& o = PictureObject(scene, name, MaskTexture(px, px, [](int, int) { return true; }),
                                  {0.5f, 0.5f}, position);
    auto& rb = o.AddComponent<Rigidbody2D>();
    rb.mass = mass;
    o.AddComponent<BoxCollider2D>().size = Vector2{size, size};
    return o;
}

}  // namespace kestrel::testing
