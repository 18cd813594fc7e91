#include "Scripts/infect.h"

#include "Scripts/ContactRules.h"
#include "platform/physics/Collision2D.h"

using namespace kestrel;

void infect::OnCollisionEnter2D(const Collision2D& collision) {
    GameObject* o = collision.gameObject;
    if (!ContactRules::Touching(gameObject(), o)) return;
    if (!o->CompareTag("block")) return;
    // Anti-virus blocks are spared by name; viruses and cure blocks fail the tag test.
    if (o->name.find("anti-virus") != std::string::npos) return;
    Vector3 half;
    if (!ContactRules::HalfExtents(*o, half)) return;
    const ContactRules::Pose pose = ContactRules::PoseOf(*o);
    Destroy(*o);
    GameObject& copy = Instantiate(gameObject());
    ContactRules::CoverWith(copy, pose, half);
}
