/*
 * Maps each advertising enum value to the upper-case name used in logs. In all four overloads
 * Unknown breaks out of the switch to the final return, which also catches a value outside the
 * enum. The switches have no default, so a compiler can warn when a new enumerator lacks a case.
 * The returned views point at string literals and stay valid for the whole run.
 */
#include "platform/services/AdsErrors.h"

namespace kestrel {

std::string_view ToString(AdsInitializationError e) {
    switch (e) {
        case AdsInitializationError::InternalError:
            return "INTERNAL_ERROR";
        case AdsInitializationError::InvalidArgument:
            return "INVALID_ARGUMENT";
        case AdsInitializationError::AdBlockerDetected:
            return "AD_BLOCKER_DETECTED";
        case AdsInitializationError::Unknown:
            break;
    }
    return "UNKNOWN";
}

// Some names, such as INTERNAL_ERROR, are shared with the other error enums, so the text alone
// does not tell which operation failed.
std::string_view ToString(AdsLoadError e) {
    switch (e) {
        case AdsLoadError::InitializeFailed:
            return "INITIALIZE_FAILED";
        case AdsLoadError::InternalError:
            return "INTERNAL_ERROR";
        case AdsLoadError::InvalidArgument:
            return "INVALID_ARGUMENT";
        case AdsLoadError::NoFill:
            return "NO_FILL";
        case AdsLoadError::Timeout:
            return "TIMEOUT";
        case AdsLoadError::Unknown:
            break;
    }
    return "UNKNOWN";
}

std::string_view ToString(AdsShowError e) {
    switch (e) {
        case AdsShowError::NotInitialized:
            return "NOT_INITIALIZED";
        case AdsShowError::NotReady:
            return "NOT_READY";
        case AdsShowError::VideoPlayerError:
            return "VIDEO_PLAYER_ERROR";
        case AdsShowError::InvalidArgument:
            return "INVALID_ARGUMENT";
        case AdsShowError::NoConnection:
            return "NO_CONNECTION";
        case AdsShowError::AlreadyShowing:
            return "ALREADY_SHOWING";
        case AdsShowError::InternalError:
            return "INTERNAL_ERROR";
        case AdsShowError::Unknown:
            break;
    }
    return "UNKNOWN";
}

// Unknown is the last enumerator here, not the first: a zero-initialised state reads "SKIPPED",
// whereas a zero-initialised error reads "UNKNOWN".
std::string_view ToString(AdsShowCompletionState s) {
    switch (s) {
        case AdsShowCompletionState::Skipped:
            return "SKIPPED";
        case AdsShowCompletionState::Completed:
            return "COMPLETED";
        case AdsShowCompletionState::Unknown:
            break;
    }
    return "UNKNOWN";
}

}  // namespace kestrel
