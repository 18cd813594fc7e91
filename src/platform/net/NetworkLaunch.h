#pragma once
/// How the program starts a network game from its command line: `--host [PORT]`,
/// `--server [PORT]` or `--join ADDRESS[:PORT]`, with `--net-log LEVEL`.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/NetworkTypes.h"

namespace kestrel {

class NetworkManager;
class Scene;

struct NetworkLaunch {
    NetworkRole role = NetworkRole::None;
    /// The server to join (client), or "" to listen on every interface (server, host).
    std::string address;
    /// 0 on a server or host: any free port (the log names the one taken).
    std::uint16_t port = kDefaultNetworkPort;
    NetworkLogLevel logLevel = NetworkLogLevel::Normal;

    /// A port number, 0 to 65535.
    static bool ParsePort(std::string_view text, std::uint16_t& port);
    /// "ADDRESS" or "ADDRESS:PORT" (the default port when none is given).
    static bool ParseAddress(std::string_view text, std::string& address, std::uint16_t& port);
    /// "developer", "normal", "error" or "nothing".
    static bool ParseLogLevel(std::string_view text, NetworkLogLevel& level);

    /// Starts the role on `manager` in the running engine's scene; false when it could
    /// not start (the reason is in the log).
    bool Start(NetworkManager& manager) const;
};

}  // namespace kestrel
