// The networked avatar: names carried to every label through the server, the owner-only
// name call, the spawn-time requests, movement with keys and flags, the jump cooldown in
// game time, the fall reset on every copy, and the avatar template itself.
#include <gtest/gtest.h>

#include "MultiplayerPeers.h"
#include "Scripts/SavePopUp.h"
#include "platform/core/Time.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"

namespace multiplayer_test {
namespace {

const std::string kOwnerOnly = "Only the owner can invoke a ServerRpc that requires ownership!";

TEST_F(MultiplayerWorld, EveryClientGetsTheAvatarAsItsPlayerObject) {
    auto& host = StartServer(true, "Hosty");
    auto& a = Join("Alice");
    for (auto* p : everyone()) {
        EXPECT_EQ(p->scene().CountWithTag("Player"), 2);
        for (ClientId id : {0u, 1u}) {
            GameObject* av = p->avatar(id);
            ASSERT_NE(av, nullptr);
            EXPECT_EQ(av->tag, "Player");
            EXPECT_NE(av->GetComponent<Rigidbody2D>(), nullptr);
            PlayerController* pc = av->GetComponent<PlayerController>();
            ASSERT_NE(pc, nullptr);
            EXPECT_TRUE(pc->nameT && pc->messageDisplay && pc->touchDetector);
            EXPECT_TRUE(pc->touchDetector->isTrigger);
            EXPECT_EQ(pc->startT.x, 0);
            EXPECT_EQ(pc->startT.y, 0);
            EXPECT_EQ(pc->startT.z, 0);
        }
    }
    EXPECT_TRUE(a.avatar(1)->GetComponent<NetworkObject>()->IsLocalPlayer());
    EXPECT_FALSE(a.avatar(0)->GetComponent<NetworkObject>()->IsLocalPlayer());
    EXPECT_TRUE(host.avatar(0)->GetComponent<NetworkObject>()->IsLocalPlayer());
}

TEST_F(MultiplayerWorld, NamesReachEveryLabelAndTheTableKeepsTheFirst) {
    auto& host = StartServer(true, "Hosty");
    EXPECT_TRUE(Log::Has("[0] Local player name: Hosty"));
    EXPECT_TRUE(Log::Has("[0] Name received on server: Hosty"));
    auto& a = Join("Alice");
    EXPECT_TRUE(Log::Has("[1] Local player name: Alice"));
    EXPECT_TRUE(Log::Has("[1] Name received on server: Alice"));

    // The last to join asks for every name twice (spawn hook and first frame), and each
    // answer reaches all three clients: the host's own, Alice's and Bob's.
    Log::Clear();
    auto& b = Join("Bob");
    StepFrames(20);
    EXPECT_EQ(Log::Count("Updating name for 1 to Alice"), 6);
    EXPECT_EQ(Log::Count("Updating name for 0 to Hosty"), 6);
    // Bob's own name: once from his send, once from his second request, on each client.
    EXPECT_EQ(Log::Count("Updating name for 2 to Bob"), 6);
    EXPECT_TRUE(Log::Has("[2] Name updated successfully: Bob"));

    const std::pair<ClientId, const char*> names[] = {{0, "Hosty"}, {1, "Alice"}, {2, "Bob"}};
    for (auto* p : everyone())
        for (auto [id, name] : names) EXPECT_EQ(p->nameOn(id), name) << "client " << id;

    // A second name shows at once everywhere; the server's table keeps the first.
    a.on();
    a.controller(1)->SendNameToServerRpc(std::string("Alicia"));
    ASSERT_TRUE(StepUntil([&] {
        for (auto* p : everyone())
            if (p->nameOn(1) != "Alicia") return false;
        return true;
    }));
    EXPECT_EQ(PlayerController::playerNames.at(1), std::optional<std::string>("Alice"));
    EXPECT_FALSE(Log::Has("[1] Name received on server: Alicia"));
    // The next request from any client puts the first name back on every label.
    b.on();
    b.controller(2)->RequestAllNamesFromServerRpc();
    ASSERT_TRUE(StepUntil([&] {
        for (auto* p : everyone())
            if (p->nameOn(1) != "Alice") return false;
        return true;
    }));

    // A copy whose label is gone reports it; the others still update.
    a.controller(2)->nameT = nullptr;
    Log::Clear();
    host.on();
    host.controller(0)->RequestAllNamesFromServerRpc();
    StepFrames(10);
    EXPECT_EQ(Log::Count("[2] ERROR: PlayerController or nameT is NULL!"), 1);
    EXPECT_EQ(Log::Count("[2] Name updated successfully: Bob"), 2);
}

TEST_F(MultiplayerWorld, ANameForAClientThatLeftChangesNothing) {
    auto& host = StartServer(true, "Hosty");
    auto& a = Join("Alice");
    auto& b = Join("Bob");
    const ClientId bob = b.net->LocalClientId();
    b.on();
    b.net->Shutdown();
    ASSERT_TRUE(StepUntil([&] { return !host.net->HasClient(bob) && !a.net->HasClient(bob); }));
    // The server's table outlives the client; its name still goes out, and is dropped.
    Log::Clear();
    a.on();
    a.controller(a.net->LocalClientId())->RequestAllNamesFromServerRpc();
    StepFrames(10);
    EXPECT_EQ(Log::Count("Updating name for 2 to Bob"), 2);
    EXPECT_FALSE(Log::Contains("ERROR: PlayerController or nameT is NULL!"));
    EXPECT_EQ(PlayerController::playerNames.count(bob), 1u);
}

TEST_F(MultiplayerWorld, AnAbsentNameTravelsAsAbsentAndEmptiesTheLabel) {
    auto& host = StartServer(false);
    auto& a = Join("");
    EXPECT_TRUE(Log::Has("[1] Local player name: "));
    EXPECT_EQ(PlayerController::playerNames.at(1), std::nullopt);
    a.controller(1)->nameT->text = "stale";
    auto& b = Join("Bob");
    (void)b;
    EXPECT_EQ(a.nameOn(1), "");
    EXPECT_EQ(b.nameOn(1), "");
    EXPECT_EQ(b.nameOn(2), "Bob");
    // A dedicated server has no client side: its labels never change.
    EXPECT_EQ(host.nameOn(2), "");
    EXPECT_EQ(host.avatar(0), nullptr);
}

TEST_F(MultiplayerWorld, OnlyTheOwnerMaySendItsAvatarsName) {
    auto& host = StartServer(true, "Hosty");
    auto& a = Join("Alice");
    auto& b = Join("Bob");
    (void)b;

    // Sending side: refused before anything is written.
    Log::Clear();
    a.on();
    a.controller(2)->SendNameToServerRpc(std::string("Mallory"));
    EXPECT_EQ(Log::Count(kOwnerOnly), 1);
    StepFrames(10);
    EXPECT_FALSE(Log::Has("Updating name for 2 to Mallory"));
    EXPECT_FALSE(Log::Has("Updating name for 1 to Mallory"));

    // Receiving side: a peer that skips the check reaches the server, which refuses it.
    Log::Clear();
    PlayerController& notMine = *a.controller(2);
    FastBufferWriter& w = notMine.BeginSendServerRpc(PlayerController::kSendNameToServerRpc, {},
                                                     RpcDelivery::Reliable);
    PlayerController::WriteName(w, std::string("Mallory"));
    notMine.EndSendServerRpc(w, PlayerController::kSendNameToServerRpc, {}, RpcDelivery::Reliable);
    StepFrames(10);
    EXPECT_EQ(Log::Count(kOwnerOnly), 1);
    EXPECT_FALSE(Log::Has("Updating name for 2 to Mallory"));
    EXPECT_FALSE(Log::Has("Updating name for 1 to Mallory"));
    for (auto* p : everyone()) EXPECT_EQ(p->nameOn(2), "Bob");

    // At the quieter log levels the refusal says nothing.
    Log::Clear();
    a.net->LogLevel = NetworkLogLevel::Error;
    a.controller(2)->SendNameToServerRpc(std::string("Mallory"));
    a.net->LogLevel = NetworkLogLevel::Nothing;
    a.controller(0)->SendNameToServerRpc(std::string("Mallory"));
    EXPECT_FALSE(Log::Has(kOwnerOnly));
    (void)host;
}

TEST_F(MultiplayerWorld, JumpCooldownRunsInGameTimeAndStopsWhilePaused) {
    auto& host = StartServer(true, "Hosty");
    PlayerController& pc = *host.controller(0);
    auto& rb = *pc.GetComponent<Rigidbody2D>();
    StepFrames(120);
    ASSERT_TRUE(pc.touchDetector->IsTouchingLayers(pc.ground)) << "standing on the floor";
    EXPECT_NEAR(pc.transform().position().y, -2.0f, 0.05);

    host.on().KeyDown("w");
    host.Frame();
    EXPECT_FALSE(pc.canJump);
    EXPECT_NEAR(rb.velocity.get().y, 8.f, 0.05f) << "the impulse (0, 8) on a body of mass 1";
    // Paused: the cooldown never ends, however long.
    host.on();
    Time::timeScale = 0;
    StepFrames(60);
    EXPECT_FALSE(pc.canJump);
    host.on();
    Time::timeScale = 1;
    StepFrames(9);  // 0.15 s of game time
    EXPECT_FALSE(pc.canJump);
    StepFrames(5);  // past 0.2 s
    EXPECT_TRUE(pc.canJump);
    // In the air there is no second jump, key held or not.
    const float vy = rb.velocity.get().y;
    StepFrames(3);
    EXPECT_TRUE(pc.canJump);
    EXPECT_LT(rb.velocity.get().y, vy);
    host.on().KeyUp("w");
}

TEST_F(MultiplayerWorld, KeysAndFlagsPushWhileTheirSpeedTestPasses) {
    auto& host = StartServer(true, "Hosty");
    PlayerController& pc = *host.controller(0);
    auto& rb = *pc.GetComponent<Rigidbody2D>();
    const float push = 20.f / 60.f;  // one frame's impulse on a body of mass 1
    ASSERT_FLOAT_EQ(rb.mass, 1.f);
    struct Case {
        const char* what;
        bool d, a, flagD, flagA;
        float vx, dv;
    };
    const Case cases[] = {
        {"d and a at rest: both", true, true, false, false, 0, 0},
        {"d and a at 9.5: only left", true, true, false, false, 9.5f, -push},
        {"d and a at -9.5: only right", true, true, false, false, -9.5f, push},
        {"d at 8.9: still pushes", true, false, false, false, 8.9f, push},
        {"d at 9: no push", true, false, false, false, 9.f, 0},
        {"a at -9: no push", false, true, false, false, -9.f, 0},
        {"right flag", false, false, true, false, 0, push},
        {"left flag", false, false, false, true, 0, -push},
        {"nothing held", false, false, false, false, 3, 0},
    };
    rb.gravityScale = 0;  // in the air: no floor friction
    for (const auto& c : cases) {
        host.on();
        pc.transform().SetPosition({0, 30, 0});
        rb.velocity = Vector2{c.vx, 0};
        if (c.d) host.on().KeyDown("d");
        if (c.a) host.on().KeyDown("a");
        pc.pressingD = c.flagD;
        pc.pressingA = c.flagA;
        host.Frame();
        EXPECT_NEAR(rb.velocity.get().x, c.vx + c.dv, 1e-3) << c.what;
        host.on().KeyUp("d");
        host.on().KeyUp("a");
        pc.pressingD = pc.pressingA = false;
    }
    // The camera follows the local avatar.
    host.Frame();
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_NEAR(cam->transform().position().x, pc.transform().position().x, 1e-3);
    EXPECT_NEAR(cam->transform().position().y, pc.transform().position().y + 2, 1e-3);
    EXPECT_EQ(cam->transform().position().z, -10);
}

TEST_F(MultiplayerWorld, AFallenCopyOfAnotherPlayerReturnsToTheOrigin) {
    auto& host = StartServer(true, "Hosty");
    auto& a = Join("Alice");
    auto& b = Join("Bob");
    StepFrames(60);
    (void)host;
    // Bob's avatar as Alice's peer sees it.
    GameObject& copy = *a.avatar(2);
    a.on();
    copy.transform().SetPosition({5, -59.9f, 0});
    a.Frame();
    a.Frame();
    EXPECT_NEAR(copy.transform().position().y, -59.9f, 0.5) << "not below -60: stays";
    copy.transform().SetPosition({5, -60.5f, 0});
    a.Frame();
    a.Frame();
    EXPECT_EQ(copy.transform().position().x, 0);
    EXPECT_EQ(copy.transform().position().y, 0);
    // Bob's own avatar did not move.
    EXPECT_GT(b.avatar(2)->transform().position().y, -5);
}

TEST_F(MultiplayerWorld, ButtonsBeforeTheAvatarExistsDoNothing) {
    auto& host = StartServer(true, "Hosty");
    NetworkConfig cfg = Config();
    cfg.port = port;
    auto& a = *clients.emplace_back(std::make_unique<SandboxPeer>(cfg));
    a.on();
    ASSERT_TRUE(a.net->StartClient());
    MovementControlForLocal& mc = a.movement();
    mc.dPressed();
    mc.wPressed();
    EXPECT_FALSE(mc.test);
    ASSERT_TRUE(StepUntil([&] { return mc.test; }));
    PlayerController* mine = a.controller(a.net->LocalClientId());
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mc.pc.get(), mine);
    EXPECT_FALSE(mine->pressingD);
    EXPECT_FALSE(mine->pressingW);
    const std::pair<void (MovementControlForLocal::*)(), std::function<bool()>> steps[] = {
        {&MovementControlForLocal::dPressed, [&] { return mine->pressingD; }},
        {&MovementControlForLocal::dPressedNot, [&] { return !mine->pressingD; }},
        {&MovementControlForLocal::aPressed, [&] { return mine->pressingA; }},
        {&MovementControlForLocal::aPressedNot, [&] { return !mine->pressingA; }},
        {&MovementControlForLocal::wPressed, [&] { return mine->pressingW; }},
        {&MovementControlForLocal::wPressedNot, [&] { return !mine->pressingW; }},
    };
    for (auto& [handler, holds] : steps) {
        (mc.*handler)();
        EXPECT_TRUE(holds());
    }
    // A release clears the flag even while the key of that direction is held.
    a.on().KeyDown("d");
    mc.dPressed();
    mc.dPressedNot();
    a.Frame();
    EXPECT_FALSE(mine->pressingD);
    a.on().KeyUp("d");
    // Other players' avatars are never the one the buttons drive.
    EXPECT_NE(mc.pc.get(), a.controller(0));
    (void)host;
}

TEST_F(MultiplayerWorld, TheOnScreenButtonsHoldTheFlagsWhilePressed) {
    auto& host = StartServer(true, "Hosty");
    SandboxGame& g = host.on();
    ASSERT_TRUE(StepUntil([&] { return host.movement().test; }));
    g.Click("PlayButton");
    g.Click("MultiplayerButton");
    PlayerController& pc = *host.controller(0);
    const std::pair<const char*, bool PlayerController::*> buttons[] = {
        {"MoveLeftButton", &PlayerController::pressingA},
        {"JumpButton", &PlayerController::pressingW},
        {"MoveRightButton", &PlayerController::pressingD},
    };
    for (auto [name, flag] : buttons) {
        host.on();
        g.PointerDown(g.ControlCentre(name));
        g.Step(3);
        EXPECT_TRUE(pc.*flag) << name;
        g.PointerUp();
        g.Step(1);
        EXPECT_FALSE(pc.*flag) << name;
    }
    // The chat field and its send button.
    host.on();
    SavePopUp::ShowTypedName(*host.chat().t, "typed here");
    g.Click("ChatSendButton");
    ASSERT_TRUE(StepUntil([&] { return host.bubbleOn(0) == "typed here"; }));
    EXPECT_EQ(SavePopUp::TypedName(*host.chat().t), "");
}

}  // namespace
}  // namespace multiplayer_test
