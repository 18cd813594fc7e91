/*
 * Lets the player drag a block with the hold tool. A press records the pointer's offset from the
 * block and sets isHold, Update then moves the block each frame, and the release ends the drag.
 * While dragged, the block is kinematic and loses its fixed joints.
 */
#include "Scripts/Type.h"

#include "Scripts/GameEngine.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/FixedJoint2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

using namespace kestrel;

namespace {
constexpr int kHold = 26;
}

void Type::Awake() {
    if (GameObject* g = FindWithTag("game")) ge = g->GetComponent<GameEngine>();
}

void Type::OnMouseDown() {
    if (!ge || ge->item != kHold || !Input::GetMouseButtonDown(0)) return;
    Vector2 w = GameEngine::PointerWorldPoint();
    Vector3 local = transform().localPosition();
    // Keeps the grabbed point under the pointer: pressed at x 5 on a block at 3, the offset is 2,
    // so a pointer at 7 puts the block at 5.
    startposX = w.x - local.x;
    startposY = w.y - local.y;
    isHold = true;
}

void Type::Update() {
    if (!ge || ge->item != kHold || !isHold) return;
    Vector2 w = GameEngine::PointerWorldPoint();
    transform().SetLocalPosition({w.x - startposX, w.y - startposY, transform().position().z});
    auto* rb = gameObject().GetComponent<Rigidbody2D>();
    if (rb) rb->bodyType = RigidbodyType2D::Kinematic;
    // Joints can sit on either partner, so the block's own go first, then one per collider found
    // within 0.3 of its centre.
    for (auto* j : gameObject().GetComponents<FixedJoint2D>()) Destroy(j);
    Vector3 p = transform().position();
    for (Collider2D* c : Physics2D::OverlapCircleAll({p.x, p.y}, 0.3f))
        if (auto* j = c->gameObject().GetComponent<FixedJoint2D>()) Destroy(j);
    if (rb) rb->Sleep();
}

// The selected tool is not tested, so a drag ends even if the tool changed meanwhile. Blocks with
// "NoMove" in their name are not made dynamic again.
void Type::OnMouseUp() {
    isHold = false;
    if (gameObject().name.find("NoMove") == std::string::npos)
        if (auto* rb = gameObject().GetComponent<Rigidbody2D>())
            rb->bodyType = RigidbodyType2D::Dynamic;
}
