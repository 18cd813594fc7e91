/*
 * Gives the contact tests a scene without gravity and the means to place, find and count objects
 * in it. Copies made here bypass the world's placement, so tag, position and the switched-on body
 * are set by hand. The held pointer and the time scale are global and outlive a test, so TearDown
 * resets both before the base lab cleans up.
 */
#include "Scripts/contacts/ContactLab.h"

#include "Scripts/GameEngine.h"
#include "Scripts/cure.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody2D.h"

using namespace kestrel;

namespace contacts_test {

void ContactLab::SetUp() {
    BehaviourLab::SetUp();
    NoGravity();
}

void ContactLab::TearDown() {
    HoldPointer(false);
    Time::timeScale = 1;
    BehaviourLab::TearDown();
}

GameObject& ContactLab::Copy(int n, Vector2 at, const std::string& tag) {
    GameObject& o = Instantiate(*game().world().blocks[static_cast<size_t>(n)]);
    o.tag = tag;
    o.transform().SetPosition({at.x, at.y, 0});
    if (auto* rb = o.GetComponent<Rigidbody2D>()) rb->simulated = true;
    return o;
}

GameObject& ContactLab::CureBlock(Vector2 at) {
    const GameObject& anti = *game().world().blocks[kAntiVirus];
    auto* c = anti.GetComponent<cure>();
    EXPECT_TRUE(c && c->cureBlock) << "the anti-virus template has no cure block";
    GameObject& o = Instantiate(*c->cureBlock);
    o.tag = "cure";
    o.transform().SetPosition({at.x, at.y, 0});
    if (auto* rb = o.GetComponent<Rigidbody2D>()) rb->simulated = true;
    return o;
}

void ContactLab::HoldPointer(bool held) {
    Input::state().held[0] = held;
}

std::vector<GameObject*> ContactLab::Tagged(const std::string& tag) {
    return game().Tagged(tag);
}

// The scene's list can still hold destroyed objects and templates, so both are filtered out; only
// live objects in play count.
int ContactLab::CountNameContaining(const std::string& part) {
    int n = 0;
    for (GameObject* o : scene().AllObjects())
        if (!o->destroyed() && !o->isTemplate() && o->name.find(part) != std::string::npos) ++n;
    return n;
}

}  // namespace contacts_test
