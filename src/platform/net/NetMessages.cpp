/*
 * Turns each message into a kind byte followed by its fields, and turns such bytes back into a
 * Message. A Write overload and the matching case in Parse must agree on the order and width of
 * the fields, because the bytes do not describe themselves. Parse also checks limits and refuses
 * leftovers, so a handler gets only whole messages. Quantise and Dequantise convert between
 * floating-point motion and the integers that BodyStates carries, at the cost of some precision.
 */
#include "platform/net/NetMessages.h"

#include <algorithm>
#include <cmath>

#include "platform/net/FastBufferReader.h"

namespace kestrel::netmsg {

namespace {
void kind(FastBufferWriter& w, Kind k) {
    w.WriteByte(static_cast<std::uint8_t>(k));
}
void writePose(FastBufferWriter& w, const Pose& p) {
    w.WriteVector2(p.position);
    w.WriteFloat(p.angle);
    w.WriteVector2(p.velocity);
    w.WriteFloat(p.angularVelocity);
}
bool readPose(FastBufferReader& r, Pose& p) {
    return r.ReadVector2(p.position) && r.ReadFloat(p.angle) && r.ReadVector2(p.velocity) &&
           r.ReadFloat(p.angularVelocity);
}
// Any four bytes decode as a float, NaN and infinity included, so a pose that was read in full
// still needs this test.
bool finite(const Pose& p) {
    return std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.angle) &&
           std::isfinite(p.velocity.x) && std::isfinite(p.velocity.y) &&
           std::isfinite(p.angularVelocity);
}
// Rounds to the nearest whole number, halves away from zero, and holds the result within T: 40000
// becomes 32767 for a 16-bit T. NaN and both infinities give 0, not a limit. Clamping comes before
// the conversion because an out-of-range value has no defined result there.
template <class T>
T clampTo(double v) {
    const double lo = static_cast<double>(std::numeric_limits<T>::min());
    const double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (!std::isfinite(v)) return 0;
    return static_cast<T>(std::llround(std::clamp(v, lo, hi)));
}
}  // namespace

void Write(FastBufferWriter& w, const Hello& m) {
    kind(w, Kind::Hello);
    w.WriteUInt32(m.magic);
    w.WriteUInt32(m.version);
}
void Write(FastBufferWriter& w, const Welcome& m) {
    kind(w, Kind::Welcome);
    w.WriteClientIdBitPacked(m.clientId);
}
void Write(FastBufferWriter& w, const Refuse& m) {
    kind(w, Kind::Refuse);
    w.WriteUInt32(m.serverVersion);
}
void Write(FastBufferWriter& w, const Bye&) {
    kind(w, Kind::Bye);
}
void Write(FastBufferWriter& w, const Spawn& m) {
    kind(w, Kind::Spawn);
    w.WriteClientIdBitPacked(m.netId);
    w.WriteClientIdBitPacked(m.owner);
    // Bit 0 marks a player and bit 1 a scene object, so both together give 3. The flags go before
    // the path or template id because Parse needs them to know which of the two follows.
    w.WriteByte(static_cast<std::uint8_t>((m.player ? 1 : 0) | (m.inScene ? 2 : 0)));
    if (m.inScene)
        w.WriteString(m.path);
    else
        w.WriteUInt32(m.templateId);
    writePose(w, m.pose);
}
void Write(FastBufferWriter& w, const Despawn& m) {
    kind(w, Kind::Despawn);
    w.WriteClientIdBitPacked(m.netId);
}
void Write(FastBufferWriter& w, const Ownership& m) {
    kind(w, Kind::Ownership);
    w.WriteClientIdBitPacked(m.netId);
    w.WriteClientIdBitPacked(m.owner);
}
void Write(FastBufferWriter& w, const Call& m) {
    kind(w, Kind::Call);
    w.WriteClientIdBitPacked(m.netId);
    w.WriteUInt16(m.component);
    w.WriteUInt32(m.rpcId);
    // Written last and without a length: the payload runs to the end of the message, so no field
    // can be added after it.
    w.WriteBytes(m.payload);
}
void Write(FastBufferWriter& w, const BodyStates& m) {
    kind(w, Kind::BodyStates);
    w.WriteUInt32(m.tick);
    // The count must not exceed kMaxBodyStatesPerMessage, or Parse refuses the whole message.
    w.WriteUInt16(static_cast<std::uint16_t>(m.states.size()));
    for (const auto& s : m.states) {
        w.WriteClientIdBitPacked(s.netId);
        w.WriteInt32(s.x);
        w.WriteInt32(s.y);
        w.WriteUInt16(s.angle);
        w.WriteInt16(s.vx);
        w.WriteInt16(s.vy);
        w.WriteInt16(s.av);
    }
}
void Write(FastBufferWriter& w, const ClientJoined& m) {
    kind(w, Kind::ClientJoined);
    w.WriteClientIdBitPacked(m.clientId);
    w.WriteClientIdBitPacked(m.playerNetId);
}
void Write(FastBufferWriter& w, const ClientLeft& m) {
    kind(w, Kind::ClientLeft);
    w.WriteClientIdBitPacked(m.clientId);
}

