#pragma once
/// The local stand-in for the player-authentication service when no online services are
/// installed: it is never initialised, so every question about the player fails the way
/// a service that has not been initialised yet does.
#include "platform/services/PlayerAuthenticationService.h"

namespace kestrel {

class LocalPlayerAuthentication : public PlayerAuthenticationService {
  public:
    /// The questions throw ServicesInitializationException; the tasks fail with it.
    bool IsSignedIn() const override;
    std::string PlayerId() const override;
    std::string AccessToken() const override;
    std::string PlayerName() const override;

    Task<void> SignInAnonymouslyAsync() override;
    Task<void> SignInWithAccessTokenAsync(std::string accessToken) override;
    Task<void> SignInWithUsernamePasswordAsync(std::string username, std::string password) override;
    Task<void> SignInWithGamesServiceAsync(std::string authCode) override;
    Task<void> SignUpWithUsernamePasswordAsync(std::string username, std::string password) override;
    Task<void> AddUsernamePasswordAsync(std::string username, std::string password) override;
    Task<void> LinkWithAccessTokenAsync(std::string accessToken) override;
    Task<std::string> GetPlayerNameAsync(bool autoGenerate) override;
    Task<std::string> UpdatePlayerNameAsync(std::string name) override;
    void SignOut(bool clearCredentials) override;
};

}  // namespace kestrel
