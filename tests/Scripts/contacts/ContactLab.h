#pragma once
/// The behaviour lab with what the contact blocks' tests share: gravity off, blocks placed by
/// the world's own placement, pointer held or released, objects found by tag and name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/behaviours/BehaviourLab.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace contacts_test {

using behaviours_test::kLab;

/// Block numbers the tests place.
inline constexpr int kGrass = 0, kVirus = 13, kAntiVirus = 14, kFeeder = 19, kCloner = 32,
                     kDuplicate = 33, kGlue = 34, kWheel = 45, kEnergy = 46, kBlower = 47;
/// Half the size of a 0.32 block.
inline constexpr float kHalf = 0.16f;

class ContactLab : public behaviours_test::BehaviourLab {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// A point `dx`, `dy` from the lab's centre.
    static kestrel::Vector2 At(float dx, float dy = 0) { return {kLab.x + dx, kLab.y + dy}; }
    /// A copy of template `n` in the world with its body on and the given tag, not placed by
    /// the world (so it may carry a tag a placement never gives).
    kestrel::GameObject& Copy(int n, kestrel::Vector2 at, const std::string& tag);
    /// A copy of the anti-virus's cure-block template, tagged "cure" as the anti-virus does.
    kestrel::GameObject& CureBlock(kestrel::Vector2 at);
    /// Holds or releases the primary pointer button without a press (no placement).
    static void HoldPointer(bool held);
    /// Live objects carrying `tag`.
    std::vector<kestrel::GameObject*> Tagged(const std::string& tag);
    /// Live objects whose name contains `part`.
    int CountNameContaining(const std::string& part);
    /// Whether a handle still names a live object.
    static bool Alive(const kestrel::Ref<kestrel::GameObject>& o) { return o.get() != nullptr; }
};

}  // namespace contacts_test
