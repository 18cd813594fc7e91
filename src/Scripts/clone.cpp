#include "Scripts/clone.h"

#include <vector>

#include "Scripts/ContactRules.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"

using namespace kestrel;

void clone::FixedUpdate() {
    if (CompareTag("untag") || !Input::GetMouseButton(0)) return;
    const Vector3 at = transform().position();
    const float angle = transform().angle();
    // Decide first, copy after: removing the tool at its first copy must not end the
    // touching tests of the others.
    std::vector<GameObject*> chosen;
    for (Collider2D* c : Physics2D::OverlapCircleAll({at.x, at.y}, 0.1f)) {
        GameObject& o = c->gameObject();
        if (!ContactRules::Touching(gameObject(), &o)) continue;
        // Every placed duplicate tool carries this exact name; tools never copy each other.
        if (!o.CompareTag("block") || o.name == "cloneforce(Clone)") continue;
        chosen.push_back(&o);
    }
    for (GameObject* o : chosen) {
        if (o->destroyed()) continue;
        Instantiate(*o, at, angle);
        Destroy(gameObject());
    }
    Destroy(gameObject(), 0.1f);
}
