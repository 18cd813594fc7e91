// World saves on real files in the test's data folder: the file names and their JSON text,
// round trips of every kind of block, and what loading does with missing, damaged, stale
// and refused saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Scripts/GameEngine.h"
#include "Scripts/Settings.h"
#include "Scripts/Type.h"
#include "Scripts/storage/StorageTestSupport.h"
#include "platform/core/Files.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Text.h"

using namespace storage_test;
namespace fs = std::filesystem;

namespace {

/// A block file or header of a world save, by the path as the game builds it.
std::string worldFile(const std::string& name, const std::string& stem) {
    // The stem "Main" gives the header, Maindata.txt, and a number gives that block's file, such
    // as 0data.txt. The slash after SaveFolder() is doubled on purpose, as in the game's own
    // paths.
    return SaveFolder() + "/" + name + "/" + stem + "data.txt";
}

/// The newest live object tagged "block" or "virus".
GameObject* newest(SandboxGame& g) {
    // The highest serial wins across both tags, because a freshly placed block may be tagged
    // either way: block 13, for one, is a "virus".
    GameObject* best = nullptr;
    for (const char* tag : {"block", "virus"})
        for (GameObject* o : g.Tagged(tag))
            if (!best || o->serial() > best->serial()) best = o;
    return best;
}

/// Places block number n at `at` as the world's placement does, and returns it.
GameObject& place(SandboxGame& g, int n, Vector2 at) {
    // SpawnBlock takes the block number from the world's item field, so item is set first. The new
    // object is looked up straight after the spawn, and callers that want another tag change it
    // only once they hold the returned reference.
    GameEngine& w = g.world();
    w.item = n;
    w.SpawnBlock(at);
    // Block 38 is fetched by its object name, every other number by its serial.
    GameObject* o = n == 38 ? g.scene().Find("camblock(Clone)") : newest(g);
    EXPECT_NE(o, nullptr) << "block " << n;
    return *o;
}

int liveBlocks(SandboxGame& g) {
    return static_cast<int>(g.Tagged("block").size() + g.Tagged("virus").size());
}

// Sorted, so comparisons do not depend on the order in which objects were created or loaded. Each
// tagged object must carry a Type, so this cannot be called while a shatter fragment is in the
// world.
std::vector<int> liveItems(SandboxGame& g) {
    std::vector<int> out;
    for (const char* tag : {"block", "virus"})
        for (GameObject* o : g.Tagged(tag)) out.push_back(o->GetComponent<Type>()->type);
    std::sort(out.begin(), out.end());
    return out;
}

// JsonSave takes the name from the "saveid" preference and not from the world's saveid field, so a
// test that needs the field as well sets it separately.
void saveAs(SandboxGame& g, const std::string& name) {
    Prefs::SetString("saveid", name);
    g.world().JsonSave();
}

// Load also reads the preference and, when the name is accepted, copies it into the world's
// saveid. LoadSettings relies on that field later.
void loadFrom(SandboxGame& g, const std::string& name) {
    Prefs::SetString("saveid", name);
    g.world().Load();
}

// A header that does not parse fails the test but does not stop it; the caller then gets whatever
// the default-built record holds.
SaveSettings headerOf(const std::string& name) {
    SaveSettings h;
    EXPECT_TRUE(FromJson(FileText(worldFile(name, "Main")), h)) << name;
    return h;
}

// k is the position in the save's numbering and not the block number, which is in the record's
// item.
Save blockOf(const std::string& name, int k) {
    Save s;
    EXPECT_TRUE(FromJson(FileText(worldFile(name, std::to_string(k))), s)) << name << " " << k;
    return s;
}

/// The files of one world folder (names only).
std::set<std::string> filesIn(const std::string& folder) {
    // Looks at one level only and skips subfolders. The folder must exist, since
    // directory_iterator throws when it cannot open it.
    std::set<std::string> out;
    for (auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file()) out.insert(e.path().filename().string());
    return out;
}

TEST(WorldSave, SmallWorldFileNamesAndText) {
    SandboxGame g;
    place(g, 0, {1.5f, 2.25f});
    // The turn applies to blocks placed from here on: the first block is saved with rotZ 0 and the
    // second with -90.
    g.world().ChaneRot();
    place(g, 2, {-3.f, 0.1f});
    saveAs(g, "castle");

    // The save folder's slash comes out doubled, as the paths are built.
    const std::string p = Files::persistentDataPath();
    EXPECT_TRUE(Files::Exists(p + "/SaveData//castle/Maindata.txt"));
    EXPECT_EQ(filesIn(p + "/SaveData/castle"),
              (std::set<std::string>{"Maindata.txt", "0data.txt", "1data.txt"}));
    // "h" is the number of block files that go with the header, here 0data.txt and 1data.txt.
    EXPECT_EQ(FileText(p + "/SaveData//castle/Maindata.txt"),
              R"({"saveid":"castle","time":1.0,"gravity":-9.87,"h":2})");
    // Neither block is one of the custom kinds, so colour and mass are written as zeros whatever
    // the live object has.
    EXPECT_EQ(FileText(p + "/SaveData//castle/0data.txt"),
              R"({"item":0,"tagg":"block","x":1.5,"y":2.25,"z":0.0,"rotX":0.0,"rotY":0.0,)"
              R"("rotZ":0.0,"scaleX":1.0,"scaleY":1.0,"colorR":0.0,"colorG":0.0,"colorB":0.0,)"
              R"("mass":0.0})");
    // The 0.1f position must come out as 0.1, the short form of the float, and not as its longer
    // double expansion.
    EXPECT_EQ(FileText(p + "/SaveData//castle/1data.txt"),
              R"({"item":2,"tagg":"block","x":-3.0,"y":0.1,"z":0.0,"rotX":0.0,"rotY":0.0,)"
              R"("rotZ":-90.0,"scaleX":1.0,"scaleY":1.0,"colorR":0.0,"colorG":0.0,"colorB":0.0,)"
              R"("mass":0.0})");
}

// Files are numbered tag by tag and not in order of creation. Each object's x is its place in the
// creation order, so the x values read back show the regrouping.
TEST(WorldSave, ObjectsAreSavedByTagBlockVirusAntivirusCure) {
    SandboxGame g;
    GameObject& virus = place(g, 13, {0, 1});
    GameObject& cure = place(g, 14, {1, 1});
    cure.tag = "cure";
    GameObject& grass = place(g, 0, {2, 1});
    GameObject& anti = place(g, 14, {3, 1});
    anti.tag = "antivirus";
    GameObject& other = place(g, 1, {4, 1});
    other.tag = "Untagged";  // not saved
    ASSERT_EQ(virus.tag, "virus");
    ASSERT_EQ(grass.tag, "block");
    saveAs(g, "order");

    EXPECT_EQ(headerOf("order").h, 4);
    // The grass block was created third, at x 2, yet takes file 0 because "block" goes first. The
    // virus at x 0 follows, then the antivirus at 3 and the cure at 1.
    const std::vector<std::pair<std::string, float>> expected = {
        {"block", 2}, {"virus", 0}, {"antivirus", 3}, {"cure", 1}};
    for (int k = 0; k < 4; ++k) {
        Save s = blockOf("order", k);
        EXPECT_EQ(s.tagg, expected[static_cast<size_t>(k)].first) << k;
        EXPECT_EQ(s.x, expected[static_cast<size_t>(k)].second) << k;
    }
    // The untagged fifth object must use up neither a number nor a place in the header's count.
    EXPECT_FALSE(Files::Exists(worldFile("order", "4")));
}

TEST(WorldSave, EveryKindOfBlockComesBackFromARoundTrip) {
    SandboxGame g;
    struct Expect {
        std::string tag;
        Vector3 pos, euler, scale;
    };
    std::map<int, Expect> expected;
    // Numbers 0 to 48 make 49 blocks, and the rotation steps through its four values as n grows,
    // so all turns are covered.
    for (int n = 0; n <= 48; ++n) {
        while (g.world().rot != n % 4) g.world().ChaneRot();
        // Ten to a row, three units apart both ways, so blocks do not overlap. Block 23 goes to x
        // -60 + 9 = -51 and y 5 + 6 = 11.
        Vector2 at{-60.f + static_cast<float>(n % 10) * 3.f,
                   5.f + static_cast<float>(n / 10) * 3.f};
        GameObject& o = place(g, n, at);
        // A saved z is not used, so give the originals one.
        o.transform().SetPosition({at.x, at.y, 2.5f});
        // Every block gets its own scale, and both axes stay positive to the end: block 48 has 0.5
        // + 2.4 = 2.9 by 1.5 - 0.96 = 0.54. A scale swapped between two blocks would therefore
        // show.
        o.transform().SetLocalScale({0.5f + 0.05f * n, 1.5f - 0.02f * n, 1});
        // The expected values are read back from the transform, so angles are compared in the form
        // the transform itself reports.
        expected[n] = {o.tag, o.transform().position(), o.transform().eulerAngles(),
                       o.transform().localScale()};
    }
    // Custom blocks keep their colour (alpha becomes 1) and mass; others ignore theirs.
    auto paint = [&](int n, Color c, float mass) {
        for (const char* tag : {"block", "virus"})
            for (GameObject* o : g.Tagged(tag))
                if (o->GetComponent<Type>()->type == n) {
                    o->GetComponent<SpriteRenderer>()->color = c;
                    o->GetComponent<Rigidbody2D>()->mass = mass;
                }
    };
    paint(35, {0.25f, 0.5f, 0.75f, 0.4f}, 7.5f);
    paint(42, {0.1f, 0.2f, 0.3f, 0.9f}, 3.25f);
    // Block 0 is not a custom kind, so this colour and mass must be lost in the round trip.
    paint(0, {0.9f, 0.1f, 0.1f, 1}, 42.f);
    // Taken from the world's own blocks list, which paint() does not touch, so these are the
    // values a newly loaded block 0 should have.
    const Color grassColour = g.world().blocks[0]->GetComponent<SpriteRenderer>()->color;
    const float grassMass = g.world().blocks[0]->GetComponent<Rigidbody2D>()->mass;

    saveAs(g, "every");
    EXPECT_EQ(headerOf("every").h, 49);
    EXPECT_EQ(blockOf("every", 0).z, 2.5f) << "the file keeps z; loading drops it";
    loadFrom(g, "every");

    // Keyed by block number, so a block that loads twice is caught here and one that fails to load
    // shows in the size check after the loop.
    std::map<int, GameObject*> loaded;
    for (const char* tag : {"block", "virus"})
        for (GameObject* o : g.Tagged(tag)) {
            int n = o->GetComponent<Type>()->type;
            EXPECT_EQ(loaded.count(n), 0u) << "block " << n << " loaded twice";
            loaded[n] = o;
        }
    // Has to stop the test on failure: the lookups by number further down would insert a null
    // pointer for a missing block and then follow it.
    ASSERT_EQ(loaded.size(), 49u);
    for (auto& [n, o] : loaded) {
        const Expect& e = expected[n];
        SCOPED_TRACE("block " + std::to_string(n) + " " + o->name);
        EXPECT_EQ(o->tag, e.tag);
        EXPECT_EQ(o->transform().position(), (Vector3{e.pos.x, e.pos.y, 0}));
        EXPECT_EQ(o->transform().eulerAngles(), e.euler);
        // The file holds only scaleX and scaleY, so the z scale of 1 set before the save comes
        // back as 0.
        EXPECT_EQ(o->transform().localScale(), (Vector3{e.scale.x, e.scale.y, 0}));
        auto* rb = o->GetComponent<Rigidbody2D>();
        ASSERT_NE(rb, nullptr);
        // A loaded block must be live in the physics and start at rest, whatever its original was
        // doing when saved.
        EXPECT_TRUE(rb->simulated);
        EXPECT_EQ(rb->velocity.get(), (Vector2{0, 0}));
    }
    auto colourOf = [&](int n) { return loaded[n]->GetComponent<SpriteRenderer>()->color; };
    auto massOf = [&](int n) { return loaded[n]->GetComponent<Rigidbody2D>()->mass.get(); };
    EXPECT_EQ(colourOf(35), (Color{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(massOf(35), 7.5f);
    EXPECT_EQ(colourOf(42), (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(massOf(42), 3.25f);
    EXPECT_EQ(colourOf(0), grassColour);
    EXPECT_EQ(massOf(0), grassMass);

    // The loaded world runs: a frame later every block is still there and the game goes on.
    g.Step();
    EXPECT_GT(liveBlocks(g), 0);
}

TEST(WorldSave, EmptyWorldSavesAHeaderOnlyAndLoadsEmpty) {
    SandboxGame g;
    saveAs(g, "nothing");
    EXPECT_EQ(headerOf("nothing").h, 0);
    EXPECT_EQ(filesIn(SaveFolder() + "nothing"), (std::set<std::string>{"Maindata.txt"}));

    // These two blocks must vanish: loading a save with no blocks still clears the world first.
    place(g, 0, {0, 1});
    place(g, 13, {1, 1});
    Log::Clear();
    loadFrom(g, "nothing");
    EXPECT_EQ(liveBlocks(g), 0);
    EXPECT_FALSE(Log::Contains("Load Error"));
}

TEST(WorldSave, EmptyNameWritesIntoTheSaveFolderItself) {
    SandboxGame g;
    // The case depends on no name having been stored, so a leftover preference from elsewhere
    // stops the test at once.
    ASSERT_FALSE(Prefs::HasKey("saveid")) << "no save name stored yet";
    place(g, 5, {0, 1});
    place(g, 6, {1, 1});
    g.world().JsonSave();
    EXPECT_EQ(filesIn(SaveFolder()),
              (std::set<std::string>{"Maindata.txt", "0data.txt", "1data.txt"}));
    EXPECT_EQ(headerOf("").saveid, "");

    // Load is called directly here, because loadFrom would store a name. Block 0 is put down first
    // so that the result {5, 6} also proves the old world was cleared.
    g.world().reset();
    place(g, 0, {2, 1});
    g.world().Load();
    EXPECT_EQ(liveItems(g), (std::vector<int>{5, 6}));
}

// The header's count alone decides which files are read, so files beyond it can stay on disk
// without coming back into the world.
TEST(WorldSave, StaleHigherNumberedFilesAreLeftAndIgnored) {
    SandboxGame g;
    place(g, 0, {0, 1});
    place(g, 1, {1, 1});
    place(g, 2, {2, 1});
    saveAs(g, "castle");
    const std::string stale = FileText(worldFile("castle", "2"));

    g.world().reset();
    place(g, 8, {0, 1});
    saveAs(g, "castle");
    // The first save wrote files 0 to 2 and the second only replaces file 0. With a count of 1,
    // the old blocks 1 and 2 must not return beside block 8.
    EXPECT_EQ(headerOf("castle").h, 1);
    EXPECT_EQ(FileText(worldFile("castle", "2")), stale) << "old files stay as they were";

    Log::Clear();
    loadFrom(g, "castle");
    EXPECT_EQ(liveItems(g), (std::vector<int>{8}));
    EXPECT_FALSE(Log::Contains("Load Error"));
}

TEST(WorldSave, ShatterFragmentsAreSavedWithMinusOneAndSkipped) {
    SandboxGame g;
    place(g, 0, {0, 1});
    // A fragment as the shatter tool leaves it: tagged "block", no Type.
    GameObject& piece = g.scene().CreateGameObject("piece");
    // The tag is what gets the piece saved; the absent Type is what gives it the item number -1.
    piece.tag = "block";
    piece.transform().SetPosition({3, 4, 0});
    saveAs(g, "shards");

    // The fragment takes a file and counts towards h, so skipping it is left to the load, which
    // must do so without logging an error.
    EXPECT_EQ(headerOf("shards").h, 2);
    Save s = blockOf("shards", 1);
    EXPECT_EQ(s.item, -1);
    EXPECT_EQ(s.tagg, "block");
    EXPECT_EQ(s.x, 3.f);

    Log::Clear();
    loadFrom(g, "shards");
    EXPECT_EQ(liveItems(g), (std::vector<int>{0}));
    EXPECT_FALSE(Log::Contains("Load Error"));
}

// A load clears "block" and "virus" objects only, yet it does bring back saved "antivirus" and
// "cure" ones. Each load therefore adds another copy of those two, while the virus stays single.
TEST(WorldSave, AntivirusAndCureObjectsSurviveALoad) {
    SandboxGame g;
    GameObject& anti = place(g, 14, {0, 1});
    anti.tag = "antivirus";
    GameObject& cure = place(g, 14, {1, 1});
    cure.tag = "cure";
    place(g, 13, {2, 1});
    saveAs(g, "clinic");

    loadFrom(g, "clinic");
    EXPECT_TRUE(anti.alive());
    EXPECT_TRUE(cure.alive());
    EXPECT_EQ(g.Tagged("antivirus").size(), 2u) << "the old one beside the loaded one";
    EXPECT_EQ(g.Tagged("cure").size(), 2u);
    EXPECT_EQ(g.Tagged("virus").size(), 1u);
}

TEST(WorldSave, LoadingABigWorldWhilePausedKeepsWhatStaysStandingOnTheGround) {
    // Where a lone block comes to rest on the ground.
    Vector3 rest;
    {
        // A game of its own, closed before the comparison runs begin, supplies the resting height
        // that both of them are measured against.
        SandboxGame g;
        GameObject& b = place(g, 14, {20, 1});
        g.StepSeconds(3);
        rest = b.transform().position();
    }
    // A block that no load clears (its tag is not one of the saved ones) is put down at
    // rest while the world is paused, beside hundreds of blocks; the world is saved and
    // loaded twice over, then runs on. It stays where it rests, as in a world that was
    // never loaded: the ground still holds it.
    for (bool reload : {false, true}) {
        SCOPED_TRACE(reload ? "loaded twice" : "never loaded");
        SandboxGame g;
        g.world().Pause();
        // Forty to a row and ten rows, half a unit apart: x runs from -60 to -40.5 and y from 2 to
        // 6.5. The heap is far from the lone block near x 20, so it cannot prop that block up or
        // push it.
        for (int i = 0; i < 400; ++i)
            place(g, 0,
                  {-60.f + static_cast<float>(i % 40) * 0.5f,
                   2.f + static_cast<float>(i / 40) * 0.5f});
        GameObject& stays = place(g, 14, {25, 1});
        // The tag keeps the block out of the save, the clearing and liveBlocks(), which is why the
        // count stays at exactly 400.
        stays.tag = "keep";
        stays.transform().SetPosition(rest);
        if (reload) {
            saveAs(g, "heap");
            loadFrom(g, "heap");
            loadFrom(g, "heap");
        }
        EXPECT_EQ(liveBlocks(g), 400);
        // Pause works as a toggle, so this second call sets the world running again. The loads in
        // between must have left it paused.
        g.world().Pause();
        // Checked early and again after two more seconds, so both a sudden jump and a slow sinking
        // would be caught.
        g.StepSeconds(0.1f);
        EXPECT_NEAR(stays.transform().position().y, rest.y, 0.005f);
        g.StepSeconds(2);
        EXPECT_NEAR(stays.transform().position().y, rest.y, 0.005f);
        EXPECT_EQ(liveBlocks(g), 400);
    }
}

TEST(WorldSave, LoadingOverASettledGluedWorldLeavesNothingOfItAndStandsOnTheGround) {
    // A world that has run: rows of blocks with glue among them rest on the ground, held by
    // contacts and by the glue's joints.
    SandboxGame g;
    // Every fifth block is number 34, which makes 24 of the 120. They lie in four rows of thirty,
    // half a unit apart, close enough for the glue to form joints while they settle.
    for (int i = 0; i < 120; ++i)
        place(g, i % 5 == 0 ? 34 : 0,
              {-60.f + static_cast<float>(i % 30) * 0.5f, 2.f + static_cast<float>(i / 30) * 0.5f});
    g.StepSeconds(3);
    PhysicsWorld& physics = *g.scene().GetSystem<PhysicsWorld>();
    // Without joints in the old world, the later check that none are left would prove nothing.
    ASSERT_GT(physics.jointCount(), 0);
    // Each block accounts for one body, so what remains is the map's own share. That share must be
    // the same after the load.
    const int mapBodies = physics.bodyCount() - liveBlocks(g);
    // Positions are kept in the order Tagged returns them. The comparison at the end pairs them by
    // index with the loaded blocks, so it relies on saving and loading keeping that order.
    std::vector<Vector3> saved;
    for (GameObject* o : g.Tagged("block")) saved.push_back(o->transform().position());
    saveAs(g, "glued");

    loadFrom(g, "glued");
    EXPECT_EQ(physics.worldReplacements(), 1u) << "the whole world was cleared at once";
    // Nothing of the old world is left: its joints went with it, and every body is a
    // loaded block's or one of the map's own.
    EXPECT_EQ(physics.jointCount(), 0);
    EXPECT_EQ(physics.bodyCount(), mapBodies + 120);
    std::vector<GameObject*> loaded = g.Tagged("block");
    // The sizes must match before the loop below indexes both lists together.
    ASSERT_EQ(loaded.size(), saved.size());
    g.StepSeconds(2);
    // Counted again after running, so a body that disappears or is added late also shows.
    EXPECT_EQ(physics.bodyCount(), mapBodies + 120);
    // The map still holds the loaded blocks where they were saved, at rest.
    for (size_t i = 0; i < saved.size(); ++i) {
        EXPECT_NEAR(loaded[i]->transform().position().x, saved[i].x, 0.05f) << "block " << i;
        EXPECT_NEAR(loaded[i]->transform().position().y, saved[i].y, 0.05f) << "block " << i;
    }
}

TEST(WorldSave, MissingHeaderLoadsAnEmptyWorldWithDefaultGravity) {
    SandboxGame g;
    place(g, 0, {0, 1});
    // A gravity other than the default makes the reset visible. A load with a readable header
    // leaves gravity alone; only a missing or damaged one puts it back to -9.87.
    Physics2D::SetGravity({0, -3});
    g.world().Pause();
    ASSERT_TRUE(g.world().paused);
    Log::Clear();
    loadFrom(g, "nowhere");

    EXPECT_EQ(liveBlocks(g), 0);
    EXPECT_EQ(Log::Count("Settings Load Error"), 1);
    EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -9.87f}));
    EXPECT_TRUE(g.world().paused) << "a paused world stays paused";
    EXPECT_EQ(Time::timeScale, 0.f);
    // The world takes on the requested name even though nothing was found under it.
    EXPECT_EQ(g.world().saveid, "nowhere");
}

TEST(WorldSave, MissingBlockFileIsLoggedAndTheRestLoads) {
    SandboxGame g;
    place(g, 0, {0, 1});
    place(g, 1, {1, 1});
    place(g, 2, {2, 1});
    saveAs(g, "castle");
    // The middle file is removed, so the load has to carry on past the gap to reach block 2.
    ASSERT_TRUE(Files::Delete(worldFile("castle", "1")));

    Log::Clear();
    loadFrom(g, "castle");
    EXPECT_EQ(Log::Count("Load Error"), 1);
    EXPECT_EQ(liveItems(g), (std::vector<int>{0, 2}));
}

TEST(WorldSave, DamagedBlockFileIsSkippedLikeAMissingOne) {
    // Covers text cut off part way, valid JSON that is not an object, and fields of the wrong
    // type. One bad field is enough to drop the whole block: a quoted x is not converted, and an
    // item of 1.5 is not rounded.
    const char* damaged[] = {
        "",
        R"({"item":1,"tagg":"blo)",
        "not json at all",
        "[1,2,3]",
        "null",
        R"({"item":"one","tagg":"block"})",
        R"({"item":1,"tagg":"block","x":"2"})",
        R"({"item":1.5,"tagg":"block"})",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        SandboxGame g;
        place(g, 0, {0, 1});
        place(g, 1, {1, 1});
        place(g, 2, {2, 1});
        saveAs(g, "castle");
        // The header still says 3, so the load does try the damaged file and has to get past it to
        // block 2.
        ASSERT_TRUE(Files::WriteText(worldFile("castle", "1"), text));

        Log::Clear();
        loadFrom(g, "castle");
        EXPECT_EQ(Log::Count("Load Error"), 1);
        EXPECT_EQ(liveItems(g), (std::vector<int>{0, 2}));
    }
}

TEST(WorldSave, DamagedHeaderIsReadLikeAMissingOne) {
    // Besides broken text, the count itself is checked: a quoted number, a fraction and a huge
    // value all make the header unusable. Accepting two billion would send the load after that
    // many block files.
    const char* damaged[] = {
        "",
        R"({"saveid":"castle","time":1.0,"grav)",
        "garbage",
        "[]",
        R"({"h":"2"})",
        R"({"h":2.5})",
        R"({"h":2000000000})",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        SandboxGame g;
        place(g, 0, {0, 1});
        place(g, 1, {1, 1});
        saveAs(g, "castle");
        // Both block files stay intact, so an empty world afterwards shows that nothing is loaded
        // without a usable header.
        ASSERT_TRUE(Files::WriteText(worldFile("castle", "Main"), text));
        Physics2D::SetGravity({0, -2});

        Log::Clear();
        loadFrom(g, "castle");
        EXPECT_EQ(Log::Count("Settings Load Error"), 1);
        // No block file is even tried, so there are no block errors. Count keeps the two messages
        // apart although one text contains the other.
        EXPECT_EQ(Log::Count("Load Error"), 0);
        EXPECT_EQ(liveBlocks(g), 0);
        EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -9.87f}));
    }
}

