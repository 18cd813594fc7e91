#pragma once
/// The catalogue of messages between peers of a network game, and their framing. Every
/// message is one kind byte followed by its fields in the game's buffer encodings; a
/// decoder checks the size before every read and rejects short, unknown, oversized or
/// trailing input. Body states are quantised here.
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/net/FastBufferWriter.h"
#include "platform/net/NetworkTypes.h"

namespace kestrel::netmsg {

enum class Kind : std::uint8_t {
    Hello = 1,     ///< client to server: magic, protocol version
    Welcome,       ///< server to client: the client's id
    Refuse,        ///< server to client: the server's protocol version
    Bye,           ///< server to client: the game ends
    Spawn,         ///< server to client: create (or bind) a networked object
    Despawn,       ///< server to client: remove it
    Ownership,     ///< server to client: a new owner
    Call,          ///< both ways: a remote call on a component of a networked object
    BodyStates,    ///< both ways: quantised poses of moving bodies
    ClientJoined,  ///< server to client: an entry of the connected-clients table
    ClientLeft,    ///< server to client: an entry removed
};

inline constexpr std::uint32_t kMagic = 0x5254534B;  // "KSTR"
/// No message is larger; body states are split to stay far below it.
inline constexpr std::size_t kMaxMessageBytes = 64 * 1024;
/// Body states per message: a message then fits one datagram.
inline constexpr std::size_t kMaxBodyStatesPerMessage = 60;
/// Longest object path of an in-scene object, in UTF-16 units.
inline constexpr std::size_t kMaxPathUnits = 1024;

struct Hello {
    std::uint32_t magic = kMagic;
    std::uint32_t version = 0;
};
struct Welcome {
    ClientId clientId = 0;
};
struct Refuse {
    std::uint32_t serverVersion = 0;
};
struct Bye {};
struct Pose {
    Vector2 position;
    float angle = 0;
    Vector2 velocity;
    float angularVelocity = 0;
};
struct Spawn {
    std::uint64_t netId = 0;
    ClientId owner = 0;
    bool player = false;
    bool inScene = false;
    std::uint32_t templateId = 0;  ///< when not in-scene
    std::string path;              ///< when in-scene
    Pose pose;
};
struct Despawn {
    std::uint64_t netId = 0;
};
struct Ownership {
    std::uint64_t netId = 0;
    ClientId owner = 0;
};
struct Call {
    std::uint64_t netId = 0;
    std::uint16_t component = 0;
    std::uint32_t rpcId = 0;
    std::span<const std::uint8_t> payload;
};
/// A pose quantised: position in thousandths of a unit, angle in 1/65536 turns, velocity
/// in hundredths of a unit per second, angular velocity in degrees per second.
struct BodyState {
    std::uint64_t netId = 0;
    std::int32_t x = 0, y = 0;
    std::uint16_t angle = 0;
    std::int16_t vx = 0, vy = 0, av = 0;
    bool operator==(const BodyState&) const = default;
    /// Same place and angle (velocities aside): an unmoved body.
    bool SamePose(const BodyState& o) const { return x == o.x && y == o.y && angle == o.angle; }
};
struct BodyStates {
    std::uint32_t tick = 0;
    std::vector<BodyState> states;
};
struct ClientJoined {
    ClientId clientId = 0;
    std::uint64_t playerNetId = 0;  ///< 0: no player object
};
struct ClientLeft {
    ClientId clientId = 0;
};

using Message = std::variant<Hello, Welcome, Refuse, Bye, Spawn, Despawn, Ownership, Call,
                             BodyStates, ClientJoined, ClientLeft>;

void Write(FastBufferWriter& w, const Hello& m);
void Write(FastBufferWriter& w, const Welcome& m);
void Write(FastBufferWriter& w, const Refuse& m);
void Write(FastBufferWriter& w, const Bye& m);
void Write(FastBufferWriter& w, const Spawn& m);
void Write(FastBufferWriter& w, const Despawn& m);
void Write(FastBufferWriter& w, const Ownership& m);
void Write(FastBufferWriter& w, const Call& m);
void Write(FastBufferWriter& w, const BodyStates& m);
void Write(FastBufferWriter& w, const ClientJoined& m);
void Write(FastBufferWriter& w, const ClientLeft& m);

/// Decodes one message. On failure returns false and names the reason in `why` ("empty",
/// "unknown kind 200", "short Spawn", ...). A Call's payload points into `bytes`.
bool Parse(std::span<const std::uint8_t> bytes, Message& out, std::string& why);

/// The name of a kind, for log lines.
const char* KindName(std::uint8_t kind);

BodyState Quantise(std::uint64_t netId, Vector2 position, float angleDeg, Vector2 velocity,
                   float angularVelocityDeg);
Pose Dequantise(const BodyState& s);

}  // namespace kestrel::netmsg
