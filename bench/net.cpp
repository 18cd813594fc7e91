// A host with four clients on loopback and 2,000 networked bodies, half of them moving:
// the bytes each client receives per second, the host's network work per frame (receive
// and send) and each client's work per frame to receive and apply the states. Then the
// movers stop: a world at rest must cost no body bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/net/NetPeers.h"  // the peers of the network tests

using namespace kestrel;
using namespace kestrel::testing;

namespace {

struct World {
    std::unique_ptr<Peer> host;
    std::vector<std::unique_ptr<Peer>> clients;
    std::vector<Rigidbody2D*> movers;

    World(int bodies, int clientCount) {
        NetworkConfig cfg;
        cfg.port = 0;
        host = std::make_unique<Peer>(cfg);
        host->manager->LogLevel = NetworkLogLevel::Error;
        host->engine->MakeCurrent();
        host->net().StartHost();
        cfg.port = host->net().boundPort();
        for (int i = 0; i < clientCount; ++i) {
            auto& c = *clients.emplace_back(std::make_unique<Peer>(cfg));
            c.manager->LogLevel = NetworkLogLevel::Error;
            c.engine->MakeCurrent();
            c.net().StartClient();
        }
        Until([&] {
            for (auto& c : clients)
                if (!c->net().IsConnectedClient()) return false;
            return true;
        });
        // Rows two units apart; even rows move to the right together, odd rows rest.
        host->engine->MakeCurrent();
        auto* tmpl = NetworkTemplates::Of(host->scene()).Find(NetworkTemplates::IdOf("Crate"));
        const int perRow = 50;
        for (int i = 0; i < bodies; ++i) {
            const int row = i / perRow, col = i % perRow;
            auto& crate =
                host->scene().Instantiate(*tmpl, {100.f + col * 2.f, 10.f + row * 2.f, 0}, 0);
            crate.GetComponent<NetworkObject>()->Spawn();
            if (row % 2 == 0) movers.push_back(crate.GetComponent<Rigidbody2D>());
        }
        const std::size_t want = host->net().SpawnedObjects().size();
        Until([&] {
            for (auto& c : clients)
                if (c->net().SpawnedObjects().size() != want) return false;
            return true;
        });
        Frames(30);
    }
    void Frame() {
        host->Frame();
        for (auto& c : clients) c->Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    template <class F>
    void Until(F done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < end) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void SetMoving(bool on) {
        host->engine->MakeCurrent();
        for (auto* rb : movers) rb->velocity = on ? Vector2{0.5f, 0.f} : Vector2{};
    }
};

void BM_HostWithFourClients(benchmark::State& state) {
    const int bodies = static_cast<int>(state.range(0));
    World w(bodies, 4);
    w.SetMoving(true);
    w.Frames(10);

    std::uint64_t received0 = 0;
    for (auto& c : w.clients) received0 += c->net().stats().bytesReceived;
    const double hostPoll0 = w.host->net().stats().pollMs;
    const double hostFlush0 = w.host->net().stats().flushMs;
    double clientPoll0 = 0;
    for (auto& c : w.clients) clientPoll0 += c->net().stats().pollMs;
    int frames = 0;
    for (auto _ : state) {
        w.Frame();
        ++frames;
    }
    std::uint64_t received = 0;
    double clientPoll = 0;
    for (auto& c : w.clients) {
        received += c->net().stats().bytesReceived;
        clientPoll += c->net().stats().pollMs;
    }
    const double gameSeconds = frames / 60.0;
    const double hostWork =
        (w.host->net().stats().pollMs - hostPoll0 + w.host->net().stats().flushMs - hostFlush0) /
        frames;
    state.counters["bytes_per_s_per_client"] =
        static_cast<double>(received - received0) / w.clients.size() / gameSeconds;
    state.counters["host_net_ms_per_frame"] = hostWork;
    state.counters["client_apply_ms_per_frame"] =
        (clientPoll - clientPoll0) / static_cast<double>(w.clients.size()) / frames;
    state.counters["moving_bodies"] = static_cast<double>(w.movers.size());

    // At rest: after the final states, nothing more for bodies.
    w.SetMoving(false);
    w.Frames(30);
    const auto rest0 = w.host->net().stats().bodyBytesSent;
    w.Frames(120);
    state.counters["body_bytes_at_rest"] =
        static_cast<double>(w.host->net().stats().bodyBytesSent - rest0);
}
BENCHMARK(BM_HostWithFourClients)->Arg(2000)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
