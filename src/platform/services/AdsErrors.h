#pragma once
/// The advertising service's error codes and completion states, with the names under which
/// the service reports them (the game's log lines quote these names).
#include <string_view>

namespace kestrel {

enum class AdsInitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };

enum class AdsLoadError {
    Unknown,
    InitializeFailed,
    InternalError,
    InvalidArgument,
    NoFill,
    Timeout
};

enum class AdsShowError {
    Unknown,
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError
};

enum class AdsShowCompletionState { Skipped, Completed, Unknown };

/// "UNKNOWN", "INTERNAL_ERROR", "INVALID_ARGUMENT", "AD_BLOCKER_DETECTED".
std::string_view ToString(AdsInitializationError e);
/// "UNKNOWN", "INITIALIZE_FAILED", "INTERNAL_ERROR", "INVALID_ARGUMENT", "NO_FILL", "TIMEOUT".
std::string_view ToString(AdsLoadError e);
/// "UNKNOWN", "NOT_INITIALIZED", "NOT_READY", "VIDEO_PLAYER_ERROR", "INVALID_ARGUMENT",
/// "NO_CONNECTION", "ALREADY_SHOWING", "INTERNAL_ERROR".
std::string_view ToString(AdsShowError e);
/// "SKIPPED", "COMPLETED", "UNKNOWN".
std::string_view ToString(AdsShowCompletionState s);

}  // namespace kestrel
