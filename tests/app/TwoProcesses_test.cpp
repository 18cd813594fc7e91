// Two real programs on one machine: a headless host on a free loopback port and a
// headless client that joins it and sees what the host spawns.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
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
    // Waits until the output matches `pattern`; returns the first group (or the match).
    std::string WaitFor(const std::string& pattern, int ms = 10000) const {
        std::regex re(pattern);
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            std::smatch m;
            std::string out = Output();
            if (std::regex_search(out, m, re)) return m.size() > 1 ? m[1].str() : m[0].str();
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
    Program host({KESTREL_BINARY, "--headless", "--host", "0", "--net-log", "developer",
                  "--data-dir", dir.path() + "/host"},
                 dir.path() + "/host.out");
    ASSERT_TRUE(host.running());
    // Port 0: the host takes a free port and names it.
    const std::string port = host.WaitFor(R"(\[Server\] Listening on port (\d+))");
    ASSERT_FALSE(port.empty()) << host.Output();
    const std::string spawned =
        host.WaitFor(R"(\[Server\] Spawned network object (\d+) "MultiplayerPlacement")");
    ASSERT_FALSE(spawned.empty()) << host.Output();

    Program client({KESTREL_BINARY, "--headless", "--join", "127.0.0.1:" + port, "--net-log",
                    "developer", "--data-dir", dir.path() + "/client"},
                   dir.path() + "/client.out");
    ASSERT_TRUE(client.running());
    EXPECT_EQ(client.WaitFor(R"(Joined the network game at 127\.0\.0\.1:\d+ as client (\d+))"), "1")
        << client.Output();
    EXPECT_FALSE(
        client.WaitFor("Network object " + spawned + R"( "MultiplayerPlacement" spawned)").empty())
        << client.Output();
    EXPECT_FALSE(host.WaitFor(R"(\[Server\] Client 1 connected)").empty()) << host.Output();

    // The client leaves; the host notices and carries on.
    client.Stop();
    EXPECT_FALSE(host.WaitFor(R"(\[Server\] Client 1 (disconnected|timed out))", 15000).empty())
        << host.Output();
    host.Stop();
}

}  // namespace
}  // namespace kestrel::testing
