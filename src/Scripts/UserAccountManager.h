#pragma once
/// The player's e-mail account on the hosted game backend: registration, login (also at
/// every start with the stored "email" and "pwd"), the account's user name, logout, and
/// every ten seconds of game time the placed-block counter stored as "bc" and, while
/// logged in, uploaded as the statistic "BlocksPlaced".
#include <array>
#include <string>

#include "platform/core/Engine.h"

namespace kestrel {
class Text;
}

class UserAccountManager : public kestrel::Behaviour<UserAccountManager> {
  public:
    /// The mail-provider domain strings an e-mail must contain to register, tested in
    /// this order (case-sensitive, anywhere in the text).
    static const std::array<std::string, 3> mailProviderDomains;

    bool loggedIn = false;
    /// Registration form.
    kestrel::Ref<kestrel::Text> usernameT;
    kestrel::Ref<kestrel::Text> emailT;
    kestrel::Ref<kestrel::Text> passwordT;
    /// "Account Created!" or "Failed.".
    kestrel::Ref<kestrel::Text> registerText;
    /// "Logged In!" or "Failed.".
    kestrel::Ref<kestrel::Text> loginT;
    /// Login form.
    kestrel::Ref<kestrel::Text> LemailT;
    kestrel::Ref<kestrel::Text> LpasswordT;
    /// The backend account's user name.
    kestrel::Ref<kestrel::Text> LoggedInText;

    void Start() override;

    void LoginOnStartup();
    /// Registers when the typed e-mail holds one of the provider domains; else nothing.
    void TestForCreateAccount();
    void CreateAccount();
    void Login();
    void Logout();

  private:
    void UpdateUsername();
    /// One ten-second cycle; each cycle starts the next.
    kestrel::Routine UpdateOnlineData();
};
