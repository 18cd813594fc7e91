// The command-line forms that start a network game.
#include "platform/net/NetworkLaunch.h"

#include <gtest/gtest.h>

using namespace kestrel;

TEST(NetworkLaunch, AddressesWithAndWithoutAPort) {
    struct Case {
        const char* text;
        bool ok;
        const char* address;
        std::uint16_t port;
    };
    // A bare address gets port 7777. The rows meet both ends of the allowed range, 1 and 65535,
    // and 65536 is one more than 16 bits hold, so a parser that narrowed before checking would
    // read it as 0.
    const Case cases[] = {
        {"127.0.0.1", true, "127.0.0.1", 7777},
        {"127.0.0.1:9000", true, "127.0.0.1", 9000},
        {"localhost:1", true, "localhost", 1},
        {"game.example:65535", true, "game.example", 65535},
        {"127.0.0.1:0", false, "", 0},  // a client needs a real port
        {"127.0.0.1:65536", false, "", 0},
        {"127.0.0.1:", false, "", 0},
        {":9000", false, "", 0},
        {"", false, "", 0},
        {"1.2.3.4:90x", false, "", 0},
        {"a:b:9000", false, "", 0},
    };
    for (const auto& c : cases) {
        // No row expects these starting values, so a rejected text that still wrote a half-parsed
        // address or port would show up below.
        std::string address = "unchanged";
        std::uint16_t port = 1234;
        EXPECT_EQ(NetworkLaunch::ParseAddress(c.text, address, port), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(address, c.address) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        } else {
            EXPECT_EQ(address, "unchanged") << c.text;
            EXPECT_EQ(port, 1234) << c.text;
        }
    }
}

TEST(NetworkLaunch, PortsAndLogLevels) {
    std::uint16_t port = 5;
    EXPECT_TRUE(NetworkLaunch::ParsePort("0", port));
    EXPECT_EQ(port, 0);
    EXPECT_TRUE(NetworkLaunch::ParsePort("7777", port));
    EXPECT_EQ(port, 7777);
    // All three failures must leave the earlier 7777 in place. Cut to 16 bits, 70000 would become
    // 4464.
    EXPECT_FALSE(NetworkLaunch::ParsePort("-1", port));
    EXPECT_FALSE(NetworkLaunch::ParsePort("70000", port));
    EXPECT_FALSE(NetworkLaunch::ParsePort("--frames", port));
    EXPECT_EQ(port, 7777);

    NetworkLogLevel level = NetworkLogLevel::Normal;
    EXPECT_TRUE(NetworkLaunch::ParseLogLevel("developer", level));
    EXPECT_EQ(level, NetworkLogLevel::Developer);
    EXPECT_TRUE(NetworkLaunch::ParseLogLevel("nothing", level));
    EXPECT_EQ(level, NetworkLogLevel::Nothing);
    EXPECT_TRUE(NetworkLaunch::ParseLogLevel("error", level));
    EXPECT_EQ(level, NetworkLogLevel::Error);
    // Level names are matched by exact case, and the failed call keeps the Error set just before.
    EXPECT_FALSE(NetworkLaunch::ParseLogLevel("Developer", level));
    EXPECT_EQ(level, NetworkLogLevel::Error);
}
