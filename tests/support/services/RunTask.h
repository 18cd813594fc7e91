#pragma once
/// Runs a task to its end by stepping a headless game's frames (continuations come
/// through the main-thread queue), for tests of the online services.
#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>

#include "platform/core/Task.h"
#include "support/Harness.h"

namespace kestrel::testing {

/// Steps frames until `ready()` holds (at most `maxFrames`, about 30 s of real time),
/// pausing a millisecond between frames. False when it never held.
template <class F>
bool StepUntil(Game& g, F ready, int maxFrames = 30000, float frameSeconds = Game::frameTime) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0; i < maxFrames && !ready(); ++i) {
        g.Step(1, frameSeconds);
        if (ready()) break;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ready();
}

/// Steps frames until `task` ends, at most `maxFrames` frames, pausing a millisecond of
/// real time between frames so replies from other threads can arrive (at most about 30 s).
/// Returns the exception it failed with (nullptr on success); the value goes to `out`.
template <class T>
std::exception_ptr RunTask(Game& g, Task<T> task, std::optional<T>* out = nullptr,
                           int maxFrames = 30000, float frameSeconds = Game::frameTime) {
    std::exception_ptr err;
    bool done = false;
    auto body = [](Task<T> t, std::exception_ptr& e, bool& d, std::optional<T>* o) -> Task<bool> {
        try {
            auto v = co_await t;
            if (o) *o = std::move(v);
        } catch (...) {
            e = std::current_exception();
        }
        d = true;
        co_return true;
    };
    auto runner = body(std::move(task), err, done, out);
    StepUntil(
        g, [&] { return done; }, maxFrames, frameSeconds);
    if (!done) return std::make_exception_ptr(std::runtime_error("task did not finish"));
    return err;
}

inline std::exception_ptr RunTask(Game& g, Task<void> task, int maxFrames = 30000,
                                  float frameSeconds = Game::frameTime) {
    std::exception_ptr err;
    bool done = false;
    auto body = [](Task<void> t, std::exception_ptr& e, bool& d) -> Task<bool> {
        try {
            co_await t;
        } catch (...) {
            e = std::current_exception();
        }
        d = true;
        co_return true;
    };
    auto runner = body(std::move(task), err, done);
    StepUntil(
        g, [&] { return done; }, maxFrames, frameSeconds);
    if (!done) return std::make_exception_ptr(std::runtime_error("task did not finish"));
    return err;
}

/// True when `e` holds an exception of type E (or derived from it).
template <class E>
bool Holds(std::exception_ptr e) {
    if (!e) return false;
    try {
        std::rethrow_exception(e);
    } catch (const E&) {
        return true;
    } catch (...) {
    }
    return false;
}

}  // namespace kestrel::testing
