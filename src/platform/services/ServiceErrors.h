#pragma once
/// The kinds of failure the online services report. Every asynchronous call fails with
/// one of these (or ServicesInitializationException while the services are not
/// initialised); messages never carry a password, token or code.
#include <stdexcept>
#include <string>

#include "platform/services/ServicesInitializationException.h"

namespace kestrel {

/// Error codes carried by the failures; the numbers also travel over HTTP.
namespace ServiceErrorCode {
inline constexpr int Unknown = 0;
inline constexpr int NotInitialized = 1;
inline constexpr int Transport = 2;       // no answer: cannot connect, timed out, bad reply
inline constexpr int InvalidRequest = 3;  // malformed or oversized request, wrong types
inline constexpr int NotFound = 4;        // unknown route, lobby or account
inline constexpr int InvalidCredentials = 10;
inline constexpr int NotSignedIn = 11;
inline constexpr int NameTaken = 12;
inline constexpr int InvalidName = 13;
inline constexpr int InvalidPassword = 14;
inline constexpr int AlreadyLinked = 15;
inline constexpr int TooManyAttempts = 16;
inline constexpr int NotLoggedIn = 20;  // hosted backend: no login active
inline constexpr int LobbyFull = 30;
inline constexpr int Forbidden = 31;
inline constexpr int Internal = 99;
}  // namespace ServiceErrorCode

/// A request to an online service that did not succeed.
class RequestFailedException : public std::runtime_error {
  public:
    explicit RequestFailedException(const std::string& message,
                                    int errorCode = ServiceErrorCode::Unknown)
        : std::runtime_error(message), errorCode_(errorCode) {}
    int ErrorCode() const { return errorCode_; }

  private:
    int errorCode_;
};

/// The authentication service refused the request (unknown player, wrong password,
/// token or code it cannot verify, name rules). A special case of a request failure:
/// catch this one first.
class AuthenticationException : public RequestFailedException {
  public:
    using RequestFailedException::RequestFailedException;
};

/// The lobby service's own kind of failure; what() is its message.
class LobbyServiceException : public RequestFailedException {
  public:
    using RequestFailedException::RequestFailedException;
};

/// The economy service's own kind of failure.
class EconomyException : public RequestFailedException {
  public:
    using RequestFailedException::RequestFailedException;
};

/// Thrown at once by a hosted-backend call that needs a login while none is active.
class BackendLoginRequiredException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace kestrel
