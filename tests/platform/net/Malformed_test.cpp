// Bad traffic from a peer that speaks raw ENet: wrong versions are refused, short, unknown,
// oversized and out-of-place messages are dropped with a counted warning, a flood ends the
// connection, and the other peers keep playing.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include "NetPeers.h"

namespace kestrel::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Talks ENet directly, without a NetworkManager, so a test can send bytes no real client would. It
// has no thread of its own: nothing arrives until Pump runs, which Malformed::Until does after
// each game step.
class RawPeer {
  public:
    // One outgoing connection with two channels and no bandwidth limit. enet_host_connect just
    // starts the connection; it is up when Pump sees the connect event and sets connected.
    explicit RawPeer(std::uint16_t port) {
        enet_initialize();
        host_ = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress addr{};
        enet_address_set_host(&addr, "127.0.0.1");
        addr.port = port;
        peer_ = enet_host_connect(host_, &addr, 2, 0);
    }
    // The host goes before the library is shut down. Destroying it sends no disconnect, so the
    // other end would learn of it by time-out.
    ~RawPeer() {
        enet_host_destroy(host_);
        enet_deinitialize();
    }
    void Pump() {
        ENetEvent ev;
        while (enet_host_service(host_, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) disconnected = true;
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                // The bytes are copied out because the packet belongs to the receiver and is
                // destroyed right after.
                received.emplace_back(ev.packet->data, ev.packet->data + ev.packet->dataLength);
                enet_packet_destroy(ev.packet);
            }
        }
    }
    void Send(const Bytes& b, bool reliable = true) {
        auto* p = enet_packet_create(b.data(), b.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        // Channel 0 carries the reliable messages and channel 1 the others. ENet keeps reliable
        // packets of one channel in order, which the tests rely on when they send several in a
        // row.
        enet_peer_send(peer_, reliable ? 0 : 1, p);
        enet_host_flush(host_);
    }
    bool GotKind(std::uint8_t kind) const {
        for (auto& m : received)
            if (!m.empty() && m[0] == kind) return true;
        return false;
    }
    bool connected = false, disconnected = false;
    std::vector<Bytes> received;

  private:
    ENetHost* host_;
    ENetPeer* peer_;
};

Bytes Hello(std::uint32_t version) {
    FastBufferWriter w;
    netmsg::Write(w, netmsg::Hello{netmsg::kMagic, version});
    return w.bytes();
}

class Malformed : public NetGame {
  protected:
    // Steps the game and the raw peer together until `done`.
    bool Until(RawPeer& raw, const std::function<bool()>& done, int ms = 4000) {
        return StepUntil(
            [&] {
                raw.Pump();
                return done();
            },
            ms);
    }
};

TEST_F(Malformed, APeerWithAnotherVersionIsRefusedAndOthersStillJoin) {
    auto& host = StartServer(true);
    RawPeer raw(port);
    ASSERT_TRUE(Until(raw, [&] { return raw.connected; }));
    raw.Send(Hello(99));
    // Waiting for the disconnect first makes the check below that no Welcome came final: nothing
    // more can arrive.
    ASSERT_TRUE(Until(raw, [&] { return raw.disconnected; }));
    EXPECT_TRUE(raw.GotKind(static_cast<std::uint8_t>(netmsg::Kind::Refuse)));
    EXPECT_FALSE(raw.GotKind(static_cast<std::uint8_t>(netmsg::Kind::Welcome)));
    EXPECT_TRUE(
        Log::Has("[Server] Refused a peer with protocol version 99; this server speaks version 1"));
    EXPECT_EQ(host.net().ConnectedClientsIds(), std::vector<ClientId>{0});

    auto& a = Join();
    EXPECT_EQ(a.net().LocalClientId(), 1u) << "the refused peer got no client id";
}

