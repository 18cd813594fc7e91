// The 49 block templates, by block number. Each carries Type, a body whose simulation is
// off until a placement switches it on, a collider and a procedural picture. Behaviour
// components are added afterwards by AddBlockBehaviours.
#include <string>

#include "Scripts/GameEngine.h"
#include "Scripts/Type.h"
#include "content/BlockArt.h"
#include "content/SandboxBuilders.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"

using namespace kestrel;

namespace {

// Turns one table of block specifications into scene templates, with sizes, masses, colours and
// physics settings kept as data rather than code. BuildBlockTemplates walks the table, has
// makeTemplate create each object with its picture, body and collider, and files the result under
// its block number. The same pointers then go to the world, if there is one, in the same order.
// The functions that attach behaviours look templates up by that number, so this has to run before
// them.
enum class Body { Dynamic, Kinematic };

// The table rows fill this by position, so reordering fields or inserting one in the middle shifts
// the values in every row. Fields with defaults can be left off the end: ioncube stops after
// gravityScale 0.25 and keeps free rotation, no bounce and a solid collider.
struct TemplateSpec {
    // Used as the index into ctx.blocks, so it must be unique and within 0 to 48.
    int number;
    const char* name;  // the copy is named name + "(Clone)"; several rules test these names
    ArtShape shape;
    // Picture and collider are both derived from these, which keeps what is drawn and what
    // collides the same size.
    float w, h;  // world units (radius x 2 for circles)
    float mass;
    // The tools give a fourth component of 0, so their dot is fully transparent; BlockArt::Make
    // copies that alpha to the border as well.
    Color32 colour;
    const char* mark;
    Body body = Body::Dynamic;
    // 0 leaves the block floating and a negative value makes it fall upwards, as antigravity does
    // with -1.
    float gravityScale = 1;
    bool freezeRotation = false;
    // Not limited to 1: bouncepad uses 1.2.
    float bounciness = 0;
    bool trigger = false;  // tools: tiny probes that must not shove what they land on
};

// clang-format off
const TemplateSpec kSpecs[] = {
    {0, "grass", ArtShape::Box, 0.32f, 0.32f, 1, {86, 170, 60}, ""},
    {1, "sand", ArtShape::Box, 0.32f, 0.32f, 1, {222, 196, 120}, ""},
    {2, "metal", ArtShape::Box, 0.32f, 0.32f, 5, {150, 156, 166}, "FE"},
    {3, "unobtanium", ArtShape::Box, 0.32f, 0.32f, 100, {120, 40, 170}, "U"},
    {4, "ioncube", ArtShape::Box, 0.32f, 0.32f, 0.5f, {60, 220, 230}, "I", Body::Dynamic, 0.25f},
    {5, "stick", ArtShape::Box, 0.12f, 0.64f, 2, {140, 95, 50}, ""},
    {6, "sphere", ArtShape::Circle, 0.64f, 0.64f, 2, {230, 120, 40}, ""},
    {7, "bump", ArtShape::Box, 0.32f, 0.32f, 1, {250, 120, 190}, "^", Body::Dynamic, 1, false, 0.8f},
    {8, "box", ArtShape::OpenBox, 0.96f, 0.96f, 3, {170, 120, 70}, ""},
    {9, "R", ArtShape::Box, 0.32f, 0.32f, 1, {240, 220, 60}, "?"},
    {10, "blast", ArtShape::Box, 0.32f, 0.32f, 3, {230, 60, 40}, "B"},
    {11, "tnt", ArtShape::Box, 0.32f, 0.32f, 3, {200, 30, 30}, "TNT"},
    {12, "push", ArtShape::Dot, 0.02f, 0.02f, 1, {255, 255, 255, 0}, "", Body::Dynamic, 0, false, 0, true},
    {13, "virus", ArtShape::Box, 0.32f, 0.32f, 1, {40, 200, 40}, "V"},
    {14, "anti-virus", ArtShape::Box, 0.32f, 0.32f, 1, {240, 240, 240}, "+"},
    {15, "fan", ArtShape::Box, 0.32f, 0.32f, 2, {120, 180, 230}, "<F>"},
    {16, "giganull", ArtShape::Box, 1.28f, 1.28f, 50, {30, 30, 36}, "GN"},
    {17, "antigravity", ArtShape::Box, 0.32f, 0.32f, 1, {250, 250, 150}, "AG", Body::Dynamic, -1},
    {18, "eraser", ArtShape::Dot, 0.02f, 0.02f, 1, {255, 255, 255, 0}, "", Body::Dynamic, 0, false, 0, true},
    {19, "feeder", ArtShape::Box, 0.32f, 0.32f, 1, {250, 150, 40}, "FD"},
    {20, "nogravity", ArtShape::Box, 0.32f, 0.32f, 1, {200, 230, 255}, "0G", Body::Dynamic, 0},
    {21, "NoMoveBlock", ArtShape::Box, 0.64f, 0.64f, 1000, {90, 90, 100}, "X", Body::Kinematic},
    {22, "pull", ArtShape::Dot, 0.02f, 0.02f, 1, {255, 255, 255, 0}, "", Body::Dynamic, 0, false, 0, true},
    {23, "nuke", ArtShape::Box, 0.64f, 0.64f, 20, {250, 210, 0}, "N"},
    {24, "blackholebomb", ArtShape::Circle, 0.32f, 0.32f, 5, {70, 0, 90}, "BB"},
    {25, "megafan", ArtShape::Box, 0.64f, 0.64f, 6, {80, 140, 220}, "<MF>"},
    {26, "mouse", ArtShape::Dot, 0.02f, 0.02f, 1, {255, 255, 255, 0}, "", Body::Kinematic, 0, false, 0, true},
    {27, "megabox", ArtShape::Box, 1.28f, 1.28f, 10, {150, 110, 60}, "MB"},
    {28, "plank", ArtShape::Box, 1.28f, 0.12f, 3, {180, 130, 80}, ""},
    {29, "magnet", ArtShape::Box, 0.32f, 0.32f, 3, {210, 40, 60}, "M"},
    {30, "bouncingball", ArtShape::Circle, 0.32f, 0.32f, 1, {255, 90, 120}, "", Body::Dynamic, 1, false, 0.95f},
    {31, "megaring", ArtShape::Ring, 2.56f, 2.56f, 10, {200, 170, 60}, ""},
    {32, "cloner", ArtShape::Box, 0.32f, 0.32f, 1, {100, 200, 255}, "CL"},
    {33, "cloneforce", ArtShape::Box, 0.32f, 0.32f, 1, {160, 100, 255}, "2X"},
    {34, "glue", ArtShape::Box, 0.32f, 0.32f, 1, {250, 250, 230}, "G"},
    {35, "Custom", ArtShape::Box, 0.32f, 0.32f, 1, {255, 255, 255}, ""},
    {36, "blackhole", ArtShape::Circle, 0.32f, 0.32f, 10, {10, 0, 20}, "", Body::Kinematic},
    {37, "golden", ArtShape::Circle, 0.64f, 0.64f, 4, {255, 200, 40}, "*"},
    {38, "camblock", ArtShape::Box, 0.32f, 0.32f, 1, {50, 50, 60}, "CAM"},
    {39, "nospin", ArtShape::Box, 0.32f, 0.32f, 1, {120, 200, 160}, "NS", Body::Dynamic, 1, true},
    {40, "firework", ArtShape::Triangle, 0.16f, 0.48f, 1, {240, 60, 200}, ""},
    {41, "tornado", ArtShape::Circle, 0.32f, 0.32f, 1, {180, 180, 200}, "T", Body::Kinematic},
    {42, "CustomOrbit", ArtShape::Circle, 0.32f, 0.32f, 1, {255, 255, 255}, ""},
    {43, "bouncepad", ArtShape::Box, 0.96f, 0.16f, 4, {60, 220, 120}, "", Body::Dynamic, 1, false, 1.2f},
    {44, "vacum", ArtShape::Box, 0.32f, 0.32f, 12, {90, 90, 140}, ">V<"},
    {45, "wheel", ArtShape::Circle, 0.64f, 0.64f, 8, {40, 40, 40}, "W"},
    {46, "Energised", ArtShape::Box, 0.32f, 0.32f, 1, {255, 240, 60}, "E"},
    {47, "blower", ArtShape::Box, 0.32f, 0.32f, 2, {160, 200, 220}, "BL"},
    {48, "shatter", ArtShape::Dot, 0.02f, 0.02f, 1, {255, 255, 255, 0}, "", Body::Dynamic, 0, false, 0, true},
};
// clang-format on

GameObject& makeTemplate(Scene& scene, const TemplateSpec& s) {
    GameObject& t = scene.CreateTemplate(s.name);
    t.AddComponent<Type>();
    auto& sr = t.AddComponent<SpriteRenderer>();
    // World units become pixels at 100 per unit. Adding 0.5 before the cast rounds to nearest, so
    // a float product just under 32 still gives 32 pixels rather than 31. The pivot stays at its
    // default centre, matching the colliders below, which are centred on the origin too.
    sr.sprite = BlockArt::Make(s.shape, static_cast<int>(s.w * 100 + 0.5f),
                               static_cast<int>(s.h * 100 + 0.5f), s.colour, s.mark);
    auto& rb = t.AddComponent<Rigidbody2D>();
    rb.simulated = false;
    rb.bodyType = s.body == Body::Kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic;
    rb.mass = s.mass;
    rb.gravityScale = s.gravityScale;
    rb.freezeRotation = s.freezeRotation;
    // Holds whichever collider the shape selects, so the trigger and bounciness settings are
    // applied once for all of them.
    Collider2D* col;
    if (s.shape == ArtShape::OpenBox) {
        // The outline of the picture: floor and two walls, open at the top, so blocks
        // dropped in stay inside.
        const float hw = s.w / 2, hh = s.h / 2, wall = s.w * BlockArt::kOpenBoxWall;
        auto& pc = t.AddComponent<PolygonCollider2D>();
        // Eight points, counter-clockwise from the bottom left, forming a U. For the 0.96 box, hw
        // is 0.48 and wall 0.12, so the cavity runs from -0.36 to 0.36 and its floor lies at
        // -0.36. The picture's walls are 12 of 96 pixels, the same 0.12 units.
        pc.SetPoints({{-hw, -hh},
                      {hw, -hh},
                      {hw, hh},
                      {hw - wall, hh},
                      {hw - wall, -hh + wall},
                      {-hw + wall, -hh + wall},
                      {-hw + wall, hh},
                      {-hw, hh}});
        col = &pc;
    } else if (s.shape == ArtShape::Circle || s.shape == ArtShape::Ring) {
        auto& cc = t.AddComponent<CircleCollider2D>();
        // Only the width counts, so round shapes need w equal to h. A ring gets a full disc of its
        // outer size: 2.56 across gives radius 1.28.
        cc.radius = s.w / 2;
        col = &cc;
    } else {
        // Triangles and dots get a box as well, so the firework collides as a 0.16 by 0.48
        // rectangle.
        auto& bc = t.AddComponent<BoxCollider2D>();
        bc.size = {s.w, s.h};
        col = &bc;
    }
    col->isTrigger = s.trigger;
    col->bounciness = s.bounciness;
    return t;
}

}  // namespace

void BuildBlockTemplates(SandboxContext& ctx) {
    // Sized up front because the loop writes by index instead of appending. A number missing from
    // the table stays null, which the later lookups report as an error. A block numbered 49 or
    // more needs a larger size here.
    ctx.blocks.assign(49, nullptr);
    for (const auto& s : kSpecs)
        ctx.blocks[static_cast<size_t>(s.number)] = &makeTemplate(ctx.scene, s);
    if (ctx.world) {
        // Cleared first so that building again replaces the old entries. Nulls are copied too,
        // which keeps each position equal to the block number.
        ctx.world->blocks.clear();
        for (auto* b : ctx.blocks) ctx.world->blocks.emplace_back(b);
    }
}
