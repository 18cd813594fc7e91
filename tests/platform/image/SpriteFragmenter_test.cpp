/*
 * Objects are broken into pieces, and the pieces are checked to add up to what was there before:
 * area, mass, momentum and the picture they show. Shatter attaches and runs the fragmenter, while
 * WorldArea and ColourAtCentre measure single pieces. The fragmenter sits on the object it breaks
 * and goes with it at the end of the step, so a test that steps on or breaks a piece again first
 * copies the fragment list. The last test calls the geometric Cut directly, with no scene.
 */
#include "platform/image/SpriteFragmenter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ImageTestScenes.h"
#include "platform/core/Log.h"
#include "platform/core/Polygon.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/PolygonRenderer.h"
#include "support/Harness.h"

using namespace kestrel;
using kestrel::testing::DynamicBox;
using kestrel::testing::Game;
using kestrel::testing::MaskTexture;
using kestrel::testing::PictureObject;

namespace {

// Sets every option before calling Fragment, which does its work at once and refuses when
// fragmentInRuntime is off. The returned reference is to a component of the broken object, so it
// must not be used after the next step.
SpriteFragmenter& Shatter(GameObject& o, int extraPoints = 5) {
    auto& f = o.AddComponent<SpriteFragmenter>();
    f.fragmentationType = FragmentationType::Voronoi;
    f.extraPoints = extraPoints;
    f.fragmentInRuntime = true;
    f.Fragment();
    return f;
}

// World area of a fragment's collider (local path scaled by the object's scale).
float WorldArea(GameObject& f) {
    auto* col = f.GetComponent<PolygonCollider2D>();
    // A piece without a collider counts as zero, so it shows up as missing area in the callers'
    // sums.
    if (!col) return 0;
    Vector3 s = f.transform().lossyScale();
    // Scaling multiplies an area by the product of both axes, and rotation leaves it alone. The
    // absolute value covers a mirrored object with a negative scale.
    return geom::Area(col->GetPath(0)) * std::fabs(s.x * s.y);
}

// Texture colour under a fragment's centre, read through its renderer's mapping.
Color32 ColourAtCentre(GameObject& f) {
    auto* pr = f.GetComponent<PolygonRenderer>();
    // Texture coordinates are affine in the points, so the centroid maps to the uv centroid.
    Vector2 uv = geom::Centroid(pr->uvs);
    // Texture coordinates run from 0 to 1, so multiplying by the size gives a pixel position, and
    // the cast picks the pixel that contains it.
    return pr->texture->GetPixel32(int(uv.x * float(pr->texture->width())),
                                   int(uv.y * float(pr->texture->height())));
}

}  // namespace

