// kestrel-services: the online service core shared over HTTP/JSON by several games.
//
//   kestrel-services --db FILE [--port N] [--listen ADDR] [--tls-cert FILE --tls-key FILE]
//                    [--threads N] [--lobby-active-seconds S]
//
// Every request is a POST of a JSON object to a /v1/... route; see ServiceCore.h.
// Binds to 127.0.0.1 unless --listen says otherwise. Port 0 picks a free port; the
// line "kestrel-services listening on ADDR:PORT" on standard output tells which.
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/Log.h"
#include "platform/services/ServiceCore.h"

namespace {

const char* const kUsage =
    "usage: kestrel-services --db FILE [--port N] [--listen ADDR]\n"
    "                        [--tls-cert FILE --tls-key FILE] [--threads N]\n"
    "                        [--lobby-active-seconds S]\n";

// The values in force when an option is not given. An empty db means it is missing, which parse
// rejects, and an empty cert selects plain HTTP in main.
struct Options {
    std::string db;
    int port = 8470;
    std::string listen = "127.0.0.1";
    std::string cert, key;
    int threads = 32;
    int lobbySeconds = 30;
};

// Accepts a decimal number only if it uses up the whole text and lies within lo to hi; out keeps
// its value otherwise. "80x" stops at the x and fails, an empty text fails, and a number too large
// for long is clamped by strtol and then fails the range test.
bool parseInt(const char* s, int lo, int hi, int& out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

// Returns false both for a mistake and for a help request; an empty error marks the help request,
// which main turns into exit code 0 instead of 2.
bool parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps i past the value, so it must run at most once per option. The test below calls it
        // only after a known option name has matched, and a name at the end of the line yields
        // nullptr.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) return nullptr;
            return argv[++i];
        };
        // Stays null for an unknown option, which reaches the last branch without using it.
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            error.clear();
            return false;
        } else if ((a == "--db" || a == "--listen" || a == "--tls-cert" || a == "--tls-key" ||
                    a == "--port" || a == "--threads" || a == "--lobby-active-seconds") &&
                   !(v = value())) {
            error = a + " needs a value";
            return false;
        }
        if (a == "--db") {
            o.db = v;
        } else if (a == "--listen") {
            o.listen = v;
        } else if (a == "--tls-cert") {
            o.cert = v;
        } else if (a == "--tls-key") {
            o.key = v;
        } else if (a == "--port") {
            if (!parseInt(v, 0, 65535, o.port)) return error = "--port needs 0 to 65535", false;
        } else if (a == "--threads") {
            if (!parseInt(v, 1, 1024, o.threads)) return error = "--threads needs 1 to 1024", false;
        } else if (a == "--lobby-active-seconds") {
            if (!parseInt(v, 1, 86400, o.lobbySeconds))
                return error = "--lobby-active-seconds needs 1 to 86400", false;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    if (o.db.empty()) return error = "--db FILE is required", false;
    // The two tests differ exactly when one of the pair was given without the other.
    if (o.cert.empty() != o.key.empty())
        return error = "--tls-cert and --tls-key go together", false;
    return true;
}

// Builds the JSON by hand: a quote or backslash in the message becomes a space instead of being
// escaped, so it cannot end the string early. Other characters pass unchanged, which suits the
// fixed texts used here.
std::string errorJson(int code, const std::string& message) {
    std::string m;
    for (char c : message) m += (c == '"' || c == '\\') ? ' ' : c;
    return "{\"error\":{\"kind\":\"request\",\"code\":" + std::to_string(code) + ",\"message\":\"" +
           m + "\"}}";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kestrel;
    Options o;
    std::string error;
    if (!parse(argc, argv, o, error)) {
        if (!error.empty()) std::cerr << "kestrel-services: " << error << "\n";
        std::cerr << kUsage;
        return error.empty() ? 0 : 2;
    }

    // Stop cleanly on SIGINT/SIGTERM: a thread waits for them, so no handler runs
    // inside the server's own code.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before any thread is started: new threads inherit the mask, so none of them takes
    // the signal with its default action, and sigwait needs the signals blocked.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    services::CoreOptions coreOptions;
    coreOptions.lobbyActiveSeconds = o.lobbySeconds;
    std::unique_ptr<services::ServiceCore> core;
    try {
        core = std::make_unique<services::ServiceCore>(o.db, coreOptions);
    } catch (const std::exception& e) {
        std::cerr << "kestrel-services: " << e.what() << "\n";
        return 1;
    }

    // Declared after core so that it is destroyed first; its request handler holds a reference to
    // core.
    std::unique_ptr<httplib::Server> server;
    if (!o.cert.empty()) {
        auto tls = std::make_unique<httplib::SSLServer>(o.cert.c_str(), o.key.c_str());
        if (!tls->is_valid()) {
            std::cerr << "kestrel-services: cannot use the TLS certificate or key\n";
            return 1;
        }
        server = std::move(tls);
    } else {
        server = std::make_unique<httplib::Server>();
    }
    int threads = o.threads;
    // The server calls this factory when it starts listening and takes ownership of the pool.
    server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server->set_payload_max_length(services::ServiceCore::MaxBodyBytes);
    server->set_keep_alive_max_count(10000);
    server->set_tcp_nodelay(true);
    // The library keeps one pool thread on a connection while it is open, so a stalled peer would
    // hold that thread; ten seconds limit the wait in each direction.
    server->set_read_timeout(10, 0);
    server->set_write_timeout(10, 0);

    // Takes every POST path and leaves the routing to the core. Requests run on the pool's
    // threads, so Handle can be entered by several of them at once.
    server->Post(R"(/.*)", [&core](const httplib::Request& req, httplib::Response& res) {
        auto reply = core->Handle(req.path, req.body);
        res.status = reply.status;
        res.set_content(reply.body, "application/json");
    });
    server->Get(R"(/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.status = 405;
        res.set_content(errorJson(3, "Send requests as POST with a JSON body"), "application/json");
    });
    // Answers that the server makes itself (too large, unreadable) get a JSON body too.
    server->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // The library also calls this for error statuses set by the handlers above, such as the
        // 405; their bodies are already filled and must stay.
        if (!res.body.empty()) return;
        const char* what =
            res.status == 413 ? "The request is too large" : "The request could not be read";
        res.set_content(errorJson(3, what), "application/json");
    });

    int port = o.port;
    // Binding is separate from listening so that the real port is known before the first request
    // is served. Both ways of failing end as port 0, which the check below reports with the port
    // that was asked for.
    if (port == 0) {
        port = server->bind_to_any_port(o.listen);
        if (port < 0) port = 0;
    } else if (!server->bind_to_port(o.listen, port)) {
        port = 0;
    }
    if (port <= 0) {
        std::cerr << "kestrel-services: cannot listen on " << o.listen << ":" << o.port << "\n";
        return 1;
    }

    // Captures local variables by reference, so it has to be joined before main returns.
    std::thread stopper([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        server->stop();
    });
    // The endl flushes the line at once, so a program reading it through a pipe learns the port
    // without delay.
    std::cout << "kestrel-services listening on " << o.listen << ":" << port << std::endl;
    Log::Infof("Services: serving {} on {}:{}", o.db, o.listen, port);
    // Blocks until the stopper calls stop or the server ends by itself.
    server->listen_after_bind();
    // Wake the stopper when the server ended by itself.
    pthread_kill(stopper.native_handle(), SIGTERM);
    // Destroying a thread that was not joined would terminate the program.
    stopper.join();
    return 0;
}
