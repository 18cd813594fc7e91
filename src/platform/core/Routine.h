#pragma once
/// Timed routines: C++20 coroutines owned by a component.
///
///     Routine Banner() {
///         co_await WaitForSeconds{6};          // game time: stands still at time scale 0
///         co_await WaitForSecondsRealtime{1};  // real time
///         co_await NextFrame{};                // after the next frame's Update
///         co_await NextFixedStep{};            // after the next physics step
///     }
///     StartCoroutine(Banner());
///
/// A routine runs at once up to its first wait. Due routines resume in the frame's
/// routine phase (after Update). A routine dies, mid-wait, with its component.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace kestrel {

struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct NextFrame {};
struct NextFixedStep {};

using RoutineHandle = std::uint64_t;

class Routine {
  public:
    enum class WaitKind { None, GameTime, RealTime, Frame, FixedStep };

    struct promise_type {
        WaitKind kind = WaitKind::None;
        double until = 0;  // game or real time at which the wait ends

        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(NextFrame) {
            kind = WaitKind::Frame;
            return {};
        }
        std::suspend_always await_transform(NextFixedStep) {
            kind = WaitKind::FixedStep;
            return {};
        }
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    std::coroutine_handle<promise_type> release() { return std::exchange(h_, {}); }

  private:
    std::coroutine_handle<promise_type> h_;
};

}  // namespace kestrel
