// The service core and the kestrel-services program facing bad input, unreachable
// servers and a hard kill in the middle of writes.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/services/OnlineServiceSetup.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/ServiceCore.h"
#include "platform/services/ServiceErrors.h"
#include "platform/services/ServiceStore.h"
#include "support/Harness.h"
#include "support/services/RawHttp.h"
#include "support/services/RunTask.h"
#include "support/services/ServerProcess.h"

using namespace kestrel;
using namespace kestrel::testing;
using json = nlohmann::json;

namespace {

// Sends the same table of bad requests to the service core by direct calls and to the server
// process over HTTP, expecting an error status with a JSON error body each time and a working
// service afterwards. Further tests turn the client against servers that refuse or ignore it, and
// kill the server under load to compare its database with what it had acknowledged. The
// bad-request tests first register an account, because some table rows need a live session ticket
// to get past the session check and fail on their data instead.
struct BadCase {
    // Names the row in failure output through SCOPED_TRACE.
    const char* what;
    std::string route;
    std::string body;
    int status;
};

// The ticket is spliced into the statistics rows so that their 400 comes from the statistics and
// not from a 401. The value 4294967296 is 2^32, one more than an unsigned 32-bit number can hold,
// and the oversized row carries 20000 bytes of padding.
std::vector<BadCase> BadCases(const std::string& ticket) {
    return {
        {"oversized", "/v1/auth/anonymous", "{\"pad\":\"" + std::string(20000, 'a') + "\"}", 413},
        {"malformed JSON", "/v1/auth/token", "{\"accessToken\": ", 400},
        {"not an object", "/v1/lobby/query", "[1,2,3]", 400},
        {"token as a number", "/v1/auth/token", R"({"accessToken": 5})", 400},
        {"count as text", "/v1/lobby/query", R"({"count": "ten"})", 400},
        {"count out of range", "/v1/lobby/query", R"({"count": 100000000000})", 400},
        {"missing field", "/v1/auth/password", R"({"username": "x"})", 400},
        {"overlong field", "/v1/auth/password",
         "{\"username\":\"" + std::string(300, 'u') + "\",\"password\":\"p\"}", 400},
        {"statistics not a list", "/v1/backend/statistics",
         "{\"sessionTicket\":\"" + ticket + "\",\"statistics\":\"many\"}", 400},
        {"statistic beyond 32 bits", "/v1/backend/statistics",
         "{\"sessionTicket\":\"" + ticket +
             "\",\"statistics\":[{\"name\":\"BlocksPlaced\",\"value\":4294967296}]}",
         400},
        {"flag as text", "/v1/backend/register",
         R"({"email":"a@b.cd","password":"secret1","requireBoth":"yes"})", 400},
        {"unknown route", "/v1/nothing-here", "{}", 404},
        {"route outside the service", "/../../etc/passwd", "{}", 404},
        {"bad session ticket", "/v1/backend/leaderboard",
         R"({"sessionTicket":"nope","statisticName":"x"})", 401},
    };
}

// Parsing runs with exceptions off, so text that is not JSON gives a discarded value, which is no
// object and yields -1. A body such as {"error":{"code":7}} yields 7, so callers test for 0 or
// more to know that a code was present.
int ErrorCodeOf(const std::string& body) {
    auto j = json::parse(body, nullptr, false);
    if (!j.is_object() || !j.contains("error")) return -1;
    return j["error"].value("code", -1);
}

}  // namespace

TEST(ServiceCoreInput, BadRequestsGetErrorsAndTheCoreGoesOn) {
    TempDir dir;
    // Declared after dir, so the core is destroyed before the directory that holds its database.
    services::ServiceCore core(dir.path() + "/s.db");
    auto reg =
        core.Handle("/v1/backend/register", R"({"email":"in@example.org","password":"secret1"})");
    ASSERT_EQ(reg.status, 200);
    std::string ticket = json::parse(reg.body)["sessionTicket"];
    for (auto& c : BadCases(ticket)) {
        SCOPED_TRACE(c.what);
        auto r = core.Handle(c.route, c.body);
        EXPECT_EQ(r.status, c.status);
        EXPECT_GE(ErrorCodeOf(r.body), 0) << r.body;
    }
    // One good request after the whole table shows that no bad one left the core unusable.
    EXPECT_EQ(core.Handle("/v1/hello", "{}").status, 200);
}

