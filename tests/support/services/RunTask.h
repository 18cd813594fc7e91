#pragma once
/// Runs a task to its end by stepping a headless game's frames (continuations come
/// through the main-thread queue), for tests of the online services.
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/core/Task.h"
#include "support/Harness.h"

namespace kestrel::testing {

/// Steps up to `maxFrames` frames (of `frameMs` real milliseconds each) until `task` ends.
/// Returns the exception it failed with (nullptr on success); the value goes to `out`.
template <class T>
std::exception_ptr RunTask(Game& g, Task<T> task, std::optional<T>* out = nullptr,
                           int maxFrames = 600, float frameSeconds = Game::frameTime) {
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
    for (int i = 0; i < maxFrames && !done; ++i) g.Step(1, frameSeconds);
    if (!done) return std::make_exception_ptr(std::runtime_error("task did not finish"));
    return err;
}

inline std::exception_ptr RunTask(Game& g, Task<void> task, int maxFrames = 600,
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
    for (int i = 0; i < maxFrames && !done; ++i) g.Step(1, frameSeconds);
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
