/*
 * Answers contact and size queries from an object's own collider and renderer, and carries a
 * replaced object's pose over to its replacement. PoseOf and HalfExtents supply the values that
 * CoverWith takes.
 */
#include "Scripts/ContactRules.h"

#include "platform/physics/Collider2D.h"
#include "platform/render/Renderer.h"

using namespace kestrel;

bool ContactRules::Touching(const GameObject& self, const GameObject* other) {
    if (!other) return false;
    auto* mine = self.GetComponent<Collider2D>();
    auto* theirs = other->GetComponent<Collider2D>();
    return mine && theirs && mine->IsTouching(*theirs);
}

bool ContactRules::HalfExtents(const GameObject& obj, Vector3& out) {
    auto* r = obj.GetComponent<Renderer>();
    if (!r) return false;
    out = r->bounds().extents;
    return true;
}

ContactRules::Pose ContactRules::PoseOf(const GameObject& obj) {
    return {obj.transform().position(), obj.transform().eulerAngles()};
}

void ContactRules::CoverWith(GameObject& copy, const Pose& pose, Vector3 half) {
    copy.transform().SetPosition({pose.position.x, pose.position.y, 0});
    copy.transform().SetEulerAngles(pose.euler);
    // Doubles the half-size, then converts to local scale: a half-width of 0.5 gives a scale of
    // 3.2, which draws 3.2 / 3.2 = 1 unit.
    const float k = 2 * kPictureScale;
    copy.transform().SetLocalScale({half.x * k, half.y * k, half.z * k});
}
