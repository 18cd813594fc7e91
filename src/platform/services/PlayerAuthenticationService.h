#pragma once
/// The player-authentication service: who is signed in, and the sign-in flows.
///
/// Tasks complete on the main thread. Failures: AuthenticationException when the service
/// refuses, RequestFailedException for any other failed request, and
/// ServicesInitializationException before the online services are initialised (the
/// synchronous questions throw that one too).
///
/// The client keeps its session in the credential store, so an anonymous sign-in with a
/// kept session signs back in as the same player; SignOut(true) forgets it.
#include <memory>
#include <string>

#include "platform/core/Task.h"

namespace kestrel {

class PlayerAuthenticationService {
  public:
    virtual ~PlayerAuthenticationService() = default;

    /// True while a player is signed in.
    virtual bool IsSignedIn() const = 0;
    /// The signed-in player's id; empty while nobody is signed in.
    virtual std::string PlayerId() const { return {}; }
    /// The signed-in player's current access token; empty while nobody is signed in.
    virtual std::string AccessToken() const { return {}; }
    /// The player's name as last known, without a request; empty when none is known.
    virtual std::string PlayerName() const { return {}; }

    virtual Task<void> SignInAnonymouslyAsync() = 0;
    virtual Task<void> SignInWithAccessTokenAsync(std::string accessToken) = 0;
    virtual Task<void> SignInWithUsernamePasswordAsync(std::string username,
                                                       std::string password) = 0;
    /// Signs in with a phone games service's server-side access code.
    virtual Task<void> SignInWithGamesServiceAsync(std::string authCode) = 0;
    /// Creates a player with these credentials and leaves it signed in.
    virtual Task<void> SignUpWithUsernamePasswordAsync(std::string username,
                                                       std::string password) = 0;
    /// Adds a user name and password to the signed-in player.
    virtual Task<void> AddUsernamePasswordAsync(std::string username, std::string password) = 0;
    /// Makes `accessToken` a lasting sign-in credential of the signed-in player.
    virtual Task<void> LinkWithAccessTokenAsync(std::string accessToken) = 0;

    /// The player's name; with `autoGenerate` a readable name is made when it has none.
    virtual Task<std::string> GetPlayerNameAsync(bool autoGenerate = true) = 0;
    /// Sets the player's name and yields the name the service kept.
    virtual Task<std::string> UpdatePlayerNameAsync(std::string name) = 0;

    /// Signs out at once. `clearCredentials` false keeps the kept session.
    virtual void SignOut(bool clearCredentials = false) = 0;

    /// The service in use: the one installed, else the local default, which is never
    /// initialised.
    static PlayerAuthenticationService& Current();
    /// Replaces the service in use (tests install doubles); nullptr restores the default.
    static void Install(std::shared_ptr<PlayerAuthenticationService> service);
};

}  // namespace kestrel