const char* KindName(std::uint8_t k) {
    // With no default case, compilers can warn when a new Kind is not named here; unmatched values
    // fall through to "unknown".
    switch (static_cast<Kind>(k)) {
        case Kind::Hello:
            return "Hello";
        case Kind::Welcome:
            return "Welcome";
        case Kind::Refuse:
            return "Refuse";
        case Kind::Bye:
            return "Bye";
        case Kind::Spawn:
            return "Spawn";
        case Kind::Despawn:
            return "Despawn";
        case Kind::Ownership:
            return "Ownership";
        case Kind::Call:
            return "Call";
        case Kind::BodyStates:
            return "BodyStates";
        case Kind::ClientJoined:
            return "ClientJoined";
        case Kind::ClientLeft:
            return "ClientLeft";
    }
    return "unknown";
}

// On success why is cleared; on failure it holds the reason. A known kind that fails may still
// have put a partly filled message in out, so out is meaningful only after true is returned.
bool Parse(std::span<const std::uint8_t> bytes, Message& out, std::string& why) {
    if (bytes.empty()) {
        why = "empty";
        return false;
    }
    if (bytes.size() > kMaxMessageBytes) {
        why = "oversized (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    const std::uint8_t k = bytes[0];
    FastBufferReader r(bytes.subspan(1));
    bool ok = false;
    switch (static_cast<Kind>(k)) {
        case Kind::Hello: {
            Hello m;
            ok = r.ReadUInt32(m.magic) && r.ReadUInt32(m.version);
            out = m;
            break;
        }
        case Kind::Welcome: {
            Welcome m;
            ok = r.ReadClientIdBitPacked(m.clientId);
            out = m;
            break;
        }
        case Kind::Refuse: {
            Refuse m;
            ok = r.ReadUInt32(m.serverVersion);
            out = m;
            break;
        }
        case Kind::Bye:
            ok = true;
            out = Bye{};
            break;
        case Kind::Spawn: {
            Spawn m;
            std::uint8_t flags = 0;
            // The chain stops at the first failed read, and flags above 3 are refused because only
            // two bits have a meaning.
            ok = r.ReadClientIdBitPacked(m.netId) && r.ReadClientIdBitPacked(m.owner) &&
                 r.ReadByte(flags) && flags <= 3;
            if (ok) {
                m.player = flags & 1;
                m.inScene = flags & 2;
                if (m.inScene) {
                    // Stays 0 when fewer than four bytes are left; ReadString then fails on the
                    // missing length.
                    std::uint32_t units = 0;
                    // The length is peeked so a forged one is refused before any copy.
                    if (r.remaining() >= 4) {
                        auto rest = r.rest();
                        units = rest[0] | (rest[1] << 8) | (rest[2] << 16) |
                                (static_cast<std::uint32_t>(rest[3]) << 24);
                    }
                    // The peek did not move the cursor, so ReadString reads the length again and
                    // checks it against the bytes that remain.
                    ok = units <= kMaxPathUnits && r.ReadString(m.path);
                } else {
                    ok = r.ReadUInt32(m.templateId);
                }
            }
            // The order matters: the pose is tested for finite values only once it has been read
            // in full. A spawn with id 0 is refused too.
            ok = ok && readPose(r, m.pose) && finite(m.pose) && m.netId != 0;
            out = std::move(m);
            break;
        }
        case Kind::Despawn: {
            Despawn m;
            ok = r.ReadClientIdBitPacked(m.netId);
            out = m;
            break;
        }
        case Kind::Ownership: {
            Ownership m;
            ok = r.ReadClientIdBitPacked(m.netId) && r.ReadClientIdBitPacked(m.owner);
            out = m;
            break;
        }
        case Kind::Call: {
            Call m;
            ok = r.ReadClientIdBitPacked(m.netId) && r.ReadUInt16(m.component) &&
                 r.ReadUInt32(m.rpcId);
            if (ok) m.payload = r.rest();
            out = m;
            // The payload is the rest of the message, read by the call's handler.
            if (ok) {
                // Returns ahead of the trailing-bytes check, which would refuse any call with a
                // payload, since rest() does not move the cursor.
                why.clear();
                return true;
            }
            break;
        }
        case Kind::BodyStates: {
            BodyStates m;
            std::uint16_t count = 0;
            // The count is capped before the reserve, so a false one cannot claim much memory. One
            // bad state in the loop fails the whole message.
            ok = r.ReadUInt32(m.tick) && r.ReadUInt16(count) && count <= kMaxBodyStatesPerMessage;
            if (ok) m.states.reserve(count);
            for (std::uint16_t i = 0; ok && i < count; ++i) {
                BodyState s;
                ok = r.ReadClientIdBitPacked(s.netId) && r.ReadInt32(s.x) && r.ReadInt32(s.y) &&
                     r.ReadUInt16(s.angle) && r.ReadInt16(s.vx) && r.ReadInt16(s.vy) &&
                     r.ReadInt16(s.av);
                if (ok) m.states.push_back(s);
            }
            out = std::move(m);
            break;
        }
        case Kind::ClientJoined: {
            ClientJoined m;
            ok = r.ReadClientIdBitPacked(m.clientId) && r.ReadClientIdBitPacked(m.playerNetId);
            out = m;
            break;
        }
        case Kind::ClientLeft: {
            ClientLeft m;
            ok = r.ReadClientIdBitPacked(m.clientId);
            out = m;
            break;
        }
        default:
            why = "unknown kind " + std::to_string(k);
            return false;
    }
    if (!ok) {
        why = std::string("malformed ") + KindName(k);
        return false;
    }
    // Leftover bytes mean the two sides disagree about the layout, so the message is refused even
    // though its fields were read.
    if (r.remaining() != 0) {
        why = std::string("trailing bytes after ") + KindName(k);
        return false;
    }
    why.clear();
    return true;
}

// Packs motion into fixed steps: thousandths for position, hundredths for velocity, 1/65536 of a
// turn for the angle and whole units for angular velocity. Values beyond the integer range stick
// at its limit, so a velocity part of 400 is sent as 327.67.
BodyState Quantise(std::uint64_t netId, Vector2 p, float angleDeg, Vector2 v, float av) {
    BodyState s;
    s.netId = netId;
    // The product is taken in double so that it is not cut to a float's precision before rounding.
    s.x = clampTo<std::int32_t>(static_cast<double>(p.x) * 1000.0);
    s.y = clampTo<std::int32_t>(static_cast<double>(p.y) * 1000.0);
    // fmod keeps the sign, so negative angles are moved up by one turn below: -90 gives -0.25,
    // then 0.75, and is sent as 49152. An infinite or NaN angle ends up as 0.
    double turns = std::fmod(static_cast<double>(angleDeg) / 360.0, 1.0);
    if (!std::isfinite(turns)) turns = 0;
    if (turns < 0) turns += 1.0;
    // An angle just under a full turn can round to 65536; the mask wraps it to 0, which is the
    // same direction. 359.999 degrees does this.
    s.angle = static_cast<std::uint16_t>(std::llround(turns * 65536.0) & 0xFFFF);
    s.vx = clampTo<std::int16_t>(static_cast<double>(v.x) * 100.0);
    s.vy = clampTo<std::int16_t>(static_cast<double>(v.y) * 100.0);
    s.av = clampTo<std::int16_t>(static_cast<double>(av));
    return s;
}

Pose Dequantise(const BodyState& s) {
    Pose p;
    p.position = {static_cast<float>(s.x / 1000.0), static_cast<float>(s.y / 1000.0)};
    double deg = s.angle * (360.0 / 65536.0);
    // Brings the angle into the range above -180 up to 180: 49152 is 270 degrees and becomes -90,
    // while 32768 stays 180. Full turns are lost, so 450 comes back as 90.
    if (deg > 180.0) deg -= 360.0;
    p.angle = static_cast<float>(deg);
    p.velocity = {s.vx / 100.f, s.vy / 100.f};
    p.angularVelocity = s.av;
    return p;
}

}  // namespace kestrel::netmsg
