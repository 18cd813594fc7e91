/*
 * Runs an area query that applies no force and destroys what it finds, then removes the eraser
 * itself.
 */
#include "Scripts/Erase.h"

#include "Scripts/AreaForce.h"

using namespace kestrel;

namespace {
constexpr AreaRow kEraser{.queryRadius = 0.05f, .law = AreaRow::Law::None, .skipMap = true};
}

void Erase::FixedUpdate() {
    // GameEngine sets this tag on placement; an object without it erases nothing.
    if (!CompareTag("block")) return;
    Explosion();
    Destroy(gameObject());
}

void Erase::Explosion() {
    float unused = 0;
    AreaForce::Run(kEraser, gameObject(), 0, unused, [](GameObject& o) { Destroy(o); });
}
