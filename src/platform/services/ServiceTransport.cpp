/*
 * Carries service requests off the caller's thread: Send queues a job, a pool thread runs it, and
 * `done` gets the reply on that same thread. The embedded transport calls the core directly, while
 * the HTTP one posts JSON through its thread's client. With several threads, replies can arrive
 * out of sending order.
 */
#include "platform/services/ServiceTransport.h"

#include <httplib.h>

#include "platform/services/ServiceCore.h"

namespace kestrel::services {

WorkerPool::WorkerPool(int threads, std::function<std::shared_ptr<void>()> makeState) {
    for (int i = 0; i < threads; ++i) {
        threads_.emplace_back([this, makeState] {
            std::shared_ptr<void> state = makeState ? makeState() : nullptr;
            for (;;) {
                Job job;
                {
                    std::unique_lock l(m_);
                    cv_.wait(l, [&] { return stopping_ || !jobs_.empty(); });
                    // Tested before the queue is looked at, so a job still waiting never gets its
                    // `done` call.
                    if (stopping_) return;  // unsent requests go with the pool
                    job = std::move(jobs_.front());
                    jobs_.pop_front();
                }
                // Runs outside the lock, so a slow job holds up neither Post nor the other
                // workers.
                job(state.get());
            }
        });
    }
}

// Waits for jobs already running, so it must not run on a worker: a thread cannot join itself.
WorkerPool::~WorkerPool() {
    {
        std::lock_guard l(m_);
        stopping_ = true;
    }
    cv_.notify_all();
    for (auto& t : threads_) t.join();
}

void WorkerPool::Post(Job job) {
    {
        std::lock_guard l(m_);
        jobs_.push_back(std::move(job));
    }
    cv_.notify_one();
}

EmbeddedTransport::EmbeddedTransport(std::shared_ptr<ServiceCore> core, int threads)
    : core_(std::move(core)), pool_(threads, nullptr) {}

void EmbeddedTransport::Send(std::string route, std::string body,
                             std::function<void(TransportReply)> done) {
    pool_.Post([core = core_, route = std::move(route), body = std::move(body),
                done = std::move(done)](void*) {
        ServiceReply r = core->Handle(route, body);
        done({r.status, std::move(r.body)});
    });
}

HttpTransport::HttpTransport(std::string baseUrl, int timeoutMs, int threads)
    : baseUrl_(std::move(baseUrl)),
      timeoutMs_(timeoutMs),
      pool_(threads, [url = baseUrl_, timeoutMs]() -> std::shared_ptr<void> {
          auto c = std::make_shared<httplib::Client>(url);
          auto t = std::chrono::milliseconds(timeoutMs);
          c->set_connection_timeout(t);
          c->set_read_timeout(t);
          c->set_write_timeout(t);
          c->set_keep_alive(true);
          c->set_tcp_nodelay(true);
          return c;
      }) {}

void HttpTransport::Send(std::string route, std::string body,
                         std::function<void(TransportReply)> done) {
    pool_.Post([route = std::move(route), body = std::move(body),
                done = std::move(done)](void* state) {
        auto* client = static_cast<httplib::Client*>(state);
        if (!client->is_valid()) {
            done({0, "The online services address is not valid"});
            return;
        }
        auto res = client->Post(route.c_str(), body, "application/json");
        // Only a missing response becomes status 0; an HTTP error such as 404 is an answer and
        // keeps its status.
        if (!res) {
            done({0, "Cannot reach the online services (" + httplib::to_string(res.error()) + ")"});
            return;
        }
        done({res->status, std::move(res->body)});
    });
}

}  // namespace kestrel::services
