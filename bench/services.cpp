// Online services under load: a real kestrel-services server on loopback, 64 concurrent
// clients. Reports statistic uploads plus leaderboard reads per second with their p50/p99
// latency, sign-ins per second, and the time of one Argon2id hash alone.
//
//   bench_services [--seconds N] [--clients N]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/ServiceCrypto.h"
#include "support/Harness.h"
#include "support/services/ServerProcess.h"

using namespace kestrel;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

/// One keep-alive HTTP/1.1 connection, as a game's client holds it.
class Connection {
  public:
    // Connects at once; when that fails, fd_ stays -1 and the next Post tries again.
    explicit Connection(int port) : port_(port) { open(); }
    ~Connection() {
        if (fd_ >= 0) close(fd_);
    }

    /// POSTs and returns the status (0 when the connection failed).
    int Post(const std::string& route, const std::string& body, std::string* reply = nullptr) {
        // The second attempt covers a keep-alive connection that has since been closed: the send
        // or the read fails, the socket is dropped and the request goes out again on a new one. A
        // request whose reply got lost can therefore reach the server twice.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (fd_ < 0) open();
            std::string req = "POST " + route +
                              " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                              "Content-Type: application/json\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body;
            // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE
            // would end the whole benchmark. A short send counts as a failed attempt.
            if (send(fd_, req.data(), req.size(), MSG_NOSIGNAL) ==
                static_cast<ssize_t>(req.size())) {
                int status = read(reply);
                if (status > 0) return status;
            }
            close(fd_);
            // Marks the socket as gone, so that the next attempt or the next Post reconnects and
            // the destructor does not close the same descriptor again.
            fd_ = -1;
        }
        return 0;
    }

  private:
    void open() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        // Without this, Nagle's algorithm could hold back a small segment until earlier data is
        // acknowledged, and that wait would be counted as server latency.
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port_));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(fd_);
            fd_ = -1;
        }
        // Bytes left from the previous connection must not be taken for the start of a reply on
        // this one.
        buf_.clear();
    }
    // Collects bytes in buf_ until one whole reply is there, then removes exactly that reply and
    // returns its status. Returns 0 when the peer closes or recv fails first. With the blank line
    // at offset 80 and a Content-Length of 20, it waits for 80 + 4 + 20 = 104 bytes.
    int read(std::string* reply) {
        char chunk[8192];
        for (;;) {
            auto head = buf_.find("\r\n\r\n");
            if (head != std::string::npos) {
                auto cl = buf_.find("Content-Length: ");
                // A missing header gives npos, which is never below head, so the length is 0; a
                // match inside the body is ignored in the same way. 16 is the length of
                // "Content-Length: ", and stoul stops at the carriage return.
                size_t length = cl < head ? std::stoul(buf_.substr(cl + 16)) : 0;
                if (buf_.size() >= head + 4 + length) {
                    // The status digits follow the nine characters of "HTTP/1.1 ".
                    int status = std::atoi(buf_.c_str() + 9);
                    if (reply) *reply = buf_.substr(head + 4, length);
                    buf_.erase(0, head + 4 + length);
                    return status;
                }
            }
            ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) return 0;
            buf_.append(chunk, static_cast<size_t>(n));
        }
    }
    int port_;
    int fd_ = -1;
    std::string buf_;
};

