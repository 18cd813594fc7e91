/*
 * Records in the promise what a routine waits for and until when, for Scene::RunDue to compare
 * with the clock; an escaping exception is logged and ends the routine.
 */
#include "platform/core/Routine.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace kestrel {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        Log::Exception("unknown exception in a timed routine");
    }
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    kind = WaitKind::GameTime;
    // At game time 10, WaitForSeconds{6} gives 16.
    until = Time::time + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    kind = WaitKind::RealTime;
    until = Time::unscaledTime + w.seconds;
    return {};
}

}  // namespace kestrel