TEST(ServiceServerInput, BadRequestsGetErrorsAndTheServerKeepsServing) {
    TempDir dir;
    ServerProcess server(KESTREL_SERVICES_BIN, dir.path() + "/s.db");
    auto reg = RawPost(server.port(), "/v1/backend/register",
                       R"({"email":"in@example.org","password":"secret1"})");
    ASSERT_EQ(reg.status, 200);
    std::string ticket = json::parse(reg.body)["sessionTicket"];
    for (auto& c : BadCases(ticket)) {
        SCOPED_TRACE(c.what);
        auto r = RawPost(server.port(), c.route, c.body);
        EXPECT_EQ(r.status, c.status);
        EXPECT_GE(ErrorCodeOf(r.body), 0) << r.body;
    }
    // What only a broken client sends: not HTTP at all, a GET, a lying length.
    EXPECT_NE(RawExchange(server.port(), std::string("\x16\x03\x01garbage\r\n\r\n", 15)).status,
              200);
    EXPECT_EQ(
        RawExchange(server.port(), "GET /v1/hello HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            .status,
        405);
    // Announces 9999999999 body bytes but sends two, so a server that trusted the length would
    // wait for the rest or try to make room for it.
    auto lying = RawExchange(server.port(),
                             "POST /v1/hello HTTP/1.1\r\nHost: x\r\nContent-Length: 9999999999\r\n"
                             "Connection: close\r\n\r\n{}",
                             1000);
    // Any outcome but success will do here; what matters is that the next request is still
    // answered.
    EXPECT_NE(lying.status, 200);
    EXPECT_EQ(RawPost(server.port(), "/v1/hello", "{}").status, 200);
}

TEST(ServiceClientTransport, AnUnreachableServerFailsAsARequestFailureWithoutHoldingFrames) {
    Game game;
    // A port nobody listens on.
    int closedPort;
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and bind lets the system pick a free one; getsockname then
        // reads back which. Closing the socket leaves that port without a listener.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        closedPort = ntohs(a.sin_port);
        close(fd);
    }
    InstallRemoteOnlineServices("http://127.0.0.1:" + std::to_string(closedPort), 500);
    auto e = RunTask(game, OnlineServices::Current().InitializeAsync());
    EXPECT_TRUE(Holds<RequestFailedException>(e));
    // A refused connection must not look like rejected credentials.
    EXPECT_FALSE(Holds<AuthenticationException>(e));
    EXPECT_FALSE(OnlineServices::Current().IsInitialized());

    // A server that takes the connection and never answers: the request times out.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // Nothing calls accept, yet the kernel completes connections for a listening socket, so the
    // client connects and then waits for an answer that does not come.
    listen(fd, 4);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    InstallRemoteOnlineServices("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)), 300);
    bool done = false;
    std::exception_ptr err;
    // The closure is a temporary that is gone after this statement, while the coroutine resumes
    // later. Captures would dangle, so the flag and the exception slot are passed as reference
    // parameters to locals that outlive the loop.
    auto waiter = [](bool& d, std::exception_ptr& out) -> Task<bool> {
        try {
            co_await OnlineServices::Current().InitializeAsync();
        } catch (...) {
            out = std::current_exception();
        }
        // Set on both paths, so the loop below ends whether the call threw or not.
        d = true;
        co_return true;
    }(done, err);
    int frames = 0;
    auto start = std::chrono::steady_clock::now();
    // The ten-second limit turns a request that hangs into a failed check instead of a stuck test.
    while (!done && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        // Times the step alone, without the sleep below; a step that waited on the network would
        // go over the limit.
        auto before = std::chrono::steady_clock::now();
        game.Step();
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(50));
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The listener stays open until the wait is over, since closing it earlier could reset the
    // connection and end the request for another reason than the timeout.
    close(fd);
    EXPECT_TRUE(done);
    EXPECT_GT(frames, 20);  // the frame loop ran on while the request waited
    EXPECT_TRUE(Holds<RequestFailedException>(err));
    // The installed services are process-wide, so they are removed before another test runs.
    UninstallOnlineServices();
}

// Writers upload statistics and register accounts as fast as they can; the server is
// killed with SIGKILL in the middle. Every write it acknowledged must be in the database.
TEST(ServiceServerDurability, NothingAcknowledgedIsLostToAKill9) {
    TempDir dir;
    std::string db = dir.path() + "/durable.db";
    auto server = std::make_unique<ServerProcess>(KESTREL_SERVICES_BIN, db);
    int port = server->port();

    constexpr int kWriters = 6;
    struct Writer {
        std::string email, id, ticket;
        // Holds the last value answered with 200; -1 means none yet.
        std::atomic<int> lastAcked{-1};
        std::vector<std::string> registered;  // e-mails acknowledged
    };
    // The atomic member makes Writer neither copyable nor movable, so the vector is built at full
    // size and never grows.
    std::vector<Writer> writers(kWriters);
    for (int i = 0; i < kWriters; ++i) {
        writers[i].email = "writer" + std::to_string(i) + "@example.org";
        auto r = RawPost(port, "/v1/backend/register",
                         json{{"email", writers[i].email}, {"password", "secret1"}}.dump());
        ASSERT_EQ(r.status, 200);
        auto j = json::parse(r.body);
        writers[i].id = j["playerId"];
        writers[i].ticket = j["sessionTicket"];
    }
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kWriters; ++i) {
        // The index is captured by value because the loop changes it while the threads run; the
        // rest is shared by reference and outlives the join.
        threads.emplace_back([&, i] {
            auto& w = writers[i];
            // Each value is one higher than the last, so the stored number tells how far this
            // writer got.
            for (int v = 1; !stop; ++v) {
                json body = {{"sessionTicket", w.ticket},
                             {"statistics", {{{"name", "BlocksPlaced"}, {"value", v}}}}};
                auto r = RawPost(port, "/v1/backend/statistics", body.dump());
                if (r.status != 200) break;  // the server is gone
                // Recorded only after the 200, so it never claims a write the server had not
                // confirmed.
                w.lastAcked = v;
                if (i == 0 && v % 10 == 0) {
                    // Some new rows as well as overwrites.
                    std::string email = "late" + std::to_string(v) + "@example.org";
                    auto reg = RawPost(port, "/v1/backend/register",
                                       json{{"email", email}, {"password", "secret1"}}.dump());
                    if (reg.status != 200) break;
                    w.registered.push_back(email);
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // The kill comes before stop is set, so the writers are still sending when the server dies.
    server->Kill();
    stop = true;
    // After the join no thread touches the writers, so the plain registered lists can be read
    // without a lock.
    for (auto& t : threads) t.join();

    // Opens the dead server's database file directly, so the checks see what reached the file and
    // not what a running server remembers.
    services::ServiceStore store(db);
    struct stat st {};
    ASSERT_EQ(stat(db.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // hashes are for the owner's eyes only
    int acked = 0;
    for (auto& w : writers) {
        ASSERT_GT(w.lastAcked.load(), 0) << "the writers got nothing done before the kill";
        auto v = store.Statistic(w.id, "BlocksPlaced");
        ASSERT_TRUE(v.has_value());
        // The newest acknowledged value or one sent after it, never an older one.
        EXPECT_GE(*v, w.lastAcked.load());
        // A writer has one upload in flight at a time, so at most one value can be stored without
        // its answer having arrived. With 41 acknowledged, 42 may have been written before the
        // kill, but 43 was not yet sent.
        EXPECT_LE(*v, w.lastAcked.load() + 1);
        acked += w.lastAcked.load();
        for (auto& e : w.registered) EXPECT_TRUE(store.AccountByEmail(e).has_value()) << e;
    }
    // Values rise by one from 1, so the sum equals the number of acknowledged uploads; more than
    // 60 are required, so that the kill lands on a server under real load.
    EXPECT_GT(acked, kWriters * 10);
}
