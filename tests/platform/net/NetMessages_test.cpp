// The message catalogue: every kind back from its bytes with every field, the quantised
// body states, and the decoder's refusals.
#include "platform/net/NetMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrel;
using namespace kestrel::netmsg;
using Bytes = std::vector<std::uint8_t>;

namespace {
// Writes m, parses the bytes and returns what came out. If the wrong type comes back it returns a
// default M, so the caller's field checks fail instead of std::get throwing. The writer dies on
// return, so this does not suit Call, whose payload is a view into the bytes.
template <class M>
M RoundTrip(const M& m) {
    FastBufferWriter w;
    Write(w, m);
    Message out;
    std::string why;
    EXPECT_TRUE(Parse(w.bytes(), out, why)) << why;
    EXPECT_TRUE(std::holds_alternative<M>(out));
    return std::holds_alternative<M>(out) ? std::get<M>(out) : M{};
}
}  // namespace

TEST(NetMessages, EveryKindReadsBackWithItsFields) {
    auto hello = RoundTrip(Hello{kMagic, 7});
    EXPECT_EQ(hello.magic, kMagic);
    EXPECT_EQ(hello.version, 7u);
    EXPECT_EQ(RoundTrip(Welcome{1234}).clientId, 1234u);
    EXPECT_EQ(RoundTrip(Refuse{3}).serverVersion, 3u);
    EXPECT_EQ(RoundTrip(Despawn{77}).netId, 77u);
    auto own = RoundTrip(Ownership{5, 9});
    EXPECT_EQ(own.netId, 5u);
    EXPECT_EQ(own.owner, 9u);
    auto joined = RoundTrip(ClientJoined{4, 40});
    EXPECT_EQ(joined.clientId, 4u);
    EXPECT_EQ(joined.playerNetId, 40u);
    EXPECT_EQ(RoundTrip(ClientLeft{6}).clientId, 6u);

    // The floats are exact in binary, so plain equality can be asked of the pose. This object
    // carries a template id and an empty path; the scene object below has it the other way round.
    Spawn player{12, 3, true, false, 0xABCD1234, "", {{1.5f, -2.f}, 45.f, {0.5f, 0.25f}, -30.f}};
    auto p = RoundTrip(player);
    EXPECT_EQ(p.netId, 12u);
    EXPECT_EQ(p.owner, 3u);
    EXPECT_TRUE(p.player);
    EXPECT_FALSE(p.inScene);
    EXPECT_EQ(p.templateId, 0xABCD1234u);
    EXPECT_EQ(p.pose.position.x, 1.5f);
    EXPECT_EQ(p.pose.position.y, -2.f);
    EXPECT_EQ(p.pose.angle, 45.f);
    EXPECT_EQ(p.pose.velocity.y, 0.25f);
    EXPECT_EQ(p.pose.angularVelocity, -30.f);

    Spawn scene{2, 0, false, true, 0, "World/Relay", {}};
    auto s = RoundTrip(scene);
    EXPECT_FALSE(s.player);
    EXPECT_TRUE(s.inScene);
    EXPECT_EQ(s.path, "World/Relay");

    // A call's payload points into the message it came in.
    Bytes payload = {1, 2, 3};
    // Written out by hand instead of through RoundTrip, because cw must stay alive until the
    // payload is compared.
    FastBufferWriter cw;
    Write(cw, Call{9, 2, 0x49BC88B5, payload});
    Message cm;
    std::string cwhy;
    ASSERT_TRUE(Parse(cw.bytes(), cm, cwhy)) << cwhy;
    auto call = std::get<Call>(cm);
    EXPECT_EQ(call.netId, 9u);
    EXPECT_EQ(call.component, 2);
    EXPECT_EQ(call.rpcId, 0x49BC88B5u);
    EXPECT_EQ(Bytes(call.payload.begin(), call.payload.end()), payload);

    // The states are quantised already, so they must come back exactly equal. Id 300 does not fit
    // in one byte, and the second state shows that the first was read to its right length.
    BodyStates states{99, {Quantise(1, {1, 2}, 90, {3, 4}, 5), Quantise(300, {-1, 0}, 0, {}, 0)}};
    auto b = RoundTrip(states);
    EXPECT_EQ(b.tick, 99u);
    ASSERT_EQ(b.states.size(), 2u);
    EXPECT_EQ(b.states[0], states.states[0]);
    EXPECT_EQ(b.states[1], states.states[1]);
}