TEST_F(Malformed, BadMessagesAreDroppedCountedAndThePeersKeepWorking) {
    auto& host = StartServer(true);
    auto& a = Join();
    RawPeer raw(port);
    ASSERT_TRUE(Until(raw, [&] { return raw.connected; }));

    // Before the handshake nothing but a handshake counts.
    FastBufferWriter early;
    netmsg::Write(early, netmsg::Call{1, 0, kPingServerRpc, {}});
    raw.Send(early.bytes());
    raw.Send(Hello(NetworkManager::kProtocolVersion));
    // Three clients are the host (0), a (1) and the raw peer (2). The early call went first on the
    // same channel, so once the handshake has counted, its warning is already in the log.
    ASSERT_TRUE(Until(raw, [&] { return host.net().ConnectedClients().size() == 3; }));
    EXPECT_TRUE(Log::Contains("a message before the handshake (Call)"));

    const auto relayId = host.relay().networkObject()->NetworkObjectId();
    // Taken after the early call was dropped, so the sums below count just the table's messages.
    const auto dropped = host.net().stats().messagesDropped;
    FastBufferWriter spawn;
    netmsg::Write(spawn, netmsg::Spawn{99, 0, false, false, 1, "", {}});
    FastBufferWriter badComponent;
    netmsg::Write(badComponent, netmsg::Call{relayId, 7, kPingServerRpc, {}});
    FastBufferWriter foreignBody;
    netmsg::Write(foreignBody,
                  netmsg::BodyStates{1, {netmsg::Quantise(relayId, {1, 1}, 0, {}, 0)}});
    FastBufferWriter badCall;
    // 0xDEAD is 57005 in decimal, the form the warning prints.
    netmsg::Write(badCall, netmsg::Call{relayId, 0, 0xDEAD, {}});
    // Each entry pairs a message with the reason its warning must hold. {200} is one byte of value
    // 200, not 200 bytes. Size is judged before content: 70000 bytes exceed kMaxMessageBytes,
    // which is 65536, so that message is refused for its length and not as a malformed Call.
    const std::vector<std::pair<Bytes, std::string>> bad = {
        {{200}, "unknown kind 200"},
        {{static_cast<std::uint8_t>(netmsg::Kind::Call), 0x01}, "malformed Call"},
        {{static_cast<std::uint8_t>(netmsg::Kind::Hello), 1, 2}, "malformed Hello"},
        {Bytes(70000, static_cast<std::uint8_t>(netmsg::Kind::Call)), "oversized (70000 bytes)"},
        {Hello(NetworkManager::kProtocolVersion), "a second handshake"},
        {spawn.bytes(), "a Spawn message, which only the server sends"},
        {badComponent.bytes(), "a call to an unknown component or call id"},
        {foreignBody.bytes(), "a body state for an object the client does not move"},
        {badCall.bytes(), "a call to an unknown component or call id 57005"},
    };
    for (auto& [bytes, why] : bad) raw.Send(bytes);
    // Equality asks for one drop per message: the nine entries must raise the counter by exactly
    // nine.
    ASSERT_TRUE(
        Until(raw, [&] { return host.net().stats().messagesDropped == dropped + bad.size(); }));
    for (auto& [bytes, why] : bad) EXPECT_TRUE(Log::Contains(why)) << why;
    EXPECT_TRUE(
        Log::Contains("[Server] Dropped a network message from client 2: unknown kind 200"));
    EXPECT_TRUE(Log::Contains("(" + std::to_string(dropped + bad.size()) + " dropped so far)"));

    // A short payload of a known call fails the read: the body does not run.
    FastBufferWriter shortPing;
    // Probe's handler checks the reader after its reads and returns before it records, so this
    // adds nothing to serverGot.
    netmsg::Write(shortPing, netmsg::Call{relayId, 0, kPingServerRpc, Bytes{0x01, 0x05, 0x00}});
    raw.Send(shortPing.bytes());
    // And a whole one from the raw peer arrives with its connection's id.
    FastBufferWriter payload;
    payload.WriteOptionalString(std::string("raw"));
    FastBufferWriter goodPing;
    netmsg::Write(goodPing, netmsg::Call{relayId, 0, kPingServerRpc, payload.bytes()});
    raw.Send(goodPing.bytes());
    a.engine->MakeCurrent();
    a.relay().Ping(std::string("still here"));
    ASSERT_TRUE(Until(raw, [&] { return host.relay().serverGot.size() == 2; }));
    StepFrames(5);
    ASSERT_EQ(host.relay().serverGot.size(), 2u);
    // The two pings come over different connections, so their order is not fixed; the sender tells
    // them apart.
    for (auto& g : host.relay().serverGot) {
        if (g.sender == 2) {
            EXPECT_EQ(g.text, std::optional<std::string>("raw"));
        } else {
            EXPECT_EQ(g.sender, 1u);
            EXPECT_EQ(g.text, std::optional<std::string>("still here"));
        }
    }
    EXPECT_FALSE(raw.disconnected);
    EXPECT_TRUE(host.net().HasClient(2));
}

TEST_F(Malformed, APeerThatFloodsIsDisconnected) {
    // Starts from Config() because StartServer replaces a config that still has the default port,
    // and the lowered limit would be lost with it.
    NetworkConfig cfg = Config();
    cfg.floodMessagesPerSecond = 100;
    auto& host = StartServer(true, cfg);
    auto& a = Join();
    RawPeer raw(port);
    ASSERT_TRUE(Until(raw, [&] { return raw.connected; }));
    raw.Send(Hello(NetworkManager::kProtocolVersion));
    ASSERT_TRUE(Until(raw, [&] { return host.net().HasClient(2); }));
    // No step runs in between, so 300 messages go out in one burst against a limit of 100. They
    // are of an unknown kind: dropped messages count towards the flood too.
    for (int i = 0; i < 300; ++i) raw.Send({200});
    ASSERT_TRUE(Until(raw, [&] { return !host.net().HasClient(2); }));
    EXPECT_TRUE(
        Log::Has("[Server] Client 2 sent more than 100 messages in a second; disconnected"));
    ASSERT_TRUE(Until(raw, [&] { return raw.disconnected; }));
    // The others play on.
    EXPECT_TRUE(host.net().HasClient(1));
    a.engine->MakeCurrent();
    a.relay().Ping(std::string("ok"));
    ASSERT_TRUE(StepUntil([&] { return host.relay().serverGot.size() == 1; }));
}

}  // namespace
}  // namespace kestrel::testing
