#pragma once
/// Small shared types of the networking layer: client ids, roles, log levels, delivery
/// and the parameters of remote calls.
#include <cstdint>
#include <optional>
#include <vector>

namespace kestrel {

/// The number the server gives each connected peer (the host's own client too).
using ClientId = std::uint64_t;

/// The port a network game uses when none is given on the command line.
inline constexpr std::uint16_t kDefaultNetworkPort = 7777;

/// The server's own id; the host's own client also has it. Remote clients count from 1.
inline constexpr ClientId kServerClientId = 0;

/// How much the layer logs. Game code also tests it (some lines are only for
/// Developer and Normal).
enum class NetworkLogLevel { Developer, Normal, Error, Nothing };

enum class NetworkRole { None, Server, Client, Host };

/// Reliable: ordered and resent until it arrives. Unreliable: may be lost, never old.
enum class RpcDelivery { Reliable, Unreliable };

/// Parameters of a server call. The sender id is filled by the layer on the receiving
/// side from the connection the call arrived on, never from the payload.
struct ServerRpcParams {
    struct Receive {
        ClientId SenderClientId = 0;
    } Receive;
};

/// Parameters of a client call: which clients it goes to (all connected clients when no
/// list is given).
struct ClientRpcParams {
    struct Send {
        std::optional<std::vector<ClientId>> TargetClientIds;
    } Send;
};

/// What a receive handler learns besides the payload.
struct RpcReceiveParams {
    /// The client id of the peer the call came from (kServerClientId for client calls).
    ClientId SenderClientId = 0;
};

}  // namespace kestrel