TEST(NetMessages, PosesAreQuantisedAndBack) {
    struct Case {
        Vector2 p;
        float angle;
        Vector2 v;
        float av;
        std::int32_t x, y;
        std::uint16_t a;
        std::int16_t vx, vy, avq;
        float backAngle;
    };
    // Positions go in thousandths, velocities in hundredths, angular velocity in whole units, and
    // angles as 65536 steps a turn: 90 / 360 * 65536 = 16384. Angles wrap, so 450 gives the same
    // 16384, and -90 is stored as 49152 but comes back as -90. The rest clamp: 3e6 * 1000 exceeds
    // a signed 32-bit integer, and 1000 * 100 = 100000 stops at 32767.
    const Case cases[] = {
        {{1.2345f, -0.5f}, 90.f, {1.f, -2.5f}, 45.f, 1235, -500, 16384, 100, -250, 45, 90.f},
        {{0, 0}, -90.f, {0, 0}, -720.f, 0, 0, 49152, 0, 0, -720, -90.f},
        {{0, 0}, 450.f, {0, 0}, 0, 0, 0, 16384, 0, 0, 0, 90.f},
        {{0, 0}, 180.f, {0, 0}, 0, 0, 0, 32768, 0, 0, 0, 180.f},
        // Beyond the ranges: clamped, never wrapped.
        {{3e6f, -3e6f},
         0,
         {1000.f, -1000.f},
         1e6f,
         std::numeric_limits<std::int32_t>::max(),
         std::numeric_limits<std::int32_t>::min(),
         0,
         32767,
         -32768,
         32767,
         0.f},
    };
    for (const auto& c : cases) {
        auto s = Quantise(7, c.p, c.angle, c.v, c.av);
        EXPECT_EQ(s.netId, 7u);
        EXPECT_EQ(s.x, c.x) << c.p.x;
        EXPECT_EQ(s.y, c.y) << c.p.y;
        EXPECT_EQ(s.angle, c.a) << c.angle;
        EXPECT_EQ(s.vx, c.vx);
        EXPECT_EQ(s.vy, c.vy);
        EXPECT_EQ(s.av, c.avq);
        auto back = Dequantise(s);
        // An angle step is 360 / 65536, about 0.0055 degrees, so 0.01 allows for rounding. The
        // same 0.01 as a turn is nearly two steps, enough to change the stored angle further down.
        EXPECT_NEAR(back.angle, c.backAngle, 0.01f) << c.angle;
        // Compared with the quantised value, not the input, so the clamped case holds as well. The
        // tolerance grows with size because a float near 2147483 has steps of 0.25.
        EXPECT_NEAR(back.position.x, c.x / 1000.0, 1e-3 + std::abs(c.x / 1000.0) * 1e-6);
        EXPECT_NEAR(back.velocity.x, c.vx / 100.0, 1e-4);
    }
    // A turn of a fraction: 1/65536 of a turn resolves, the pose differs.
    EXPECT_FALSE(Quantise(1, {}, 0, {}, 0).SamePose(Quantise(1, {}, 0.01f, {}, 0)));
    EXPECT_TRUE(Quantise(1, {}, 0, {}, 0).SamePose(Quantise(1, {}, 0, {5, 5}, 9)))
        << "velocities aside";
}

TEST(NetMessages, TheDecoderRefuses) {
    auto bytesOf = [](const auto& m) {
        FastBufferWriter w;
        Write(w, m);
        return w.bytes();
    };
    Bytes trailing = bytesOf(Despawn{1});
    trailing.push_back(0);
    // Write puts out values the decoder must refuse, so bad messages can be made with it: a NaN
    // position, a zero id, a path one unit too long.
    Bytes nanSpawn = bytesOf(Spawn{1, 0, false, false, 5, "", {{NAN, 0}, 0, {}, 0}});
    Bytes zeroId = bytesOf(Spawn{0, 0, false, false, 5, "", {}});
    Bytes badFlags = bytesOf(Spawn{1, 0, false, false, 5, "", {}});
    // Index 3 holds because id 1 and owner 0 take one byte each here. 4 sets a bit beyond the two
    // flags a Spawn has.
    badFlags[3] = 4;  // kind, id, owner, then the flags
    Bytes longPath = bytesOf(Spawn{1, 0, false, true, 0, std::string(kMaxPathUnits + 1, 'a'), {}});
    BodyStates many{1, std::vector<BodyState>(kMaxBodyStatesPerMessage + 1)};
    for (auto& s : many.states) s.netId = 1;
    Bytes tooMany = bytesOf(many);
    Bytes shortStates = bytesOf(BodyStates{1, {Quantise(1, {}, 0, {}, 0)}});
    shortStates.pop_back();
    // The reason must match word for word. The oversized entry is one byte over the limit of 65536
    // and is reported by length, without its kind being named.
    const std::pair<Bytes, std::string> cases[] = {
        {{}, "empty"},
        {{0}, "unknown kind 0"},
        {{12}, "unknown kind 12"},
        {Bytes(kMaxMessageBytes + 1, 8), "oversized (65537 bytes)"},
        {trailing, "trailing bytes after Despawn"},
        {nanSpawn, "malformed Spawn"},
        {zeroId, "malformed Spawn"},
        {badFlags, "malformed Spawn"},
        {longPath, "malformed Spawn"},
        {tooMany, "malformed BodyStates"},
        {shortStates, "malformed BodyStates"},
        {{static_cast<std::uint8_t>(Kind::Welcome)}, "malformed Welcome"},
    };
    for (const auto& [bytes, why] : cases) {
        Message m;
        std::string got;
        EXPECT_FALSE(Parse(bytes, m, got)) << why;
        EXPECT_EQ(got, why);
    }
    // At the limits, accepted.
    Bytes pathAtLimit = bytesOf(Spawn{1, 0, false, true, 0, std::string(kMaxPathUnits, 'a'), {}});
    // Exactly as many states as a message may hold; one more was refused above.
    BodyStates full{1, std::vector<BodyState>(kMaxBodyStatesPerMessage)};
    Message m;
    std::string why;
    EXPECT_TRUE(Parse(pathAtLimit, m, why)) << why;
    EXPECT_TRUE(Parse(bytesOf(full), m, why)) << why;
}
