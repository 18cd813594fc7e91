#pragma once
/// The main sign-in component of the main scene. When created it initialises the online
/// services and signs the player in without any input: through the phone games service
/// and, 2 s of real time later, with the stored access token, the stored user name and
/// password, or anonymously. It also carries the sign-in, sign-up and sign-out panel.
///
/// Stored entries (credential store): "token", "usr", "psw". Passwords, tokens and codes
/// never reach the log.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Task.h"

namespace kestrel {
class Text;
class Sprite;
}  // namespace kestrel
class LobbyListManager;

class Login : public kestrel::Behaviour<Login> {
    /// User name and password of the last user-name-and-password attempt.
    std::string username;
    std::string password;

  public:
    /// The sign-up panel's tick-or-cross picture (an object with an Image).
    kestrel::Ref<kestrel::GameObject> tickorcheck;
    /// Element 0 the tick, element 1 the cross.
    std::vector<std::shared_ptr<kestrel::Sprite>> tickorcheckT;
    /// The last server-side access code from the phone games service.
    std::string Token;
    std::string Error;
    /// Set by the anonymous, games-service-code and panel sign-ins; never cleared.
    bool signedin = false;

  private:
    /// True from the first empty server-side access code on.
    bool triedonce = false;

  public:
    kestrel::Ref<LobbyListManager> lobbielistmanager;
    /// Sign-up panel: typed user name and password.
    kestrel::Ref<kestrel::Text> usrTr, pswTr;
    /// Sign-in panel: typed user name and password.
    kestrel::Ref<kestrel::Text> usrTl, pswTl;
    /// "Logged in as:\n" + the player name.
    kestrel::Ref<kestrel::Text> loginT;
    /// The sign-up rule message.
    kestrel::Ref<kestrel::Text> acinfo;
    /// The panel that sign-out hides.
    kestrel::Ref<kestrel::GameObject> logoutP;
    /// The bare player name after the stored user-name sign-in at start.
    kestrel::Ref<kestrel::Text> usernameT;

    /// The creation flow: initialise, then the two strands of the automatic sign-in.
    void Start() override;

    /// Asks the phone games service to authenticate; the rest follows in its callbacks.
    void LoginGamesService();
    /// Signs in with a server-side access code; refusals are logged, other errors fail.
    kestrel::Task<void> SignInWithGamesServiceAsync(std::string authCode);
    /// Waits 2 s of real time, then runs startB once.
    kestrel::Routine startA();
    /// The stored-entry steps: token, user name and password, anonymous.
    void startB();
    /// Starts the anonymous sign-in and returns at once.
    void LoginAnonymous();

    // The panel.
    void LoginAtempt();
    void RegisterAttempt();
    void LogOut();
    /// Signs in with a games-service server-side access code passed as text.
    void LoginGP(std::string s);
    /// Every UTF-16 code unit outside A-Z, a-z and 0-9 becomes "-".
    static std::string GenerateValidUsername(const std::string& input);

    const MethodTable& Invokables() const override;

  private:
    kestrel::Task<void> creationFlow();
    kestrel::Task<void> gamesServiceCode(std::string code);
    kestrel::Task<void> startBFlow();
    kestrel::Task<void> anonymousFlow();
    kestrel::Task<void> loginFlow();
    kestrel::Task<void> registerFlow();
    kestrel::Task<void> loginGPFlow(std::string code);
    void setLoginText(const std::string& name);
    void refreshLobbies();
};