TEST(WorldSave, LoadSettingsAppliesTheSavedTimeAndGravity) {
    SandboxGame g;
    Physics2D::SetGravity({0, -4.5f});
    Time::timeScale = 2;
    saveAs(g, "slow");
    // The live values are set back to something other than what was saved; otherwise neither the
    // load leaving them alone nor the later change could be seen.
    Physics2D::SetGravity({0, -9.87f});
    Time::timeScale = 1;

    // Loading the world leaves them alone; the separate control applies them.
    loadFrom(g, "slow");
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -9.87f}));
    // Uses the world's saveid, which the load above set to "slow".
    g.world().LoadSettings();
    EXPECT_EQ(Time::timeScale, 2.f);
    EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -4.5f}));
    EXPECT_FALSE(g.world().paused);

    // Without a header the defaults stand.
    g.world().saveid = "nowhere";
    Log::Clear();
    g.world().LoadSettings();
    EXPECT_EQ(Log::Count("Settings Load Error"), 1);
    // The scale was 2 and gravity -4.5 just before, so a failed read overwrites the current values
    // with the defaults and does not keep them.
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -9.87f}));
}

TEST(WorldSave, KeyUAndTheExitSaveTheWorld) {
    SandboxGame g;
    EnterSandbox(g);
    g.world().Pause();  // keep the block where it is placed
    place(g, 3, {-100, 5});
    Prefs::SetString("saveid", "quick");
    // The save uses the name stored just above, and the step after the press gives the world a
    // frame to act on the key.
    g.PressKey("u");
    g.Step();
    EXPECT_EQ(headerOf("quick").h, 1);
    EXPECT_EQ(blockOf("quick", 0).item, 3);

    // Exit with save-on-exit saves under "lastsave", which the next start loads.
    g.world().settings->GetComponent<Settings>()->SaveOnExitSetting();
    // Exit saves only with this setting on, so the test stops here if the call above did not
    // switch it on.
    ASSERT_EQ(Prefs::GetInt("SON", 0), 1);
    // Exit replaces the stored name "quick" with its own, and that stored name is what the
    // restarted sandbox loads.
    g.world().Exit();
    EXPECT_EQ(Prefs::GetString("saveid"), "lastsave");
    EXPECT_EQ(headerOf("lastsave").h, 1);

    g.Restart("Sandbox");
    g.Step();
    EXPECT_EQ(liveItems(g), (std::vector<int>{3}));
}