TEST(SpriteFragmenter, BoxBreaksIntoBodiesThatCoverIt) {
    struct Case {
        std::string name;
        Vector2 scale;
        float sprite;  // sprite and collider size in local units
        float angle;
    };
    const std::vector<Case> cases = {
        {"0.64 box", {1, 1}, 0.64f, 0},
        {"scaled, turned box", {2, 2}, 0.32f, 30},
        {"stretched box", {2, 0.5f}, 0.64f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        GameObject& box = DynamicBox(g.scene(), "Box(Clone)", {3, 4}, c.sprite, 2.f);
        box.tag = "block";
        box.transform().SetLocalScale({c.scale.x, c.scale.y, 1});
        box.transform().SetEulerAngles({0, 0, c.angle});
        g.Step();
        // The Ref turns false once the box is destroyed, which lets the test see that without
        // touching the box itself.
        auto liveBox = Ref<GameObject>(box);

        auto& fragmenter = Shatter(box);
        // A copy: the fragmenter goes with the original at the end of the step.
        const std::vector<Ref<GameObject>> pieces = fragmenter.fragments();
        EXPECT_GE(pieces.size(), 6u);
        EXPECT_FALSE(liveBox) << "the original is destroyed";
        EXPECT_EQ(g.scene().Find("Box(Clone)"), nullptr);

        // All three cases come to 0.4096: 0.64 squared, 0.32 squared times 4, and 0.64 squared
        // times 2 times 0.5. The turn by 30 degrees plays no part.
        const float boxArea = c.sprite * c.sprite * std::fabs(c.scale.x * c.scale.y);
        float area = 0, mass = 0;
        for (const auto& ref : pieces) {
            ASSERT_TRUE(ref);
            GameObject& f = *ref;
            EXPECT_EQ(f.name, "Box(Clone) fragment");
            EXPECT_EQ(f.tag, "block");
            // Pieces are root objects, not children of the box that is going away.
            EXPECT_EQ(f.parent(), nullptr);
            EXPECT_TRUE(f.activeInHierarchy());
            auto* rb = f.GetComponent<Rigidbody2D>();
            auto* col = f.GetComponent<PolygonCollider2D>();
            ASSERT_TRUE(rb && col);
            EXPECT_TRUE(rb->hasBody());
            EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Dynamic);
            EXPECT_GT(col->shapeCount(), 0);
            EXPECT_EQ(col->pathCount(), 1);
            EXPECT_TRUE(geom::IsConvex(col->GetPath(0)));
            EXPECT_NE(f.GetComponent<PolygonRenderer>(), nullptr);
            // Every piece sits within the original's reach.
            Vector3 p = f.transform().position();
            // A square's corner lies 0.707 of its side from the centre, so 0.75 of the longer
            // scaled side bounds any point in the box. For the 0.64 box that is 0.48 against a
            // true reach of about 0.453.
            EXPECT_LT(Vector2::Distance(p.xy(), {3, 4}),
                      0.75f * c.sprite * std::max(c.scale.x, c.scale.y) + 1e-4f);
            area += WorldArea(f);
            mass += rb->mass();
        }
        // A gap between pieces would lower the sum and an overlap would raise it.
        EXPECT_NEAR(area, boxArea, 1e-4f * boxArea);
        // The box's mass of 2 is shared out among the pieces, not copied to each one.
        EXPECT_NEAR(mass, 2.f, 1e-4f);

        // Released into the world: they fall.
        float before = pieces[0]->transform().position().y;
        g.Step(10);
        EXPECT_LT(pieces[0]->transform().position().y, before);
    }
}

TEST(SpriteFragmenter, PiecesKeepTheOriginalsMotion) {
    Game g;
    GameObject& box = DynamicBox(g.scene(), "spinner", {0, 0}, 0.64f, 3.f);
    auto* rb = box.GetComponent<Rigidbody2D>();
    // Without gravity the only motion is the one set below. The zero also differs from what a
    // falling piece would have, so finding it on the pieces shows that the setting is carried
    // over.
    rb->gravityScale = 0.f;
    g.Step();
    rb->velocity = Vector2{1.5f, -2.f};
    rb->angularVelocity = 90.f;
    auto& fragmenter = Shatter(box, 8);
    ASSERT_GE(fragmenter.fragments().size(), 6u);
    // A rigid body's parts move with it: the momentum adds up and every part spins alike.
    Vector2 momentum;
    for (const auto& ref : fragmenter.fragments()) {
        auto* body = ref->GetComponent<Rigidbody2D>();
        momentum += body->velocity() * body->mass();
        EXPECT_NEAR(body->angularVelocity(), 90.f, 1e-3f);
        EXPECT_FLOAT_EQ(body->gravityScale(), 0.f);
        Vector2 r = ref->transform().position().xy();
        // A point at offset r on a spinning body moves with v + w x r, with w in radians. The box
        // is centred on the origin, so a piece's position is its offset. At (0.1, 0.2), 90 degrees
        // per second adds about (-0.314, 0.157), giving (1.186, -1.843).
        Vector2 expected = Vector2{1.5f, -2.f} + Vector2{-r.y, r.x} * (90.f * Mathf::Deg2Rad);
        EXPECT_NEAR(body->velocity().x, expected.x, 1e-3f);
        EXPECT_NEAR(body->velocity().y, expected.y, 1e-3f);
    }
    // The total is 3 times (1.5, -2). The spin adds nothing, because mass-weighted offsets from
    // the centre of mass cancel out.
    EXPECT_NEAR(momentum.x, 4.5f, 1e-3f);
    EXPECT_NEAR(momentum.y, -6.f, 1e-3f);
}