// Sorts the caller's vector in place and picks one sample without interpolating. Of 10 samples, p
// = 0.5 takes index 5, the sixth smallest, and p = 0.99 takes index 9, the largest. The min keeps
// p = 1 inside the vector.
double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 20, clients = 64;
    // Arguments are read as pairs, so a last flag without a value is ignored. Text that is not a
    // number reads as 0 and is raised to 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--seconds") seconds = std::max(1, std::atoi(argv[i + 1]));
        if (a == "--clients") clients = std::max(1, std::atoi(argv[i + 1]));
    }
    // Declared before the server, so it is destroyed after it and outlasts the process that has
    // its database there.
    testing::TempDir dir;
    testing::ServerProcess server(KESTREL_SERVICES_BIN, dir.path() + "/bench.db",
                                  {"--threads", std::to_string(clients + 16)});
    const int port = server.port();
    std::printf("kestrel-services on port %d, %d clients, %d s per phase\n", port, clients,
                seconds);

    // Accounts: one backend account and one authentication player per client.
    std::vector<std::string> tickets(clients);
    {
        std::vector<std::thread> t;
        for (int i = 0; i < clients; ++i)
            t.emplace_back([&, i] {
                Connection c(port);
                std::string reply;
                json reg = {{"email", "bench" + std::to_string(i) + "@example.org"},
                            {"username", "bench" + std::to_string(i)},
                            {"displayName", "bench" + std::to_string(i)},
                            {"password", "secret1"}};
                // Each thread writes only its own element, so no lock is needed; the joins below
                // make the tickets visible to phase 1.
                if (c.Post("/v1/backend/register", reg.dump(), &reply) == 200)
                    tickets[i] = json::parse(reply)["sessionTicket"];
                // This account is the one phase 2 signs in with. The status is not looked at here;
                // a failed sign-up shows later among the sign-in failures.
                json up = {{"username", "bench-" + std::to_string(i)}, {"password", "Bench!pass1"}};
                c.Post("/v1/auth/signup", up.dump());
            });
        for (auto& th : t) th.join();
    }

    // Phase 1: statistic uploads and leaderboard reads, alternating.
    std::vector<std::vector<double>> lat(clients), readLat(clients);
    std::atomic<long> failures{0}, stalls{0};
    // Runs body once per client on its own thread, all with one shared deadline, and returns when
    // the last has finished. The body must check the deadline itself.
    auto run = [&](auto body) {
        std::vector<std::thread> t;
        auto end = Clock::now() + std::chrono::seconds(seconds);
        for (int i = 0; i < clients; ++i) t.emplace_back([&, i] { body(i, end); });
        for (auto& th : t) th.join();
    };
    auto start = Clock::now();
    run([&](int i, Clock::time_point end) {
        Connection c(port);
        // The unchanging start of the upload is built once; each request adds only the value and
        // the closing brackets.
        std::string upload0 = R"({"sessionTicket":")" + tickets[i] +
                              R"(","statistics":[{"name":"BlocksPlaced","value":)";
        std::string read = json{
            {"sessionTicket", tickets[i]},
            {"statisticName", "BlocksPlaced"},
            {"maxResults", 5}}.dump();
        lat[i].reserve(200000);
        for (int n = 0; Clock::now() < end; ++n) {
            auto t0 = Clock::now();
            // Even turns upload and odd turns read. The multipliers spread the values across
            // clients and turns: client 1 at turn 2 sends (15838 + 104729) % 100000 = 20567.
            int status =
                (n % 2 == 0)
                    ? c.Post("/v1/backend/statistics",
                             upload0 + std::to_string((n * 7919 + i * 104729) % 100000) + "}]}")
                    : c.Post("/v1/backend/leaderboard", read);
            // Covers failed requests too, including any reconnect inside Post.
            double ms = msSince(t0);
            if (ms > 1000) ++stalls;
            (n % 2 == 0 ? lat[i] : readLat[i]).push_back(ms);
            if (status != 200) ++failures;
        }
    });
    // Measured rather than taken from the option, since requests begun just before the deadline
    // finish after it.
    double elapsed = msSince(start) / 1000.0;
    std::vector<double> all, uploads, reads;
    for (auto& v : lat) uploads.insert(uploads.end(), v.begin(), v.end());
    for (auto& v : readLat) reads.insert(reads.end(), v.begin(), v.end());
    all = uploads;
    all.insert(all.end(), reads.begin(), reads.end());
    double ops = static_cast<double>(all.size()) / elapsed;
    double p50 = percentile(all, 0.50), p99 = percentile(all, 0.99);
    std::printf(
        "uploads+reads: %.0f per second (%zu in %.1f s), p50 %.2f ms, p99 %.2f ms, "
        "failures %ld\n",
        ops, all.size(), elapsed, p50, p99, failures.load());

    std::printf(
        "  uploads p50 %.2f ms p99 %.2f ms; reads p50 %.2f ms p99 %.2f ms; "
        "answers slower than 1 s: %ld\n",
        percentile(uploads, 0.5), percentile(uploads, 0.99), percentile(reads, 0.5),
        percentile(reads, 0.99), stalls.load());

    // Phase 2: sign-ins with user name and password (Argon2id verification each).
    std::atomic<long> signIns{0};
    // The counter is shared with phase 1, whose failures would otherwise be printed again here.
    failures = 0;
    std::vector<std::vector<double>> slat(clients);
    start = Clock::now();
    run([&](int i, Clock::time_point end) {
        Connection c(port);
        std::string body =
            json{{"username", "bench-" + std::to_string(i)}, {"password", "Bench!pass1"}}.dump();
        while (Clock::now() < end) {
            auto t0 = Clock::now();
            if (c.Post("/v1/auth/password", body) == 200)
                ++signIns;
            else
                ++failures;
            // Failed attempts are timed as well, so the percentiles cover every attempt while the
            // rate counts only successes.
            slat[i].push_back(msSince(t0));
        }
    });
    elapsed = msSince(start) / 1000.0;
    std::vector<double> sall;
    for (auto& v : slat) sall.insert(sall.end(), v.begin(), v.end());
    double sp50 = percentile(sall, 0.5), sp99 = percentile(sall, 0.99);
    std::printf(
        "sign-ins: %.1f per second (%ld in %.1f s), p50 %.1f ms, p99 %.1f ms, failures %ld\n",
        static_cast<double>(signIns.load()) / elapsed, signIns.load(), elapsed, sp50, sp99,
        failures.load());

    // The Argon2id hash alone, one at a time.
    std::vector<double> hashes;
    for (int i = 0; i < 10; ++i) {
        auto t0 = Clock::now();
        auto h = services::HashPassword("Bench!pass1");
        hashes.push_back(msSince(t0));
        auto t1 = Clock::now();
        // Runs after the sample is taken, so the median covers hashing alone.
        bool ok = services::VerifyPassword(h, "Bench!pass1");
        if (!ok) std::printf("verification failed\n");
        (void)t1;
    }
    std::printf("Argon2id hash alone (opslimit interactive, 64 MiB): median %.1f ms\n",
                percentile(hashes, 0.5));
    // Judged on phase 1 alone, uploads and reads together; the outcome is printed and does not
    // change the exit code.
    bool met = ops >= 5000 && p99 < 20;
    std::printf("target (>= 5000 uploads+reads per second at p99 < 20 ms): %s\n",
                met ? "met" : "NOT met");
    return 0;
}
