#pragma once
/// The online service core: accounts, access tokens, statistics, leaderboards, lobbies
/// and the economy configuration, answering JSON requests by route. The game's embedded
/// services call it in-process; kestrel-services serves it over HTTP. Every request
/// carries what it acts for (access token, session ticket, host key), so the core keeps
/// nothing between requests but the database.
///
/// Answers are {"ok":true,...} with status 200, or status 4xx/5xx with
/// {"error":{"kind":K,"code":N,"message":M}}; K is "auth", "request", "lobby" or
/// "economy", N a ServiceErrorCode. Malformed input never throws out of Handle.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/services/ServiceStore.h"

namespace kestrel::services {

struct ServiceReply {
    int status = 200;
    std::string body;
};

struct CoreOptions {
    /// A lobby not refreshed for this long is no longer active.
    int lobbyActiveSeconds = 30;
    /// Failed sign-ins in a row before each further one waits (1 s, doubling, at most
    /// maxLockSeconds).
    int freeFailures = 5;
    int maxLockSeconds = 300;
    /// Milliseconds since the epoch; tests move it.
    std::function<std::int64_t()> clock;
};

class ServiceCore {
  public:
    static constexpr size_t MaxBodyBytes = 16 * 1024;

    /// Opens the database at `databasePath` (":memory:" is not shared between threads).
    explicit ServiceCore(const std::string& databasePath, CoreOptions options = {});
    ~ServiceCore();

    /// Answers one request; safe to call from many threads at once.
    ServiceReply Handle(std::string_view route, std::string_view body);

    ServiceStore& store() { return *store_; }

  private:
    struct Request;
    std::int64_t now() const;
    std::unique_ptr<ServiceStore> store_;
    CoreOptions options_;
};

}  // namespace kestrel::services