TEST(SpriteFragmenter, EachPieceShowsItsPartOfThePicture) {
    // Left half red, right half blue, in a sprite packed at an offset inside a larger texture.
    auto tex = std::make_shared<Texture>(128, 96);
    tex->Fill({0, 255, 0, 255});  // neighbouring atlas content that must never show
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            tex->SetPixel(32 + x, 16 + y,
                          x < 32 ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255});
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "flipped" : "plain");
        Game g;
        GameObject& o = g.scene().CreateGameObject("pic");
        o.transform().SetPosition({1, 1, 0});
        auto& sr = o.AddComponent<SpriteRenderer>();
        sr.sprite = Sprite::Create(tex, Rect(32, 16, 64, 64), {0.5f, 0.5f}, 100.f);
        sr.flipX = flip;
        // Half-transparent colour and sorting order 7 are unusual values, so finding them on the
        // pieces means they were copied from this renderer.
        sr.color = Color(1, 1, 1, 0.5f);
        sr.sortingOrder = 7;
        o.AddComponent<Rigidbody2D>();
        o.AddComponent<BoxCollider2D>().size = Vector2{0.64f, 0.64f};
        auto& fragmenter = Shatter(o, 10);
        ASSERT_GE(fragmenter.fragments().size(), 6u);
        // No step runs inside this loop, so the fragmenter and sr can still be read although their
        // object has been broken.
        for (const auto& ref : fragmenter.fragments()) {
            auto* pr = ref->GetComponent<PolygonRenderer>();
            ASSERT_EQ(pr->uvs.size(), pr->points.size());
            EXPECT_EQ(pr->color, sr.color);
            EXPECT_EQ(pr->sortingOrder, 7);
            for (Vector2 uv : pr->uvs) {
                // Multiplying by the texture size turns the coordinates back into pixels. The
                // sprite covers x 32 to 96 and y 16 to 80, and anything beyond would show the
                // green surroundings.
                EXPECT_GE(uv.x * 128, 32 - 1e-3f);
                EXPECT_LE(uv.x * 128, 96 + 1e-3f);
                EXPECT_GE(uv.y * 96, 16 - 1e-3f);
                EXPECT_LE(uv.y * 96, 80 + 1e-3f);
            }
            float x = ref->transform().position().x;
            if (std::fabs(x - 1) < 0.02f) continue;  // straddles the colour boundary
            bool leftOfCentre = x < 1;
            // Unflipped, the left side shows the red half. Flipped, the left side shows the
            // picture's right half, so left and flip together give blue.
            Color32 expected =
                (leftOfCentre != flip) ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255};
            EXPECT_EQ(ColourAtCentre(*ref), expected) << "piece at x " << x;
        }
    }
}

TEST(SpriteFragmenter, PiecesBreakAgainUntilTheyAreTooSmall) {
    auto tex = std::make_shared<Texture>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            tex->SetPixel(x, y, x < 32 ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255});
    Game g;
    GameObject& o = g.scene().CreateGameObject("pic");
    o.AddComponent<SpriteRenderer>().sprite = Sprite::Create(tex, {0.5f, 0.5f}, 100.f);
    o.AddComponent<Rigidbody2D>();
    o.AddComponent<BoxCollider2D>().size = Vector2{0.64f, 0.64f};
    // Copied out because this fragmenter belongs to the object just broken, while the pieces are
    // needed further on.
    std::vector<Ref<GameObject>> first = Shatter(o).fragments();
    // The piece furthest left lies wholly in the red half.
    GameObject* left = first[0].get();
    for (auto& ref : first)
        if (ref->transform().position().x < left->transform().position().x) left = ref.get();
    const float leftArea = WorldArea(*left);
    // The pieces draw through a PolygonRenderer with their own texture coordinates, so the colours
    // below come out right only if a second break carries that mapping on.
    std::vector<Ref<GameObject>> second = Shatter(*left).fragments();
    ASSERT_GE(second.size(), 2u);
    float area = 0;
    for (auto& ref : second) {
        // Each break appends its suffix to the name of the object it broke.
        EXPECT_EQ(ref->name, "pic fragment fragment");
        EXPECT_EQ(ColourAtCentre(*ref), (Color32{255, 0, 0, 255}));
        area += WorldArea(*ref);
    }
    EXPECT_NEAR(area, leftArea, 1e-4f * leftArea);

    // A crumb of 1 cm is left as it is.
    Log::Clear();
    GameObject& crumb = DynamicBox(g.scene(), "crumb", {5, 5}, 0.01f);
    // Refusing leaves an empty list, a living object and a log entry, and it must not destroy the
    // crumb without replacing it.
    EXPECT_TRUE(Shatter(crumb).fragments().empty());
    EXPECT_TRUE(crumb.alive());
    EXPECT_TRUE(Log::Contains("too small to break further"));
}

