// Networked block placement: a client's placement is created once by the server and seen
// on every peer; the server's checks of the block number and the template; a host places
// directly; a client that is not spawned yet sends nothing.
#include <gtest/gtest.h>

#include "MultiplayerPeers.h"
#include "Scripts/Type.h"
#include "platform/net/NetworkTemplates.h"
#include "platform/physics/Rigidbody2D.h"

namespace multiplayer_test {
namespace {

// Drives block placement from a client, a host and an unconnected game, and compares what exists
// on the peers afterwards. A placement enters through SpawnBlock, or through SendBlockPlacement
// when a test needs raw text, and the results are found by clone name, tag and the number that
// typeOf reads. The peers advance together, so a test must step frames after a client's request
// before it looks at the server. Counts taken before and after, plus a cleared log, tie each
// result to the request just made.
int typeOf(GameObject& o) {
    auto* t = o.GetComponent<Type>();
    // The fallback differs from -1, the number an unnumbered copy carries, so a missing component
    // cannot pass for one.
    return t ? t->type : -99;
}

const std::string kInvalidTail = ". Make sure it matches an index in the items array.";

// Compares pointers, not just names: entry n of the placement list must be the very object the
// world holds as block n. The registry must also lead from the template's id back to that object.
TEST_F(MultiplayerWorld, TheServersTemplatesAreTheWorldsBlocksKnownToTheNetwork) {
    auto& host = StartServer(true, "Hosty");
    auto& items = host.placement().items;
    const auto& blocks = host.world().blocks;
    ASSERT_EQ(items.size(), 49u);
    auto& registry = NetworkTemplates::Of(host.scene());
    for (std::size_t n = 0; n < items.size(); ++n) {
        GameObject* t = items[n].get();
        ASSERT_NE(t, nullptr) << n;
        EXPECT_EQ(t, blocks[n].get()) << "same numbering as the world's, " << n;
        EXPECT_NE(t->GetComponent<Rigidbody2D>(), nullptr) << n;
        EXPECT_NE(t->GetComponent<Type>(), nullptr) << n;
        auto* no = t->GetComponent<NetworkObject>();
        ASSERT_NE(no, nullptr) << n;
        EXPECT_EQ(registry.Find(no->TemplateId()), t) << n;
    }
}

TEST_F(MultiplayerWorld, AClientsPlacementIsCreatedOnceByTheServerAndSeenEverywhere) {
    auto& host = StartServer(true, "Hosty");
    auto& a = Join("Alice");
    auto& b = Join("Bob");

    GameEngine& w = a.world();
    // The mode is what sends SpawnBlock down the networked path, so it has to be set before the
    // call.
    w.Gamemode = GameEngine::MultiplayerMode;
    w.item = 8;  // box
    w.rot = 1;
    const int before = w.placedBlockCount;
    w.SpawnBlock({-3, 6});
    // The client raises its own count at once, without waiting for the server to answer.
    EXPECT_EQ(w.placedBlockCount, before + 1);
    // Nothing is created on the client itself: the server creates the block.
    EXPECT_TRUE(a.named("box(Clone)").empty());

    ASSERT_TRUE(StepUntil([&] {
        return host.named("box(Clone)").size() == 1 && a.named("box(Clone)").size() == 1 &&
               b.named("box(Clone)").size() == 1;
    }));
    // The wait above ends as soon as one copy is present everywhere. Ten more frames give a second
    // copy time to arrive, which the next check would catch.
    StepFrames(10);
    for (auto* p : everyone()) EXPECT_EQ(p->named("box(Clone)").size(), 1u);

    // Only the server's copy is tagged and numbered.
    GameObject& mine = *host.named("box(Clone)")[0];
    EXPECT_EQ(mine.tag, "block");
    EXPECT_EQ(typeOf(mine), 8);
    EXPECT_TRUE(mine.GetComponent<NetworkObject>()->IsSpawned());
    EXPECT_FALSE(mine.GetComponent<NetworkObject>()->destroyWithScene());
    EXPECT_TRUE(mine.GetComponent<Rigidbody2D>()->simulated);
    for (auto* c : {&a, &b}) {
        GameObject& copy = *c->named("box(Clone)")[0];
        EXPECT_NE(copy.tag, "block");
        // The number stays at -1 on clients although the server's copy has 8, so game code on a
        // client cannot rely on tag or number to recognise a networked block.
        EXPECT_EQ(typeOf(copy), -1);
        EXPECT_EQ(copy.GetComponent<NetworkObject>()->NetworkObjectId(),
                  mine.GetComponent<NetworkObject>()->NetworkObjectId());
        // The bodies may move while frames run, so x and angle are compared with a tolerance and
        // the height is left out.
        EXPECT_NEAR(copy.transform().position().x, -3, 0.3);
        EXPECT_NEAR(copy.transform().angle(), mine.transform().angle(), 1);
    }
    EXPECT_NEAR(mine.transform().position().x, -3, 0.3);
}

TEST_F(MultiplayerWorld, TheServerChecksTheBlockNumberAndTurnsByTheStep) {
    auto& host = StartServer(true, "Hosty");
    auto& a = Join("Alice");
    // The last template is a one-step tool that removes itself; a lasting block in its
    // place shows what number was placed.
    ASSERT_EQ(host.placement().items.size(), 49u);
    // Slot 48 now shares block 0's template, yet the row "48" still expects the number 48. This
    // shows that the number comes from the request and not from the template.
    host.placement().items[48] = host.placement().items[0];
    struct Case {
        std::optional<std::string> text;
        int rot;
        int placed;  // block number, or -1 for a refusal
        float angle;
    };
    // An accepted turn gives -90 degrees per step without wrapping, so 4 expects -360 and not 0.
    // The text rows separate a parse failure ("7.0", "0x7") from a number outside the list: 49
    // parses but is one past the last index, 48. Both kinds end in the same log line.
    const Case cases[] = {
        {"7", 1, 7, -90},         {" 7 ", 3, 7, -270}, {"+7", 4, 7, -360}, {"48", 0, 48, 0},
        {"\t16\n", 2, 16, -180},  {"-0", 0, 0, 0},     {"7.0", 0, -1, 0},  {"", 0, -1, 0},
        {std::nullopt, 0, -1, 0}, {"49", 0, -1, 0},    {"-1", 0, -1, 0},   {"2147483648", 0, -1, 0},
        {"7 7", 0, -1, 0},        {"0x7", 0, -1, 0},   {"+-7", 0, -1, 0},
    };
    for (const auto& c : cases) {
        const std::string shown = c.text.value_or("");
        // Clearing the log for each row lets the count of exactly one refer to this request, since
        // several rows produce the same text.
        Log::Clear();
        const auto before = host.scene().FindGameObjectsWithTag("block");
        // From a client, through the call.
        a.placement().SendBlockPlacement(c.text, {2, 30}, c.rot);
        StepFrames(8);
        auto after = host.scene().FindGameObjectsWithTag("block");
        // An absent text is logged like an empty one, with nothing between the colon and the full
        // stop.
        const std::string line = "[Server] Invalid block type: " + shown + kInvalidTail;
        if (c.placed < 0) {
            EXPECT_EQ(after.size(), before.size()) << shown;
            EXPECT_EQ(Log::Count(line), 1) << shown;
            continue;
        }
        EXPECT_FALSE(Log::Has(line)) << shown;
        ASSERT_EQ(after.size(), before.size() + 1) << shown;
        // The blocks of earlier accepted rows were destroyed at the end of their turn, so the last
        // tagged object is the new one.
        GameObject& placed = *after.back();
        EXPECT_EQ(typeOf(placed), c.placed) << shown;
        EXPECT_EQ(placed.transform().eulerAngles().z, c.angle) << shown;
        EXPECT_FLOAT_EQ(placed.transform().position().x, 2) << shown;
        for (auto* o : after) host.scene().Destroy(*o);
        // A few frames let the removals finish on both peers before the next row counts its
        // blocks.
        StepFrames(3);
    }
}

TEST_F(MultiplayerWorld, MissingTemplatesAndNetworkObjectsAreRefusedOnTheServer) {
    auto& host = StartServer(true, "Hosty");
    auto& a = Join("Alice");

    // A template that the network does not know: the block stays on the server only.
    GameObject& plain = host.scene().CreateTemplate("plain");
    plain.AddComponent<Type>();
    // Physics is switched off on the template so that finding it on later proves the server
    // enabled it on the placed copy.
    plain.AddComponent<Rigidbody2D>().simulated = false;
    host.placement().items[5] = &plain;
    host.placement().items[6] = nullptr;

    Log::Clear();
    // Two different failures are sent together: slot 5 has a template without a NetworkObject,
    // slot 6 has none. The first is still created, tagged and numbered on the server after its
    // error is logged; the second stops before anything is created.
    a.placement().SendBlockPlacement(std::string("5"), {1, 20}, 0);
    a.placement().SendBlockPlacement(std::string("6"), {1, 20}, 0);
    StepFrames(20);
    EXPECT_EQ(Log::Count("[Server] Block '5' is missing a NetworkObject component!"), 1);
    EXPECT_EQ(Log::Count("[Server] Block prefab at index 6 is null!"), 1);
    auto onServer = host.named("plain(Clone)");
    ASSERT_EQ(onServer.size(), 1u);
    EXPECT_EQ(onServer[0]->tag, "block");
    EXPECT_EQ(typeOf(*onServer[0]), 5);
    EXPECT_TRUE(onServer[0]->GetComponent<Rigidbody2D>()->simulated);
    EXPECT_TRUE(a.named("plain(Clone)").empty());
    EXPECT_EQ(a.scene().CountWithTag("block"), 0);
}

TEST_F(MultiplayerWorld, AHostPlacesDirectlyAndItsViewShowsTheServersCopy) {
    auto& host = StartServer(true, "Hosty");
    auto& a = Join("Alice");
    GameEngine& w = host.world();
    w.Gamemode = GameEngine::MultiplayerMode;
    w.item = 2;  // metal
    w.rot = 3;
    const int before = w.placedBlockCount;
    w.SpawnBlock({4, 8});
    EXPECT_EQ(w.placedBlockCount, before + 1);
    // At once, with no frame in between: no call went anywhere.
    auto placed = host.named("metal(Clone)");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->tag, "block");
    EXPECT_EQ(typeOf(*placed[0]), 2);
    EXPECT_EQ(placed[0]->transform().eulerAngles().z, -270);
    // The host's copy exists immediately, but the client's arrives over the network and needs
    // frames.
    ASSERT_TRUE(StepUntil([&] { return a.named("metal(Clone)").size() == 1; }));
    StepFrames(5);
    // Still one after the extra frames: the host does not build a second copy from its own spawn
    // message.
    EXPECT_EQ(host.named("metal(Clone)").size(), 1u);
}

TEST_F(MultiplayerWorld, AClientNotSpawnedYetSendsNothingAndNoGameCreatesNothing) {
    auto& host = StartServer(true, "Hosty");
    // A client whose connection has only begun.
    NetworkConfig cfg = Config();
    cfg.port = port;
    // The peer is built by hand because Join steps frames until the client is spawned, which is
    // the state this test has to avoid.
    auto& late = *clients.emplace_back(std::make_unique<SandboxPeer>(cfg));
    late.on();
    ASSERT_TRUE(late.net->StartClient());
    GameEngine& w = late.world();
    w.Gamemode = GameEngine::MultiplayerMode;
    w.item = 8;
    Log::Clear();
    const int before = w.placedBlockCount;
    w.SpawnBlock({0, 10});
    EXPECT_EQ(w.placedBlockCount, before + 1);
    // The request is dropped without a log entry, although the client's count above has already
    // gone up.
    EXPECT_TRUE(Log::Entries().empty());
    ASSERT_TRUE(StepUntil([&] { return late.chat().IsSpawned(); }));
    // Stepping on after the spawn shows that the early request was not queued and sent once the
    // connection was ready.
    StepFrames(20);
    EXPECT_TRUE(host.named("box(Clone)").empty());
    EXPECT_EQ(host.scene().CountWithTag("block"), 0);

    // Multiplayer mode with no network game at all: counted, nothing anywhere.
    SandboxPeer alone(Config());
    GameEngine& solo = alone.world();
    solo.Gamemode = GameEngine::MultiplayerMode;
    solo.item = 8;
    const int soloBefore = solo.placedBlockCount;
    Log::Clear();
    solo.SpawnBlock({0, 10});
    alone.Frame();
    EXPECT_EQ(solo.placedBlockCount, soloBefore + 1);
    EXPECT_TRUE(alone.named("box(Clone)").empty());
    // The absence of the server's refusal line shows that the request did not reach the number
    // check at all.
    EXPECT_EQ(Log::Count("[Server] Invalid block type: 8" + kInvalidTail), 0);
}

}  // namespace
}  // namespace multiplayer_test
