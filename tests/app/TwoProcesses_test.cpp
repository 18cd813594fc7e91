// Two real programs on one machine: a headless host on a free loopback port and a
// headless client that joins it and sees what the host spawns.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/Harness.h"

extern char** environ;

namespace kestrel::testing {
namespace {

// A program run with its output in a file; stopped by its process id when this goes.
class Program {
  public:
    Program(std::vector<std::string> args, std::string outFile) : out_(std::move(outFile)) {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~Program() { Stop(); }
    bool running() const { return pid_ > 0; }
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    std::string Output() const {
        std::ifstream f(out_);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Waits until some line of the output contains `part`; returns what follows it on
    // that line ("" when it never came; a line that ends there reads as a newline).
    std::string WaitFor(const std::string& part, int ms = 10000) const {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            std::string out = Output();
            if (auto at = out.find(part); at != std::string::npos) {
                auto from = at + part.size();
                auto eol = out.find('\n', from);
                if (eol != std::string::npos) {
                    std::string rest = out.substr(from, eol - from);
                    return rest.empty() ? "\n" : rest;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return "";
    }

  private:
    std::string out_;
    pid_t pid_ = -1;
};

TEST(TwoProcesses, AClientSeesWhatTheHostSpawns) {
    TempDir dir;
    Program host({KESTREL_PROGRAM, "--headless", "--host", "0", "--net-log", "developer",
                  "--data-dir", dir.path() + "/host"},
                 dir.path() + "/host.out");
    ASSERT_TRUE(host.running());
    // Port 0: the host takes a free port and names it.
    const std::string port = host.WaitFor("[Server] Listening on port ");
    ASSERT_FALSE(port.empty()) << host.Output();
    ASSERT_EQ(port.find_first_not_of("0123456789"), std::string::npos) << port;
    // What it spawns: "1 \"MultiplayerPlacement\" owned by client 0".
    const std::string spawned = host.WaitFor("[Server] Spawned network object ");
    ASSERT_NE(spawned.find(" \"MultiplayerPlacement\""), std::string::npos) << host.Output();
    const std::string netId = spawned.substr(0, spawned.find(' '));
    // With the online services of its own data folder, the host announces itself.
    const std::string at = "127.0.0.1:" + port;
    const std::string lobby = host.WaitFor("[Server] Announced the game as lobby ");
    EXPECT_NE(lobby.find("(\"Kestrel Sandbox at " + at + "\", join at " + at + ")"),
              std::string::npos)
        << host.Output();

    Program client({KESTREL_PROGRAM, "--headless", "--join", "127.0.0.1:" + port, "--net-log",
                    "developer", "--data-dir", dir.path() + "/client"},
                   dir.path() + "/client.out");
    ASSERT_TRUE(client.running());
    EXPECT_EQ(client.WaitFor("Joined the network game at " + at + " as client "), "1")
        << client.Output();
    EXPECT_EQ(client.WaitFor("Network object " + netId + " \"MultiplayerPlacement\" spawned"),
              ", owned by client 0")
        << client.Output();
    EXPECT_FALSE(host.WaitFor("[Server] Client 1 connected").empty()) << host.Output();

    // Stopped from outside, the client says goodbye; the host notices and carries on.
    client.Stop();
    EXPECT_FALSE(host.WaitFor("[Server] Client 1 disconnected", 15000).empty()) << host.Output();
    // A stopped host ends its game cleanly too.
    host.Stop();
    EXPECT_NE(host.Output().find("[Server] The network game has ended"), std::string::npos)
        << host.Output();
}

}  // namespace
}  // namespace kestrel::testing