TEST(WorldSave, InterruptedSaveLeavesEveryFileOldOrNew) {
    SandboxGame g;
    GameObject& a = place(g, 0, {0, 1});
    GameObject& b = place(g, 1, {1, 1});
    GameObject& extra = place(g, 2, {2, 1});
    // Both worlds are made from the same three objects, so switching is only a matter of moving
    // them. Hiding the third one leaves it out of the save, which gives the old world a count of 2
    // and the new one 3.
    auto oldWorld = [&] {
        a.transform().SetPosition({0, 1, 0});
        b.transform().SetPosition({1, 1, 0});
        extra.SetActive(false);
    };
    auto newWorld = [&] {
        a.transform().SetPosition({10, 11, 0});
        b.transform().SetPosition({-10, 12, 0});
        extra.SetActive(true);
    };
    // Maps each file name to its full text, so a file can be compared exactly with its old and new
    // versions.
    auto snapshot = [&] {
        std::map<std::string, std::string> out;
        for (const std::string& f : filesIn(SaveFolder() + "castle"))
            out[f] = FileText(SaveFolder() + "castle/" + f);
        return out;
    };
    newWorld();
    saveAs(g, "castle");
    const auto fresh = snapshot();
    oldWorld();
    saveAs(g, "castle");
    const auto old = snapshot();
    // A header and three block files. The headers must differ as well, or a mix of old and new
    // could not be recognised there.
    ASSERT_EQ(fresh.size(), 4u);
    ASSERT_NE(fresh.at("Maindata.txt"), old.at("Maindata.txt"));

    // The cut points run up to the length of the longest new file, so every file is interrupted at
    // some point within its own text. Steps of 7 bytes keep the number of rounds down.
    size_t longest = 0;
    for (auto& [f, t] : fresh) longest = std::max(longest, t.size());
    for (long long cut = 0; cut <= static_cast<long long>(longest); cut += 7) {
        SCOPED_TRACE("write cut after " + std::to_string(cut) + " bytes");
        // Each round first saves the complete old world again, so a file replaced in the previous
        // round cannot pass for an old one.
        oldWorld();
        saveAs(g, "castle");
        newWorld();
        Files::failWritesAfterBytes = cut;
        saveAs(g, "castle");
        // Writing must work normally again before the next round saves the old world; -1 switches
        // the limit off.
        Files::failWritesAfterBytes = -1;
        for (auto& [f, text] : snapshot()) {
            // rfind with position 0 matches only at the start, so this rejects names that begin
            // with a dot and allows the dot in "0data.txt".
            EXPECT_EQ(f.rfind('.', 0), std::string::npos) << "temporary file left: " << f;
            const bool isOld = old.count(f) && old.at(f) == text;
            EXPECT_TRUE(isOld || fresh.at(f) == text) << f << " is torn: " << text;
        }
    }
}