TEST(SpriteFragmenter, FollowsAConcaveColliderOrACircle) {
    Game g;
    // An L-shaped polygon collider over a 0.64 picture.
    GameObject& l = PictureObject(
        g.scene(), "ell", MaskTexture(64, 64, [](int, int) { return true; }), {0.5f, 0.5f}, {0, 0});
    l.AddComponent<Rigidbody2D>();
    geom::Polygon ell{{-0.32f, -0.32f}, {0.32f, -0.32f}, {0.32f, 0},
                      {0, 0},           {0, 0.32f},      {-0.32f, 0.32f}};
    // The picture is opaque all over, so only the collider can keep pieces out of the missing
    // corner. The L is three quarters of the square, 0.3072 of 0.4096.
    l.AddComponent<PolygonCollider2D>().SetPath(0, ell);
    auto& lf = Shatter(l);
    float area = 0;
    for (const auto& ref : lf.fragments()) {
        area += WorldArea(*ref);
        Vector2 c = ref->transform().position().xy();
        // The object stands unrotated at the origin, so world positions can be compared with the
        // local outline directly.
        EXPECT_TRUE(geom::ContainsPoint(ell, c)) << c.x << "," << c.y;
    }
    EXPECT_GE(lf.fragments().size(), 3u);
    EXPECT_NEAR(area, geom::Area(ell), 1e-4f);

    // A circle collider inside its square picture: the pieces make up the circle.
    GameObject& ball =
        PictureObject(g.scene(), "ball", MaskTexture(64, 64, [](int, int) { return true; }),
                      {0.5f, 0.5f}, {5, 0});
    ball.AddComponent<Rigidbody2D>();
    ball.AddComponent<CircleCollider2D>().radius = 0.32f;
    auto& bf = Shatter(ball);
    area = 0;
    for (const auto& ref : bf.fragments()) area += WorldArea(*ref);
    EXPECT_GE(bf.fragments().size(), 6u);
    // Flat-sided pieces fall slightly short of a true circle, hence the 2% allowance. A rim of 24
    // equal sides loses about 1.1% and passes, while 16 sides would lose about 2.5% and fail. The
    // full square would be 27% too large.
    EXPECT_NEAR(area, 0.32f * 0.32f * Mathf::PI, 0.02f * 0.32f * 0.32f * Mathf::PI);
}

TEST(SpriteFragmenter, UnusableObjectsAreLeftAlone) {
    struct Case {
        std::string name;
        bool sprite;
        bool allowed;
        std::string log;
    };
    const std::vector<Case> cases = {
        {"no sprite", false, true, "no SpriteRenderer with a textured sprite"},
        {"not allowed at run time", true, false, "set fragmentInRuntime"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        Log::Clear();
        // The second case has a usable picture, so only the run-time flag can stop it.
        GameObject& o = c.sprite ? DynamicBox(g.scene(), "thing", {0, 0}, 0.64f)
                                 : g.scene().CreateGameObject("thing");
        auto& f = o.AddComponent<SpriteFragmenter>();
        f.extraPoints = 5;
        f.fragmentInRuntime = c.allowed;
        // Counted just before the call, so pieces created and then abandoned would show up as a
        // difference.
        const size_t before = g.scene().objectCount();
        f.Fragment();
        EXPECT_TRUE(f.fragments().empty());
        EXPECT_TRUE(o.alive());
        EXPECT_EQ(g.scene().objectCount(), before);
        EXPECT_TRUE(Log::Contains(c.log));
    }
}

TEST(SpriteFragmenter, CutCoversTheOutlineExactly) {
    // A U shape: a 3 by 3 square less a notch 1 wide and 2 deep, which leaves an area of 7. It is
    // concave, so it is split into convex parts before cutting.
    std::vector<geom::Polygon> outline =
        geom::DecomposeConvex({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
    std::vector<Vector2> sites{
        {0.5f, 0.5f}, {2.5f, 2.5f}, {1.5f, 0.5f}, {0.5f, 2.5f}, {2.9f, 0.1f}};
    auto pieces = SpriteFragmenter::Cut(outline, sites);
    float area = 0;
    for (const auto& p : pieces) {
        EXPECT_TRUE(geom::IsConvex(p));
        area += geom::Area(p);
    }
    EXPECT_NEAR(area, 7.f, 1e-4f);
    // Every site lies inside the U, so each one claims some of it. A cell that spans several
    // convex parts can yield more than one piece, so the count may exceed the number of sites.
    EXPECT_GE(pieces.size(), sites.size());
}
