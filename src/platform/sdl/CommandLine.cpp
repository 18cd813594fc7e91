/*
 * Turns the program's arguments into a settings object in one pass from left to right. Options
 * that take a value consume the next word by moving the shared index on, and numbers, addresses,
 * ports and log levels are checked as they are read. The first mistake ends the pass with a
 * message and no result. A repeated option replaces its earlier value, except for the network
 * roles, which exclude one another.
 */
#include "platform/sdl/CommandLine.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace kestrel {

namespace {
// The whole word must be the number, so an empty word, "12x" and "+5" all fail, as does a value
// too large for an int. `out` is written only on success, which leaves a default in place after a
// failure.
bool parseInt(std::string_view s, int lo, int hi, int& out) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}
}  // namespace

const char* CommandLine::Usage() {
    return "usage: kestrel [--headless] [--frames N] [--screenshot FILE.png] [--data-dir DIR]\n"
           "               [--scene NAME] [--width W] [--height H]\n"
           "               [--host [PORT] | --server [PORT] | --join ADDRESS[:PORT]]\n"
           "               [--net-log developer|normal|error|nothing]\n"
           "       kestrel --check-image FILE.png\n";
}

std::optional<CommandLine> CommandLine::Parse(int argc, const char* const* argv,
                                              std::string& error) {
    CommandLine c;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Takes the next word whatever it looks like, even one that begins with a dash, and moves
        // `i` past it. At the end of the arguments it sets `error` and returns null, so callers
        // just return.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") {
            c.headless = true;
        } else if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--frames" || a == "--width" || a == "--height") {
            const char* v = value("a number");
            if (!v) return std::nullopt;
            int* target = a == "--frames" ? &c.frames : a == "--width" ? &c.width : &c.height;
            int lo = a == "--frames" ? 0 : 16, hi = a == "--frames" ? 100000000 : 8192;
            if (!parseInt(v, lo, hi, *target)) {
                error = std::string(a) + " takes a whole number from " + std::to_string(lo) +
                        " to " + std::to_string(hi) + ", not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--screenshot" || a == "--data-dir" || a == "--scene" ||
                   a == "--check-image") {
            const char* v = value(a == "--scene" ? "a scene name" : "a path");
            if (!v) return std::nullopt;
            // The front end reads an empty screenshot path as "none asked for", so an empty word
            // would silently drop the request if it were accepted.
            if (!*v) {
                error = std::string(a) + " needs a value that is not empty";
                return std::nullopt;
            }
            std::string& target = a == "--screenshot" ? c.screenshot
                                  : a == "--data-dir" ? c.dataDir
                                  : a == "--scene"    ? c.scene
                                                      : c.checkImage;
            target = v;
        } else if (a == "--host" || a == "--server" || a == "--join") {
            // The role doubles as the mark that one of these options was already seen, so a second
            // one fails even when it repeats the first.
            if (c.network.role != NetworkRole::None) {
                error = "choose one of --host, --server and --join";
                return std::nullopt;
            }
            if (a == "--join") {
                const char* v = value("an address (ADDRESS or ADDRESS:PORT)");
                if (!v) return std::nullopt;
                if (!NetworkLaunch::ParseAddress(v, c.network.address, c.network.port)) {
                    error = std::string("--join takes ADDRESS or ADDRESS:PORT, not \"") + v + "\"";
                    return std::nullopt;
                }
                c.network.role = NetworkRole::Client;
            } else {
                c.network.role = a == "--host" ? NetworkRole::Host : NetworkRole::Server;
                c.network.address.clear();
                // The port is optional: taken when the next word is a number.
                if (i + 1 < argc && argv[i + 1][0] != '-') {
                    // The word is only looked at here, and `i` moves on once the port has parsed.
                    // "--host --headless" leaves the second option for the next round, while
                    // "--host abc" is reported as a bad port.
                    if (!NetworkLaunch::ParsePort(argv[i + 1], c.network.port)) {
                        error = std::string(a) + " takes a port from 0 to 65535, not \"" +
                                argv[i + 1] + "\"";
                        return std::nullopt;
                    }
                    ++i;
                }
            }
        } else if (a == "--net-log") {
            const char* v = value("a level");
            if (!v) return std::nullopt;
            if (!NetworkLaunch::ParseLogLevel(v, c.network.logLevel)) {
                error = std::string("--net-log takes developer, normal, error or nothing, not \"") +
                        v + "\"";
                return std::nullopt;
            }
        } else {
            error = "unknown option \"" + std::string(a) + "\"";
            return std::nullopt;
        }
    }
    return c;
}

}  // namespace kestrel
