#pragma once
/// How the game's service clients reach the service core: in this process or over HTTP.
/// Requests run on the transport's own threads, never on the main thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kestrel::services {

class ServiceCore;

/// status 0: no answer (cannot connect, timed out); `body` then says why.
struct TransportReply {
    int status = 0;
    std::string body;
};

class ServiceTransport {
  public:
    virtual ~ServiceTransport() = default;
    /// Sends one request; `done` runs later on a transport thread.
    virtual void Send(std::string route, std::string body,
                      std::function<void(TransportReply)> done) = 0;
};

/// A fixed set of threads taking jobs in order; each thread has a state made by `makeState`.
class WorkerPool {
  public:
    using Job = std::function<void(void* state)>;
    WorkerPool(int threads, std::function<std::shared_ptr<void>()> makeState);
    ~WorkerPool();
    void Post(Job job);

  private:
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

/// The core in this process.
class EmbeddedTransport : public ServiceTransport {
  public:
    explicit EmbeddedTransport(std::shared_ptr<ServiceCore> core, int threads = 2);
    void Send(std::string route, std::string body,
              std::function<void(TransportReply)> done) override;

  private:
    std::shared_ptr<ServiceCore> core_;
    WorkerPool pool_;
};

/// A kestrel-services server at `baseUrl` ("http://host:port" or "https://...").
class HttpTransport : public ServiceTransport {
  public:
    HttpTransport(std::string baseUrl, int timeoutMs, int threads = 4);
    void Send(std::string route, std::string body,
              std::function<void(TransportReply)> done) override;

  private:
    std::string baseUrl_;
    int timeoutMs_;
    WorkerPool pool_;
};

}  // namespace kestrel::services
