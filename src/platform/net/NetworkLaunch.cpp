/*
 * Turns command-line text into network settings and starts the chosen role; the parsers return
 * false on bad text and leave their outputs untouched, and Start copies the settings into the
 * manager first, because the manager reads them while it opens its connection.
 */
#include "platform/net/NetworkLaunch.h"

#include <charconv>

#include "platform/net/NetworkManager.h"

namespace kestrel {

bool NetworkLaunch::ParsePort(std::string_view text, std::uint16_t& port) {
    unsigned v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be a number: "7777x" leaves characters over and fails, and 70000 fits an
    // unsigned but is no port.
    if (text.empty() || ec != std::errc() || p != text.data() + text.size() || v > 65535)
        return false;
    port = static_cast<std::uint16_t>(v);
    return true;
}

bool NetworkLaunch::ParseAddress(std::string_view text, std::string& address, std::uint16_t& port) {
    std::uint16_t p = kDefaultNetworkPort;
    std::string_view host = text;
    if (auto colon = text.rfind(':'); colon != std::string_view::npos) {
        // Port 0 is refused here although ParsePort accepts it: it can be listened on but not
        // joined.
        if (!ParsePort(text.substr(colon + 1), p) || p == 0) return false;
        host = text.substr(0, colon);
    }
    // A colon left in the host means the text had several, so "::1" and "a:b:7777" both fail.
    if (host.empty() || host.find(':') != std::string_view::npos) return false;
    address = std::string(host);
    port = p;
    return true;
}

bool NetworkLaunch::ParseLogLevel(std::string_view text, NetworkLogLevel& level) {
    if (text == "developer")
        level = NetworkLogLevel::Developer;
    else if (text == "normal")
        level = NetworkLogLevel::Normal;
    else if (text == "error")
        level = NetworkLogLevel::Error;
    else if (text == "nothing")
        level = NetworkLogLevel::Nothing;
    else
        return false;
    return true;
}

bool NetworkLaunch::Start(NetworkManager& manager) const {
    manager.LogLevel = logLevel;
    manager.config.port = port;
    manager.config.address = address;
    switch (role) {
        case NetworkRole::Server:
            return manager.StartServer();
        case NetworkRole::Host:
            return manager.StartHost();
        case NetworkRole::Client:
            return manager.StartClient();
        case NetworkRole::None:
            break;
    }
    return true;
}

}  // namespace kestrel
