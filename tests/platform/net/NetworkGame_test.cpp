// A host and two clients over loopback: roles, ids, the connected-clients table,
// spawning with late join, despawn, ownership, calls both ways and followed bodies.
#include <gtest/gtest.h>

#include "NetPeers.h"

namespace kestrel::testing {
namespace {

// Null until the spawn has reached that peer and again after a despawn, which the waits below rely
// on.
NetworkObject* CopyOf(Peer& p, std::uint64_t netId) {
    return p.net().SpawnedObject(netId);
}

// Makes the server's engine current and leaves it so. The position is set before Spawn, so the
// crate is in place when clients hear of it.
GameObject& SpawnCrate(Peer& server, Vector2 at) {
    server.engine->MakeCurrent();
    auto* tmpl = NetworkTemplates::Of(server.scene()).Find(NetworkTemplates::IdOf("Crate"));
    auto& crate = server.scene().Instantiate(*tmpl, {at.x, at.y, 0}, 0);
    crate.GetComponent<NetworkObject>()->Spawn();
    return crate;
}

TEST_F(NetGame, RolesClientIdsAndTheTableOnEveryPeer) {
    auto& host = StartServer(true);
    auto& a = Join();
    auto& b = Join();
    // Join waits for the new client alone; a may still have to hear of b, so the test waits until
    // the three tables are full.
    ASSERT_TRUE(StepUntil([&] {
        return a.net().ConnectedClients().size() == 3 && b.net().ConnectedClients().size() == 3 &&
               host.net().ConnectedClients().size() == 3;
    }));

    EXPECT_TRUE(host.net().IsListening());
    EXPECT_TRUE(host.net().IsServer() && host.net().IsClient() && host.net().IsHost());
    EXPECT_EQ(host.net().LocalClientId(), 0u);
    for (auto* c : {&a, &b}) {
        EXPECT_TRUE(c->net().IsListening());
        EXPECT_TRUE(c->net().IsClient());
        EXPECT_FALSE(c->net().IsServer());
        EXPECT_FALSE(c->net().IsHost());
    }
    EXPECT_EQ(a.net().LocalClientId(), 1u);
    EXPECT_EQ(b.net().LocalClientId(), 2u);

    // Every peer knows every client's player object, owned by that client; only a client's
    // own one is its local player.
    for (auto* p : {&host, &a, &b}) {
        EXPECT_EQ(p->net().ConnectedClientsIds(), (std::vector<ClientId>{0, 1, 2}));
        for (ClientId id : {0u, 1u, 2u}) {
            auto* player = p->net().PlayerObjectOf(id);
            ASSERT_NE(player, nullptr) << "client " << id;
            EXPECT_EQ(player->OwnerClientId(), id);
            EXPECT_TRUE(player->IsPlayerObject());
            EXPECT_EQ(player->gameObject().tag, "Player");
            // Holds for one id on each peer, its own; the other two must say false.
            EXPECT_EQ(player->IsLocalPlayer(), id == p->net().LocalClientId());
            EXPECT_EQ(player->IsOwner(), id == p->net().LocalClientId());
            EXPECT_EQ(player->GetComponent<Probe>()->spawnHooks, 1);
        }
        // The Avatar template has the Player tag as well, so a count of 3 also shows that
        // templates are left out.
        EXPECT_EQ(p->scene().CountWithTag("Player"), 3);
    }
    // The same object has the same network id on every peer.
    auto id1 = host.net().PlayerObjectOf(1)->NetworkObjectId();
    EXPECT_EQ(a.net().PlayerObjectOf(1)->NetworkObjectId(), id1);
    EXPECT_EQ(b.net().PlayerObjectOf(1)->NetworkObjectId(), id1);
    // The networked component answers the same questions through its object.
    auto* probe = a.net().PlayerObjectOf(1)->GetComponent<Probe>();
    EXPECT_EQ(probe->networkManager(), &a.net());
    EXPECT_TRUE(probe->IsSpawned() && probe->IsOwner() && probe->IsLocalPlayer());
    EXPECT_TRUE(probe->IsClient() && !probe->IsServer() && !probe->IsHost());
    EXPECT_EQ(probe->OwnerClientId(), 1u);
    // The object built into the scene is the same on every peer and owned by the server.
    EXPECT_TRUE(a.relay().IsSpawned());
    // Client id 0 is the host's own id, so the host counts as owner of what the server owns and
    // the clients do not.
    EXPECT_EQ(a.relay().OwnerClientId(), 0u);
    EXPECT_FALSE(a.relay().IsOwner());
    EXPECT_TRUE(host.relay().IsOwner());
}

TEST_F(NetGame, SpawnLateJoinDespawnAndDestroy) {
    auto& host = StartServer(true);
    auto& a = Join();
    // Both crates are spawned before b joins. Later on early is despawned but kept, while late is
    // destroyed.
    auto& early = SpawnCrate(host, {3, 4});
    auto& late = SpawnCrate(host, {-2, 1});
    // The ids are noted now because the test needs them after the objects have been despawned or
    // destroyed.
    const auto earlyId = early.GetComponent<NetworkObject>()->NetworkObjectId();
    const auto lateId = late.GetComponent<NetworkObject>()->NetworkObjectId();
    ASSERT_TRUE(StepUntil([&] { return CopyOf(a, earlyId) && CopyOf(a, lateId); }));

    // A client that joins afterwards gets both, where they are.
    auto& b = Join();
    ASSERT_TRUE(StepUntil([&] { return CopyOf(b, earlyId) && CopyOf(b, lateId); }));
    auto& copy = CopyOf(b, earlyId)->gameObject();
    EXPECT_EQ(copy.name, "Crate(Clone)");
    EXPECT_NEAR(copy.transform().position().x, 3.f, 1e-4f);
    EXPECT_NEAR(copy.transform().position().y, 4.f, 1e-4f);
    EXPECT_EQ(CopyOf(b, earlyId)->OwnerClientId(), 0u);

    // Despawn: the copies go, the server's object stays (unspawned) when asked to.
    host.engine->MakeCurrent();
    // Passing false keeps the server's object alive; it leaves the game but can still be
    // inspected.
    early.GetComponent<NetworkObject>()->Despawn(false);
    ASSERT_TRUE(StepUntil([&] { return !CopyOf(a, earlyId) && !CopyOf(b, earlyId); }));
    EXPECT_FALSE(early.destroyed());
    EXPECT_FALSE(early.GetComponent<NetworkObject>()->IsSpawned());

    // Destroying a spawned object on the server removes its copies.
    host.engine->MakeCurrent();
    Destroy(late);
    ASSERT_TRUE(StepUntil([&] { return !CopyOf(a, lateId) && !CopyOf(b, lateId); }));
    // The wait above looks at the spawned table; two more frames let the objects leave the scene
    // too.
    StepFrames(2);
    for (auto* c : {&a, &b}) {
        int crates = 0;
        // Counted on the clients alone: the host still has early, kept after its despawn.
        for (auto* o : c->scene().AllObjects())
            if (o->name == "Crate(Clone)") ++crates;
        EXPECT_EQ(crates, 0);
    }
}

TEST_F(NetGame, SpawnIsRefusedOffTheServerAndForUnknownObjects) {
    auto& host = StartServer(true);
    auto& a = Join();
    a.engine->MakeCurrent();
    auto* tmpl = NetworkTemplates::Of(a.scene()).Find(NetworkTemplates::IdOf("Crate"));
    auto& local = a.scene().Instantiate(*tmpl);
    // The log is shared by the peers and kept between steps, so it is cleared to tie the message
    // to the next call.
    Log::Clear();
    a.net().SpawnObject(*local.GetComponent<NetworkObject>(), 0, false, false);
    EXPECT_TRUE(Log::Has("Only the server can spawn a NetworkObject"));
    EXPECT_FALSE(local.GetComponent<NetworkObject>()->IsSpawned());

    host.engine->MakeCurrent();
    // Built by hand, so it has no template id a client could make its copy from.
    auto& stray = host.scene().CreateGameObject("Stray");
    auto& no = stray.AddComponent<NetworkObject>();
    Log::Clear();
    no.Spawn();
    EXPECT_TRUE(Log::Contains("not made from a registered network template"));
    EXPECT_FALSE(no.IsSpawned());

    auto& crate = SpawnCrate(host, {0, 0});
    Log::Clear();
    crate.GetComponent<NetworkObject>()->Spawn();
    EXPECT_TRUE(Log::Has("NetworkObject is already spawned."));
}

TEST_F(NetGame, OwnershipReachesEveryPeer) {
    auto& host = StartServer(true);
    auto& a = Join();
    auto& b = Join();
    auto& crate = SpawnCrate(host, {0, 0});
    auto* no = crate.GetComponent<NetworkObject>();
    const auto id = no->NetworkObjectId();
    ASSERT_TRUE(StepUntil([&] { return CopyOf(a, id) && CopyOf(b, id); }));
    EXPECT_TRUE(no->IsOwner());

    host.engine->MakeCurrent();
    // Id 2 is b, the second to join. The wait covers both copies, since a must learn of the change
    // too although it gains nothing.
    no->ChangeOwnership(2);
    ASSERT_TRUE(StepUntil([&] {
        return CopyOf(a, id)->OwnerClientId() == 2 && CopyOf(b, id)->OwnerClientId() == 2;
    }));
    EXPECT_FALSE(CopyOf(a, id)->IsOwner());
    EXPECT_TRUE(CopyOf(b, id)->IsOwner());
    EXPECT_FALSE(no->IsOwner());
    EXPECT_FALSE(CopyOf(b, id)->IsLocalPlayer()) << "owned, but not a player object";

    host.engine->MakeCurrent();
    no->RemoveOwnership();
    // Back to the server means owner 0, so b's copy stops being its own.
    ASSERT_TRUE(StepUntil([&] { return CopyOf(b, id)->OwnerClientId() == 0; }));
    EXPECT_FALSE(CopyOf(b, id)->IsOwner());
}

TEST_F(NetGame, ServerCallsCarryTheSenderFromTheConnection) {
    auto& host = StartServer(true);
    auto& a = Join();
    auto& b = Join();
    // A call travels through a spawned object, so both relays must be up first.
    ASSERT_TRUE(StepUntil([&] { return a.relay().IsSpawned() && b.relay().IsSpawned(); }));

    b.engine->MakeCurrent();
    b.relay().Ping(std::string("from b"));
    a.engine->MakeCurrent();
    a.relay().Ping(std::nullopt);
    host.engine->MakeCurrent();
    host.relay().Ping(std::string(""));  // the host's own server call reaches its handler
    ASSERT_TRUE(StepUntil([&] { return host.relay().serverGot.size() == 3; }));
    // Extra frames let a duplicate arrive. The count is checked before the map is built, because
    // the map would merge two calls of one sender.
    StepFrames(3);
    auto& got = host.relay().serverGot;
    ASSERT_EQ(got.size(), 3u);
    // Keyed by sender, as calls from different connections may arrive in any order. An absent
    // string and an empty one must stay apart.
    std::map<ClientId, std::optional<std::string>> bySender;
    for (auto& g : got) bySender[g.sender] = g.text;
    EXPECT_EQ(bySender.at(2), std::optional<std::string>("from b"));
    EXPECT_EQ(bySender.at(1), std::nullopt) << "absent arrives absent";
    EXPECT_EQ(bySender.at(0), std::optional<std::string>("")) << "empty arrives empty";
    // Clients never run a server call's body.
    EXPECT_TRUE(a.relay().serverGot.empty());
    EXPECT_TRUE(b.relay().serverGot.empty());
}

TEST_F(NetGame, ClientCallsReachEveryClientTheHostsOwnToo) {
    auto& host = StartServer(true);
    auto& a = Join();
    auto& b = Join();
    ASSERT_TRUE(StepUntil([&] { return a.relay().IsSpawned() && b.relay().IsSpawned(); }));

    host.engine->MakeCurrent();
    // 16 is just an argument here and no client in the game; the sender the handlers see is 0, the
    // server.
    host.relay().Pong(16, std::string("hello"));
    ASSERT_TRUE(StepUntil([&] {
        return host.relay().clientGot.size() == 1 && a.relay().clientGot.size() == 1 &&
               b.relay().clientGot.size() == 1;
    }));
    for (auto* p : {&host, &a, &b}) {
        EXPECT_EQ(p->relay().clientGot[0].about, 16u);
        EXPECT_EQ(p->relay().clientGot[0].text, std::optional<std::string>("hello"));
        EXPECT_EQ(p->relay().clientGot[0].sender, 0u);
    }

    // Targeted at client 2 only.
    host.engine->MakeCurrent();
    ClientRpcParams only2;
    only2.Send.TargetClientIds = std::vector<ClientId>{2};
    host.relay().Pong(2, std::string("just you"), only2);
    ASSERT_TRUE(StepUntil([&] { return b.relay().clientGot.size() == 2; }));
    // The call has reached its target; these frames give a stray copy to a or the host time to
    // show.
    StepFrames(5);
    EXPECT_EQ(a.relay().clientGot.size(), 1u);
    EXPECT_EQ(host.relay().clientGot.size(), 1u);

    // A client's call on a client call id does nothing on the server: its body is the
    // clients'.
    a.engine->MakeCurrent();
    // Pong returns at its IsServer check, so nothing leaves a. The host would record the call if
    // it came, being a client itself.
    a.relay().Pong(1, std::string("not a server"));
    StepFrames(10);
    EXPECT_EQ(host.relay().clientGot.size(), 1u);
}

TEST_F(NetGame, ADedicatedServerNeitherSendsNorRunsItsOwnServerCall) {
    auto& server = StartServer(false);
    auto& a = Join();
    ASSERT_TRUE(StepUntil([&] { return a.relay().IsSpawned(); }));
    EXPECT_TRUE(server.net().IsServer());
    EXPECT_FALSE(server.net().IsClient());
    // Client ids still start at 1 without a host: 0 stays the server's and is not in the table.
    EXPECT_EQ(server.net().ConnectedClientsIds(), std::vector<ClientId>{1});
    EXPECT_EQ(server.net().PlayerObjectOf(0), nullptr) << "a dedicated server has no player";

    server.engine->MakeCurrent();
    const auto sent = server.net().stats().messagesSent;
    // Ping stops at IsClient, which is false on a dedicated server.
    server.relay().Ping(std::string("to myself"));
    StepFrames(10);
    EXPECT_TRUE(server.relay().serverGot.empty());

    // Its client calls still reach the clients, and it runs none itself.
    server.engine->MakeCurrent();
    // Pong needs IsServer to send and its handler needs IsClient to record, so a dedicated server
    // does the first and not the second.
    server.relay().Pong(1, std::string("hi"));
    ASSERT_TRUE(StepUntil([&] { return a.relay().clientGot.size() == 1; }));
    EXPECT_TRUE(server.relay().clientGot.empty());
    EXPECT_GT(server.net().stats().messagesSent, sent);
}

TEST_F(NetGame, ABodyMovedOnTheServerIsFollowedAndCostsNothingAtRest) {
    auto& host = StartServer(true);
    auto& a = Join();
    auto& b = Join();
    auto& crate = SpawnCrate(host, {20, 0});
    const auto id = crate.GetComponent<NetworkObject>()->NetworkObjectId();
    ASSERT_TRUE(StepUntil([&] { return CopyOf(a, id) && CopyOf(b, id); }));
    auto* copyBody = CopyOf(a, id)->GetComponent<Rigidbody2D>();
    // A copy is placed by the states it receives; as a dynamic body it would also be moved by the
    // local physics.
    EXPECT_EQ(copyBody->bodyType, RigidbodyType2D::Kinematic) << "copies are not free bodies";
    EXPECT_EQ(crate.GetComponent<Rigidbody2D>()->bodyType, RigidbodyType2D::Dynamic);

    host.engine->MakeCurrent();
    crate.GetComponent<Rigidbody2D>()->velocity = Vector2{2.f, 1.f};
    crate.GetComponent<Rigidbody2D>()->angularVelocity = 90.f;
    // 30 frames are half a second, so at 2 units a second x goes from 20 to about 21, clear of the
    // 20.5 asked below.
    StepFrames(30);
    host.engine->MakeCurrent();
    crate.GetComponent<Rigidbody2D>()->velocity = Vector2{};
    crate.GetComponent<Rigidbody2D>()->angularVelocity = 0.f;
    // Read before another frame runs, and the crate is at rest from here, so this is its final
    // place.
    const Vector3 target = crate.transform().position();
    const float angle = crate.transform().angle();
    EXPECT_GT(target.x, 20.5f) << "the crate moved on the server";

    ASSERT_TRUE(StepUntil([&] {
        for (auto* c : {&a, &b}) {
            auto p = CopyOf(*c, id)->gameObject().transform().position();
            // 0.002 is two steps of the wire format, which sends positions in thousandths.
            if (std::abs(p.x - target.x) > 0.002f || std::abs(p.y - target.y) > 0.002f)
                return false;
        }
        return true;
    }));
    EXPECT_NEAR(CopyOf(b, id)->gameObject().transform().angle(), angle, 0.05f);

    // At rest: a few frames for the final reliable state, then no body bytes at all.
    StepFrames(20);
    // A second's worth of frames must leave the counter untouched, so a body that has settled may
    // not send even now and then.
    const auto bytes = host.net().stats().bodyBytesSent;
    StepFrames(60);
    EXPECT_EQ(host.net().stats().bodyBytesSent, bytes);
}

TEST_F(NetGame, AnObjectItsOwnerMovesIsFollowedByTheServerAndTheOthers) {
    auto& host = StartServer(true);
    auto& a = Join();
    auto& b = Join();
    host.engine->MakeCurrent();
    auto* tmpl = NetworkTemplates::Of(host.scene()).Find(NetworkTemplates::IdOf("Glider"));
    auto& glider = host.scene().Instantiate(*tmpl, {-20, 0, 0}, 0);
    // Client 1 is a. The glider's template sets ownerSendsBody, so ownership here also decides who
    // simulates the body.
    glider.GetComponent<NetworkObject>()->SpawnWithOwnership(1);
    const auto id = glider.GetComponent<NetworkObject>()->NetworkObjectId();
    ASSERT_TRUE(StepUntil([&] { return CopyOf(a, id) && CopyOf(b, id); }));

    // The owner simulates it; the server and the other client follow.
    auto* ownBody = CopyOf(a, id)->GetComponent<Rigidbody2D>();
    EXPECT_EQ(ownBody->bodyType, RigidbodyType2D::Dynamic);
    EXPECT_EQ(glider.GetComponent<Rigidbody2D>()->bodyType, RigidbodyType2D::Kinematic);
    EXPECT_EQ(CopyOf(b, id)->GetComponent<Rigidbody2D>()->bodyType, RigidbodyType2D::Kinematic);
    a.engine->MakeCurrent();
    ownBody->velocity = Vector2{0.f, 3.f};
    // Half a second at 3 units a second is about 1.5, so asking for more than 1 leaves some room.
    StepFrames(30);
    a.engine->MakeCurrent();
    ownBody->velocity = Vector2{};
    const float y = CopyOf(a, id)->gameObject().transform().position().y;
    EXPECT_GT(y, 1.f);
    ASSERT_TRUE(StepUntil([&] {
        return std::abs(glider.transform().position().y - y) < 0.002f &&
               std::abs(CopyOf(b, id)->gameObject().transform().position().y - y) < 0.002f;
    }));

    // Given back to the server, the server moves it again.
    host.engine->MakeCurrent();
    glider.GetComponent<NetworkObject>()->RemoveOwnership();
    // The server's body changes inside RemoveOwnership, with no frame in between; a's copy follows
    // when the message arrives.
    EXPECT_EQ(glider.GetComponent<Rigidbody2D>()->bodyType, RigidbodyType2D::Dynamic);
    ASSERT_TRUE(StepUntil([&] {
        return CopyOf(a, id)->GetComponent<Rigidbody2D>()->bodyType == RigidbodyType2D::Kinematic;
    }));
}

TEST_F(NetGame, FollowedCopiesMoveSmoothly) {
    auto& host = StartServer(true);
    NetworkConfig cfg = Config();
    auto& a = Join(cfg);
    auto& crate = SpawnCrate(host, {0, 0});
    const auto id = crate.GetComponent<NetworkObject>()->NetworkObjectId();
    ASSERT_TRUE(StepUntil([&] { return CopyOf(a, id) != nullptr; }));
    host.engine->MakeCurrent();
    crate.GetComponent<Rigidbody2D>()->velocity = Vector2{3.f, 0.f};
    // The copy's x never jumps back and moves in steps no larger than a few frames'
    // worth of the crate's speed.
    // States come 30 times a second and frames 60 times: a copy that jumped to each
    // state would stand still every other frame; one that follows moves nearly every
    // frame, never back.
    StepFrames(10);
    // Ten frames have given the first states time to arrive, so the copy should be under way.
    float last = CopyOf(a, id)->gameObject().transform().position().x;
    int moved = 0;
    // With 90 frames the bar at the end is 54 moves (54 * 5 = 90 * 3), above the 45 that a
    // snapping copy could reach.
    const int frames = 90;
    for (int i = 0; i < frames; ++i) {
        StepAll();
        float x = CopyOf(a, id)->gameObject().transform().position().x;
        // A frame's travel is 3 / 60 = 0.05, so 1e-4 is noise by comparison, both for a step back
        // and for what counts as moving.
        EXPECT_GE(x, last - 1e-4f);
        if (x > last + 1e-4f) ++moved;
        last = x;
    }
    // 90 frames at 3 units a second cover 4.5, so 3 leaves room for the copy's lag behind the
    // crate.
    EXPECT_GT(last, 3.f);
    // A copy that snapped to each state would move in at most half the frames; a loaded
    // machine may bunch a few states together, so the bar sits between the two.
    EXPECT_GE(moved * 5, frames * 3);
}

TEST_F(NetGame, DisconnectAndTimeOutCleanTheTableAndThePlayerObject) {
    auto& host = StartServer(true);
    auto& a = Join();
    auto& b = Join();
    ASSERT_TRUE(StepUntil([&] { return a.net().ConnectedClients().size() == 3; }));
    // Noted while b is still there; its player object cannot be looked up by client once it has
    // left.
    const auto bPlayer = host.net().PlayerObjectOf(2)->NetworkObjectId();
    std::vector<ClientId> gone, timedOut;
    host.net().OnClientDisconnected = [&](ClientId id) { gone.push_back(id); };
    host.net().OnClientTimedOut = [&](ClientId id) { timedOut.push_back(id); };

    // b leaves on purpose.
    b.engine->MakeCurrent();
    b.net().Shutdown();
    // Shutdown works at once: b is checked without a step, while the others need the news to cross
    // the network.
    EXPECT_FALSE(b.net().IsListening());
    EXPECT_EQ(b.scene().CountWithTag("Player"), 0) << "a client's copies go with the game";
    ASSERT_TRUE(StepUntil([&] { return !host.net().HasClient(2) && !a.net().HasClient(2); }));
    EXPECT_EQ(gone, std::vector<ClientId>{2});
    EXPECT_EQ(host.net().SpawnedObject(bPlayer), nullptr);
    EXPECT_EQ(a.net().SpawnedObject(bPlayer), nullptr);
    StepFrames(2);
    EXPECT_EQ(host.scene().CountWithTag("Player"), 2);
    EXPECT_EQ(a.scene().CountWithTag("Player"), 2);
    EXPECT_TRUE(Log::Has("[Server] Client 2 disconnected"));

    // a stops answering: the host times it out.
    ASSERT_TRUE(StepUntil([&] { return !host.net().HasClient(1); }, 8000, &a));
    // While paused, a got no frames and stopped answering, so Config()'s limit of 1000 ms ran out
    // well inside the 8000 allowed. A time-out raises both callbacks and a plain leave just
    // OnClientDisconnected, so gone lists both clients.
    EXPECT_EQ(gone, (std::vector<ClientId>{2, 1}));
    EXPECT_EQ(timedOut, std::vector<ClientId>{1}) << "leaving on purpose is no time-out";
    EXPECT_TRUE(Log::Has("[Server] Client 1 timed out"));
    EXPECT_EQ(host.net().ConnectedClientsIds(), std::vector<ClientId>{0});
    StepFrames(2);
    EXPECT_EQ(host.scene().CountWithTag("Player"), 1);

    // a finds out when it runs again, and its copies go.
    ASSERT_TRUE(StepUntil([&] { return !a.net().IsListening(); }, 8000));
    EXPECT_EQ(a.net().disconnectReason(), DisconnectReason::TimedOut);
    EXPECT_TRUE(a.net().ConnectedClients().empty());
}

TEST_F(NetGame, AHostCanEndAndHostAgain) {
    auto& host = StartServer(true);
    auto& a = Join();
    host.engine->MakeCurrent();
    Log::Clear();
    // The refused start leaves the running game alone; a is still joined and is told by the
    // Shutdown below.
    EXPECT_FALSE(host.net().StartHost());
    EXPECT_TRUE(Log::Has("A network game is already running (host)"));
    EXPECT_FALSE(host.net().StartClient());

    host.net().Shutdown();
    ASSERT_TRUE(StepUntil([&] { return !a.net().IsListening(); }));
    host.engine->MakeCurrent();
    host.net().DisconnectClient(1);  // from the old game: nothing to do
    ASSERT_TRUE(host.net().StartHost());
    EXPECT_EQ(host.net().ConnectedClientsIds(), std::vector<ClientId>{0});
    EXPECT_EQ(host.scene().CountWithTag("Player"), 1) << "the old game's avatars are gone";
    // The config asks for port 0, so the second game may get another port; Join reads this member.
    port = host.net().boundPort();
    auto& b = Join();
    EXPECT_EQ(b.net().LocalClientId(), 1u) << "a new game counts afresh";
    ASSERT_TRUE(StepUntil([&] { return b.relay().IsSpawned(); }));
    // Both ends must agree on the relay's id in the new game as well, or calls would not find
    // their object.
    EXPECT_EQ(b.relay().networkObject()->NetworkObjectId(),
              host.relay().networkObject()->NetworkObjectId());
}

TEST_F(NetGame, TheServerEndingTellsItsClients) {
    auto& host = StartServer(true);
    auto& a = Join();
    ASSERT_TRUE(StepUntil([&] { return a.net().ConnectedClients().size() == 2; }));
    host.engine->MakeCurrent();
    host.net().Shutdown();
    EXPECT_FALSE(host.net().IsListening());
    ASSERT_TRUE(StepUntil([&] { return !a.net().IsListening(); }));
    // The reason tells an orderly end from the TimedOut of a lost connection.
    EXPECT_EQ(a.net().disconnectReason(), DisconnectReason::ServerClosed);
    EXPECT_FALSE(a.relay().IsSpawned());
    // Without a manager Ping and Pong return at once, so calls on the relay left in the scene send
    // nothing.
    EXPECT_EQ(a.relay().networkManager(), nullptr);
    EXPECT_TRUE(a.scene().Find("Relay")) << "the scene's own object stays";
}

}  // namespace
}  // namespace kestrel::testing
