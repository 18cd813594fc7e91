// The real program, started headless on a data folder and asked to stop by a termination
// request (SIGTERM, SIGINT), as a session manager or Ctrl+C does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "platform/core/Prefs.h"
#include "support/game/SandboxHarness.h"

extern char** environ;

namespace {

using kestrel::testing::SandboxWorld;
using namespace std::chrono_literals;

/// The program on `dataDir`, stopped by its process id when this goes away (also when a
/// check failed first).
class Program {
  public:
    explicit Program(const std::string& dataDir) {
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
        // Far more frames than the test needs: only the termination request ends it.
        const char* argv[] = {KESTREL_PROGRAM, "--headless",    "--frames", "10000000",
                              "--width",       "320",           "--height", "180",
                              "--data-dir",    dataDir.c_str(), nullptr};
        if (posix_spawn(&pid_, KESTREL_PROGRAM, &io, nullptr, const_cast<char**>(argv), environ) !=
            0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&io);
    }
    ~Program() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    void Signal(int sig) { kill(pid_, sig); }
    /// Waits for the program to end; false when it is still running after `limit`.
    bool WaitForExit(std::chrono::milliseconds limit, int& status) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

  private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Waits until the log in the data folder has a line containing `part`.
bool waitForLog(const std::string& dataDir, const std::string& part,
                std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (fileText(dataDir + "/kestrel.log").find(part) != std::string::npos) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> out;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(folder, ec))
        out.insert(e.path().filename().string());
    return out;
}

}  // namespace

TEST(Program, ATerminationRequestLeavesAsTheExitButtonDoes) {
    struct Case {
        int signal;
        bool saveOnExit;
    };
    for (Case c : {Case{SIGTERM, true}, Case{SIGINT, true}, Case{SIGTERM, false}}) {
        SCOPED_TRACE(std::string(c.signal == SIGTERM ? "SIGTERM" : "SIGINT") +
                     (c.saveOnExit ? ", Save/Load On Exit on" : ", Save/Load On Exit off"));
        // A data folder with a two-block world saved as "fort", the current save, which
        // the program loads at its start when the option is on.
        SandboxWorld g;
        g.PlaceAt(g.Spot(-1, 1));
        g.PlaceAt(g.Spot(1, 1));
        kestrel::Prefs::SetString("saveid", "fort");
        g.world().JsonSave();
        kestrel::Prefs::SetInt("SON", c.saveOnExit ? 1 : 0);
        const std::string dir = g.dataDir();
        ASSERT_EQ(filesIn(dir + "/SaveData/fort"),
                  (std::set<std::string>{"Maindata.txt", "0data.txt", "1data.txt"}));

        Program p(dir);
        ASSERT_TRUE(p.started());
        ASSERT_TRUE(waitForLog(dir, "frames headless", 20s)) << "the program did not start";
        std::this_thread::sleep_for(300ms);  // a few frames into the game
        p.Signal(c.signal);
        int status = 0;
        ASSERT_TRUE(p.WaitForExit(20s, status)) << "the program ignored the request";
        EXPECT_TRUE(WIFEXITED(status)) << "the program was killed instead of leaving";
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }

        if (c.saveOnExit) {
            EXPECT_EQ(filesIn(dir + "/SaveData/lastsave"),
                      (std::set<std::string>{"Maindata.txt", "0data.txt", "1data.txt"}));
        } else {
            EXPECT_TRUE(filesIn(dir + "/SaveData/lastsave").empty());
        }
    }
}
