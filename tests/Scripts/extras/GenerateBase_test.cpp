/*
 * Plays the base destroyer mode through its button and checks that a press leaves exactly one
 * prepared structure in the world, broken into loose parts. A structure is recognised by its
 * number of parts alone: the blocks found after a press are counted and compared with the child
 * counts of the prepared bases. The last test uses the ordinary sandbox instead and checks that a
 * restart brings back the starting state.
 */
#include "Scripts/GenerateBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "Scripts/GameEngine.h"
#include "Scripts/Settings.h"
#include "Scripts/Type.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/Text.h"
#include "support/game/SandboxHarness.h"

using namespace kestrel;

namespace {

/// Into the base destroyer from the start menu, as a player gets there.
struct Destroyer : kestrel::testing::SandboxGame {
    // The seed is fixed by default, so the choice of structure is the same on each run.
    explicit Destroyer(std::uint32_t seed = 12345) : SandboxGame(seed) {
        Settings* s = scene().FindWithTag("settings")->GetComponent<Settings>();
        s->Play();
        Step();
        Click("BaseDestroyerButton");
        Step(2);
        // Which advertising service is installed decides whether an advert is on screen. Clicking
        // a hidden close control would count as a test failure, hence the check.
        if (ControlShown("AdvertCloseButton")) Click("AdvertCloseButton");
        Step();
    }
    GenerateBase& gen() { return *scene().FindObjectOfType<GenerateBase>(); }
    /// The part counts of the prepared structures.
    std::set<std::size_t> structureSizes() {
        std::set<std::size_t> out;
        // Counts direct children only. Structures with equal counts merge into one entry of the
        // set.
        for (auto& b : gen().bases) out.insert(static_cast<std::size_t>(b->childCount()));
        return out;
    }
};

TEST(GenerateBase, BuildsOneStructureOfLoosePartsAtTheRoot) {
    Destroyer g;
    EXPECT_EQ(g.world().item, 10) << "the destroyer selects Blast";
    ASSERT_GE(g.gen().bases.size(), 3u);
    g.Click("GenerateBaseButton");
    g.Step();
    auto parts = g.Tagged("block");
    EXPECT_EQ(g.structureSizes().count(parts.size()), 1u) << parts.size() << " parts";
    for (GameObject* p : parts) {
        // Having no parent shows that the part was detached from the structure it was cloned with;
        // the loop over the whole scene below checks that no clone root stays behind.
        EXPECT_EQ(p->parent(), nullptr) << p->name;
        EXPECT_GE(p->GetComponent<Type>()->type, 0) << p->name;
        EXPECT_TRUE(p->GetComponent<Rigidbody2D>()->simulated) << p->name;
    }
    for (GameObject* o : g.scene().AllObjects())
        EXPECT_EQ(o->name.find("(Clone)"), std::string::npos) << "left over: " << o->name;
    // Nothing was counted as a placement.
    EXPECT_EQ(g.world().placedBlockCount, 0);

    // The structure stands in view on the floor rather than flying apart.
    g.StepSeconds(3);
    const Vector2 centre = g.Spot(0, 0);
    for (GameObject* p : g.Tagged("block")) {
        const Vector3 at = p->transform().position();
        EXPECT_LT(std::abs(at.x - centre.x), 6.f) << p->name;
        EXPECT_GT(at.y, -3.f) << p->name;
        EXPECT_LT(at.y, 2.f) << p->name;
    }
}

TEST(GenerateBase, SecondPressReplacesTheFirstAndClearsPlacedBlocks) {
    Destroyer g;
    g.PlaceAt(g.Spot(-2, 0));
    g.Select("change13virus");
    g.PlaceAt(g.Spot(2, 0));
    ASSERT_EQ(g.Tagged("block").size(), 1u);
    ASSERT_EQ(g.Tagged("virus").size(), 1u);

    g.Click("GenerateBaseButton");
    g.Step();
    EXPECT_EQ(g.Tagged("virus").size(), 0u);
    // The pointers serve only as identities. The second press should destroy these objects, so
    // they are compared and never dereferenced after it.
    std::set<GameObject*> first;
    for (auto* o : g.Tagged("block")) first.insert(o);

    g.Click("GenerateBaseButton");
    g.Step();
    auto second = g.Tagged("block");
    EXPECT_EQ(g.structureSizes().count(second.size()), 1u) << second.size();
    for (GameObject* o : second)
        EXPECT_EQ(first.count(o), 0u) << "left from the first: " << o->name;
}

TEST(GenerateBase, EveryStructureCanComeUp) {
    Destroyer g(7);
    std::set<std::size_t> seen;
    for (int i = 0; i < 60; ++i) {
        g.Click("GenerateBaseButton");
        // Counted straight after the click, so parts left from the previous structure would add a
        // size that no prepared structure has. The final comparison then fails for an unexpected
        // size as well as for a missing one.
        seen.insert(g.Tagged("block").size());
    }
    EXPECT_EQ(seen, g.structureSizes());
}

TEST(Reset, RestartRunsTheWorldsCreationStepAgain) {
    kestrel::testing::SandboxWorld g;
    // Item 10 differs from the starting item 0, so finding 0 after the restart shows a real reset.
    g.Select("change10Blast");
    g.PlaceAt(g.Spot(0, 0));
    ASSERT_EQ(g.Tagged("block").size(), 1u);
    ASSERT_EQ(g.world().item, 10);

    g.Click("RestartLevelButton");
    g.Step(2);
    EXPECT_EQ(g.Tagged("block").size(), 0u);
    EXPECT_EQ(g.world().item, 0);
    EXPECT_EQ(g.world().Gamemode, GameEngine::BlockMode);
    EXPECT_EQ(g.world().desc->text.rfind("Name: Grass", 0), 0u) << g.world().desc->text;
}

}  // namespace