TEST(WorldSave, RefusedNamesTouchNoPathAndChangeNothing) {
    const char* names[] = {"a/b", "a\\b", "..", "x..y", "../outside"};
    for (const char* bad : names) {
        SCOPED_TRACE(bad);
        SandboxGame g;
        GameEngine& w = g.world();
        // A save where each name would lead, so a read that slipped through would show.
        const std::string target = SaveFolder() + "/" + bad + "/";
        // With an error code, create_directories reports a failure through ec and does not throw,
        // so an awkward name cannot end the test during setup.
        std::error_code ec;
        fs::create_directories(target, ec);
        // The planted values differ from the live ones: time 3 against 1, gravity -1 against
        // -9.87, and block 4 where the world has block 0. Any read of these files would upset a
        // check below.
        Files::WriteText(target + "Maindata.txt",
                         R"({"saveid":"x","time":3.0,"gravity":-1.0,"h":1})");
        Files::WriteText(target + "0data.txt", R"({"item":4,"tagg":"block","x":0.0,"y":1.0})");

        place(g, 0, {0, 1});
        saveAs(g, "good");
        // Saving by way of the preference leaves this field alone, so it is set by hand for the
        // later checks that it has not changed.
        w.saveid = "good";
        Time::timeScale = 1;
        Physics2D::SetGravity({0, -9.87f});
        // Taken after the planted files and the good save, so any path that appears or disappears
        // from here on comes from a refused call.
        const auto files = DataFiles();

        // Saving.
        Prefs::SetString("saveid", bad);
        w.JsonSave();
        // The two writers are also called directly, with the name between slashes as part of a
        // path, so the refusal must hold there and not only in JsonSave.
        GameEngine::SaveToJson(Save{}, std::string("/") + bad + "/", "0");
        GameEngine::SaveSettingsToJson(SaveSettings{}, std::string("/") + bad + "/", "Main");
        EXPECT_EQ(DataFiles(), files);

        // Loading.
        w.saveid = "good";
        // The preference still holds the refused name. The load has to give up before clearing the
        // world, so block 0 stays and the field keeps "good".
        w.Load();
        EXPECT_EQ(liveItems(g), (std::vector<int>{0}));
        EXPECT_EQ(w.saveid, "good");
        // An item of -1 and a count of 0 both mean nothing to load. The planted files would have
        // given 4 and 1.
        EXPECT_EQ(GameEngine::LoadfromJson(bad, 0).item, -1);
        EXPECT_EQ(GameEngine::LoadSettingsfromJson(bad, "Main").h, 0);

        // Applying a header.
        w.saveid = bad;
        // This call goes by the world's field and not the preference, so the refused name is
        // placed there.
        w.LoadSettings();
        EXPECT_EQ(Time::timeScale, 1.f);
        EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -9.87f}));

        // Changing the save name.
        Prefs::SetString("saveid", "good");
        // Both places hold the good name beforehand, so a change to either one would be noticed.
        w.saveid = "good";
        SavePopUp::ShowTypedName(*w.saveidtext, bad);
        w.ChangeSaveId();
        EXPECT_EQ(w.saveid, "good");
        EXPECT_EQ(Prefs::GetString("saveid"), "good");

        EXPECT_EQ(DataFiles(), files);
        EXPECT_TRUE(Log::Contains("refused"));
    }
}

TEST(WorldSave, ChangeSaveIdTakesTheLabelsName) {
    SandboxGame g;
    GameEngine& w = g.world();
    ASSERT_TRUE(w.saveidtext);
    // The name is put into the label the world reads, with no panel involved. ChangeSaveId must
    // then update the field and the stored preference together, since loading and saving use the
    // preference while LoadSettings uses the field.
    SavePopUp::ShowTypedName(*w.saveidtext, "harbour");
    w.ChangeSaveId();
    EXPECT_EQ(w.saveid, "harbour");
    EXPECT_EQ(Prefs::GetString("saveid"), "harbour");
}

}  // namespace
