#pragma once
/// The second account panel on the player-authentication service: adds a user name and
/// password to the signed-in player (or signs up with them) and signs in with them, with
/// an anonymous sign-in when the service refuses. Entries: "userN" (preferences) and
/// "pasw" (credential store).
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Task.h"

namespace kestrel {
class Text;
}

class auth : public kestrel::Behaviour<auth> {
  public:
    /// Sign-up form.
    kestrel::Ref<kestrel::Text> usr;
    kestrel::Ref<kestrel::Text> psw;
    /// Sign-in form.
    kestrel::Ref<kestrel::Text> lusr;
    kestrel::Ref<kestrel::Text> lpsw;

    /// Initialises the online services.
    void Start() override;

    void singUp();
    void singIn();
    /// Signs out keeping the stored credentials, then hides the logged-in menu.
    void signout();

  private:
    kestrel::Task<void> AddUsernamePasswordAsync(std::string username, std::string password);
    kestrel::Task<void> SignUpWithUsernamePasswordAsync(std::string username, std::string password);
    kestrel::Task<void> SignInWithUsernamePasswordAsync(std::string username, std::string password);
    kestrel::Task<void> SignInAnonymouslyAsync();
    kestrel::Task<void> singInFlow();
    /// Stores the sign-up form's texts after a successful add or sign-up.
    void storeSignUpForm();
};
