// Contact effects, glue, energy blocks and wheels on the block templates, and the cure-block
// template the anti-virus leaves behind. Runs after AddBlockBehaviours.
#include <string>

#include "Scripts/Blower.h"
#include "Scripts/BlowerEnergy.h"
#include "Scripts/EngineForWheel.h"
#include "Scripts/Type.h"
#include "Scripts/clone.h"
#include "Scripts/cloner.h"
#include "Scripts/cure.h"
#include "Scripts/curePlode.h"
#include "Scripts/feed.h"
#include "Scripts/infect.h"
#include "Scripts/stickTogether.h"
#include "content/BlockArt.h"
#include "content/SandboxBuilders.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/WheelJoint2D.h"
#include "platform/render/SpriteRenderer.h"

using namespace kestrel;

namespace {

constexpr int kVirus = 13, kAntiVirus = 14, kFeeder = 19, kCloner = 32, kDuplicate = 33, kGlue = 34,
              kWheel = 45, kEnergy = 46, kBlower = 47;
/// Joints one glue block can record at once.
constexpr int kGlueSlots = 16;

/// Replacements are scaled by 3.2 per world unit, so their picture measures 1 / 3.2 across.
constexpr float kCurePicture = 1.f / 3.2f;

GameObject& makeCureBlock(Scene& scene) {
    GameObject& t = scene.CreateTemplate("cure");
    t.AddComponent<Type>();
    const int px = static_cast<int>(kCurePicture * 100 + 0.5f);
    t.AddComponent<SpriteRenderer>().sprite =
        BlockArt::Make(ArtShape::Box, px, px, {150, 230, 255}, "C");
    auto& rb = t.AddComponent<Rigidbody2D>();
    rb.simulated = false;
    t.AddComponent<BoxCollider2D>().size = {kCurePicture, kCurePicture};
    t.AddComponent<curePlode>();
    return t;
}

/// The zone a blower blows through: a trigger from the block's front face onwards, so an energy
/// block touching its back or sides is not blown away from it.
void addNozzle(Scene& scene, GameObject& blower) {
    GameObject& nozzle = scene.CreateTemplate("nozzle", &blower);
    auto& zone = nozzle.AddComponent<BoxCollider2D>();
    zone.size = {1.2f, 0.3f};
    zone.offset = {0.16f + 0.6f, 0};
    zone.isTrigger = true;
    nozzle.AddComponent<Blower>();
}

/// The wheel turns about its own centre against the world, riding a soft vertical spring.
void addWheelJoint(GameObject& wheel) {
    auto& joint = wheel.AddComponent<WheelJoint2D>();
    joint.useMotor = false;
    joint.motor = JointMotor2D{0, 10000};
}

}  // namespace

void AddContactBehaviours(SandboxContext& ctx) {
    auto block = [&](int n) -> GameObject* {
        if (n < 0 || n >= static_cast<int>(ctx.blocks.size()) || !ctx.blocks[n]) {
            Log::Errorf(
                "AddContactBehaviours: no template for block number {}; build the block "
                "templates first",
                n);
            return nullptr;
        }
        return ctx.blocks[static_cast<size_t>(n)];
    };

    if (auto* t = block(kVirus)) t->AddComponent<infect>();
    if (auto* t = block(kAntiVirus)) t->AddComponent<cure>().cureBlock = &makeCureBlock(ctx.scene);
    if (auto* t = block(kFeeder)) t->AddComponent<feed>();
    if (auto* t = block(kCloner)) t->AddComponent<cloner>();
    if (auto* t = block(kDuplicate)) t->AddComponent<class clone>();
    if (auto* t = block(kGlue)) t->AddComponent<stickTogether>().connected.resize(kGlueSlots);
    if (auto* t = block(kWheel)) {
        addWheelJoint(*t);
        t->AddComponent<EngineForWheel>();
    }
    // The energy block powers blowers by its name and wheels by its layer.
    if (auto* t = block(kEnergy)) t->layer = EngineForWheel::kEnergyLayer;
    if (auto* t = block(kBlower)) {
        t->AddComponent<BlowerEnergy>();
        addNozzle(ctx.scene, *t);
    }
}
