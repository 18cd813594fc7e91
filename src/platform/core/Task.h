#pragma once
/// Asynchronous work that the game awaits: `Task<T>` is an eagerly started coroutine.
/// Every continuation runs on the main thread: leaf operations (`TaskSource`, `Delay`)
/// complete through the engine's main-thread queue. Errors travel as exceptions; a task
/// nobody awaits logs its exception instead of losing it.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace kestrel {

namespace detail {
void LogUnobservedTaskException(std::exception_ptr e);
/// Queues `fn` to run on the main thread in the next frame (thread-safe).
void PostToMainThread(std::function<void()> fn);
/// Resumes `h` after `ms` milliseconds of real time.
void ResumeAfterRealtime(std::coroutine_handle<> h, int ms);
/// Lists a wait on a value that is not set yet with the current engine. When the engine
/// ends first, `cancel` is called on the main thread: it fails the wait with
/// TaskCancelled and resumes the waiter, so that its coroutines unwind and free
/// themselves. It returns false when the value had been set already.
void ParkUntilSet(std::weak_ptr<void> state, std::function<bool()> cancel);
}  // namespace detail

/// What a wait fails with when the engine ends before the value it waits for is set.
struct TaskCancelled : std::exception {
    const char* what() const noexcept override { return "The game ended before the answer came"; }
};

template <class T>
class Task;

namespace detail {
struct TaskPromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;
    bool detached = false;  // the Task object is gone; free the frame at the end

    std::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() { error = std::current_exception(); }

    template <class P>
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto& p = h.promise();
            if (p.continuation) return p.continuation;
            if (p.detached) {
                if (p.error) LogUnobservedTaskException(p.error);
                h.destroy();
            }
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
};
}  // namespace detail

template <class T>
class [[nodiscard]] Task {
  public:
    struct promise_type : detail::TaskPromiseBase {
        std::optional<T> value;
        Task get_return_object() {
            return Task{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        detail::TaskPromiseBase::FinalAwaiter<promise_type> final_suspend() noexcept { return {}; }
        template <class U>
        void return_value(U&& v) {
            value.emplace(std::forward<U>(v));
        }
    };

    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&&) = delete;
    ~Task() { drop(); }

    bool done() const { return !h_ || h_.done(); }

    bool await_ready() const { return h_.done(); }
    void await_suspend(std::coroutine_handle<> c) { h_.promise().continuation = c; }
    T await_resume() {
        auto& p = h_.promise();
        if (p.error) std::rethrow_exception(p.error);
        return std::move(*p.value);
    }

  private:
    explicit Task(std::coroutine_handle<promise_type> h) : h_(h) {}
    void drop() {
        if (!h_) return;
        if (h_.done()) {
            h_.destroy();
        } else {
            h_.promise().detached = true;
        }
        h_ = {};
    }
    std::coroutine_handle<promise_type> h_;
};

template <>
class [[nodiscard]] Task<void> {
  public:
    struct promise_type : detail::TaskPromiseBase {
        Task get_return_object() {
            return Task{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        detail::TaskPromiseBase::FinalAwaiter<promise_type> final_suspend() noexcept { return {}; }
        void return_void() {}
    };

    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&&) = delete;
    ~Task() { drop(); }

    bool done() const { return !h_ || h_.done(); }

    bool await_ready() const { return h_.done(); }
    void await_suspend(std::coroutine_handle<> c) { h_.promise().continuation = c; }
    void await_resume() {
        // Taken out: an error handed to the awaiter is not logged again as unobserved.
        if (auto e = std::exchange(h_.promise().error, nullptr)) std::rethrow_exception(e);
    }

  private:
    explicit Task(std::coroutine_handle<promise_type> h) : h_(h) {}
    void drop() {
        if (!h_) return;
        if (h_.done()) {
            if (h_.promise().error) detail::LogUnobservedTaskException(h_.promise().error);
            h_.destroy();
        } else {
            h_.promise().detached = true;
        }
        h_ = {};
    }
    std::coroutine_handle<promise_type> h_;
};

/// Starts a task and lets it run on by itself (its errors are logged).
template <class T>
void Detach(Task<T> t) {
    (void)t;
}

/// A value that will be set later, possibly from another thread; awaiting it resumes
/// on the main thread. Set exactly once, with a value or an exception.
template <class T>
class TaskSource {
    struct State {
        std::mutex m;
        bool ready = false;
        std::optional<T> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
    };

  public:
    TaskSource() : s_(std::make_shared<State>()) {}

    void SetResult(T v) {
        complete([&](State& s) { s.value.emplace(std::move(v)); });
    }
    void SetException(std::exception_ptr e) {
        complete([&](State& s) { s.error = e; });
    }

    struct Awaiter {
        std::shared_ptr<State> s;
        bool await_ready() {
            std::lock_guard l(s->m);
            return s->ready;
        }
        bool await_suspend(std::coroutine_handle<> h) {
            {
                std::lock_guard l(s->m);
                if (s->ready) return false;
                s->waiter = h;
            }
            std::weak_ptr<State> weak = s;
            detail::ParkUntilSet(weak, [weak] {
                auto st = weak.lock();
                if (!st) return false;
                std::coroutine_handle<> w;
                {
                    std::lock_guard l(st->m);
                    if (st->ready) return false;
                    st->error = std::make_exception_ptr(TaskCancelled());
                    st->ready = true;
                    w = std::exchange(st->waiter, {});
                }
                if (w) w.resume();
                return true;
            });
            return true;
        }
        T await_resume() {
            if (s->error) std::rethrow_exception(s->error);
            return std::move(*s->value);
        }
    };
    Awaiter operator co_await() const { return Awaiter{s_}; }

  private:
    template <class F>
    void complete(F&& f) {
        std::coroutine_handle<> w;
        {
            std::lock_guard l(s_->m);
            if (s_->ready) return;
            f(*s_);
            s_->ready = true;
            w = s_->waiter;
        }
        if (w) detail::PostToMainThread([w] { w.resume(); });
    }
    std::shared_ptr<State> s_;
};

/// Awaitable pause of `ms` milliseconds of real time.
struct Delay {
    int ms;
    bool await_ready() const { return ms <= 0; }
    void await_suspend(std::coroutine_handle<> h) const { detail::ResumeAfterRealtime(h, ms); }
    void await_resume() const {}
};

}  // namespace kestrel
