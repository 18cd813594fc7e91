/*
 * Forks and executes a server, learns its port from the line it prints on standard output, and
 * ends it with a signal. The constructor returns only once that port is known, so a constructed
 * object has a usable url(). Standard output comes back through a pipe, while standard error is
 * appended to a file beside the database. Both ways of stopping share one routine that also reaps
 * the child and closes the pipe.
 */
#pragma once
/// Starts a kestrel-services program on a free loopback port and stops it by its process
/// id, also when the test fails (the destructor).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrel::testing {

class ServerProcess {
  public:
    /// Runs `program --db dbPath --port 0 extraArgs...` and waits until it listens.
    ServerProcess(const std::string& program, const std::string& dbPath,
                  std::vector<std::string> extraArgs = {}) {
        log_ = dbPath + ".server.log";
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe failed");
        std::vector<std::string> args = {program, "--db", dbPath, "--port", "0"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            // Append mode keeps the log of an earlier server on the same database path.
            int err = open(logPath().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (err >= 0) dup2(err, STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            // execv wants mutable pointers ending in a null; these point into args, which lives
            // until the call.
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            // Reached only if execv fails. _exit skips the exit handlers and buffered output
            // copied from the test process.
            _exit(127);
        }
        // With the parent's copy of the write end open, a child that dies early would never show
        // up as end of file in readPort.
        close(out[1]);
        out_ = out[0];
        port_ = readPort();
        if (port_ <= 0) {
            // The destructor does not run when a constructor throws, so the child and the pipe are
            // cleaned up here.
            Kill();
            throw std::runtime_error("kestrel-services did not start");
        }
    }
    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    /// Where the server's standard error (its log) goes.
    const std::string& logPath() const { return log_; }
    // Reads the file afresh on each call; a log that cannot be opened gives an empty string.
    std::string LogText() const {
        std::string text;
        int fd = open(log_.c_str(), O_RDONLY);
        if (fd < 0) return text;
        char buf[4096];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
        close(fd);
        return text;
    }
    pid_t pid() const { return pid_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    /// SIGTERM, then waits for the exit.
    void Stop() { end(SIGTERM); }
    /// SIGKILL: no chance to finish anything.
    void Kill() { end(SIGKILL); }

  private:
    void end(int sig) {
        if (pid_ > 0) {
            kill(pid_, sig);
            int status = 0;
            waitpid(pid_, &status, 0);
            // Makes a second call harmless: the process id could by then belong to another
            // process.
            pid_ = -1;
        }
        if (out_ >= 0) {
            close(out_);
            out_ = -1;
        }
    }

    int readPort() {
        std::string text;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{out_, POLLIN, 0};
            // Waits at most 100 ms at a time so that the 20-second limit is checked even when the
            // server prints nothing.
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[256];
            ssize_t n = read(out_, buf, sizeof buf);
            // End of file or a read error before the port is known means the start has failed, so
            // there is no point in waiting out the limit.
            if (n <= 0) return -1;
            // The line can arrive in pieces, so the text is collected until both the phrase and
            // its newline are in.
            text.append(buf, static_cast<size_t>(n));
            auto at = text.find("listening on ");
            auto nl = text.find('\n', at == std::string::npos ? 0 : at);
            if (at != std::string::npos && nl != std::string::npos) {
                auto colon = text.rfind(':', nl);
                return std::stoi(text.substr(colon + 1, nl - colon - 1));
            }
        }
        return -1;
    }

    std::string log_;
    pid_t pid_ = -1;
    // Read end of the server's standard output, kept open after the port is read so that later
    // prints do not hit a closed pipe.
    int out_ = -1;
    int port_ = 0;
};

}  // namespace kestrel::testing
