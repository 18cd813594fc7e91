/*
 * Connects the registration and login forms, the stored credentials and the hosted backend. A
 * successful registration or form login stores the e-mail and password, which the next start reads
 * to log in again without the form. Replies arrive through callbacks, and loggedIn changes to true
 * only in a success callback. That flag decides whether the repeating coroutine uploads the block
 * count, while the local copy is written either way. After a form login or registration the
 * account panel of Settings is reopened to match.
 */
#include "Scripts/UserAccountManager.h"

#include <exception>

#include "Scripts/GameEngine.h"
#include "Scripts/Settings.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/services/HostedGameBackend.h"
#include "platform/ui/Text.h"
#include "platform/ui/TypedText.h"

using namespace kestrel;

const std::array<std::string, 3> UserAccountManager::mailProviderDomains{
    "@gmail.com", "@outlook.com", "@yahoo.com"};

namespace {

HostedGameBackend& backend() {
    return HostedGameBackend::Current();
}

void show(const Ref<Text>& label, const std::string& text) {
    if (label) label->text = text;
}

// Looked up at each use. On null the callers skip only the panel update, and the rest of their
// work still happens.
Settings* settings() {
    GameObject* o = FindWithTag("settings");
    Settings* s = o ? o->GetComponent<Settings>() : nullptr;
    if (!s) Log::Error("No Settings on an object tagged \"settings\"");
    return s;
}

}  // namespace

void UserAccountManager::Start() {
    loggedIn = false;
    LoginOnStartup();
    StartCoroutine(UpdateOnlineData());
}

void UserAccountManager::LoginOnStartup() {
    LoginWithEmailRequest request{CredentialStore::Get("email"), CredentialStore::Get("pwd")};
    // The reply may come after this component is gone. The callback holds raw this, so it must
    // test the life token before touching any member; the other requests here follow the same
    // rule.
    const auto life = lifeToken();
    backend().LoginWithEmailAddress(
        request,
        [this, life](const LoginResult&) {
            if (!life->alive) return;
            loggedIn = true;
            // Shows the name stored by an earlier registration or login, without asking the
            // backend for it.
            show(LoggedInText, Prefs::GetString("user"));
        },
        [](const BackendError&) {});
}

Routine UserAccountManager::UpdateOnlineData() {
    co_await WaitForSeconds{10.f};
    GameObject* game = FindWithTag("game");
    GameEngine* ge = game ? game->GetComponent<GameEngine>() : nullptr;
    if (ge) {
        Prefs::SetInt("bc", ge->placedBlockCount);
        // The count goes to the preferences even when logged out; only the upload needs an
        // account.
        if (loggedIn) {
            UpdatePlayerStatisticsRequest request;
            request.statistics.push_back({"BlocksPlaced", ge->placedBlockCount});
            backend().UpdatePlayerStatistics(
                request, [](const UpdatePlayerStatisticsResult&) {}, [](const BackendError&) {});
        }
    } else {
        Log::Error("No GameEngine on an object tagged \"game\": the block count is not stored");
    }
    // Stands outside the branches so that the cycle goes on when no GameEngine was found; the next
    // round looks for it again.
    StartCoroutine(UpdateOnlineData());
}

void UserAccountManager::TestForCreateAccount() {
    const std::string email = TypedText(emailT.get());
    // Returns at the first match, so a text holding two of the domains still registers once. Each
    // string starts with "@", so "gmail.com" alone does not match, and an unmatched e-mail leaves
    // the form without a message.
    for (const std::string& domain : mailProviderDomains) {
        if (email.find(domain) != std::string::npos) {
            CreateAccount();
            return;
        }
    }
}

void UserAccountManager::CreateAccount() {
    RegisterUserRequest request;
    request.email = TypedText(emailT.get());
    request.username = TypedText(usernameT.get());
    // The leaderboard rows print the display name, so the chosen user name is what appears there.
    request.displayName = request.username;
    request.password = TypedText(passwordT.get());
    request.requireBothUsernameAndEmail = true;
    const auto life = lifeToken();
    backend().RegisterUser(
        request,
        [this, life](const RegisterUserResult&) {
            if (!life->alive) return;
            // The form's texts as they stand now, when the reply arrives.
            show(registerText, "Account Created!");
            CredentialStore::Set("email", TypedText(emailT.get()));
            CredentialStore::Set("pwd", TypedText(passwordT.get()));
            Prefs::SetString("user", TypedText(usernameT.get()));
            loggedIn = true;
            show(LoggedInText, Prefs::GetString("user"));
            if (Settings* s = settings()) s->AcountUISelect();
        },
        [this, life](const BackendError&) {
            // A failure changes only the message: loggedIn and the stored credentials stay as they
            // were.
            if (life->alive) show(registerText, "Failed.");
        });
}

void UserAccountManager::Login() {
    LoginWithEmailRequest request{TypedText(LemailT.get()), TypedText(LpasswordT.get())};
    const auto life = lifeToken();
    backend().LoginWithEmailAddress(
        request,
        [this, life](const LoginResult&) {
            if (!life->alive) return;
            show(loginT, "Logged In!");
            loggedIn = true;
            // Read from the form when the reply arrives, not when the request was sent.
            // LoginOnStartup uses these two keys at the next start.
            CredentialStore::Set("email", TypedText(LemailT.get()));
            CredentialStore::Set("pwd", TypedText(LpasswordT.get()));
            if (Settings* s = settings()) s->AcountUISelect();
            UpdateUsername();
        },
        [this, life](const BackendError&) {
            if (life->alive) show(loginT, "Failed.");
        });
}

// Asks by the e-mail in the login form, so that field must still hold the address when Login's
// callback gets here. The name is also stored as "user", which the next automatic login displays.
void UserAccountManager::UpdateUsername() {
    AccountInfoRequest request{TypedText(LemailT.get())};
    const auto life = lifeToken();
    backend().GetAccountInfo(
        request,
        [this, life](const AccountInfoResult& info) {
            if (!life->alive) return;
            show(LoggedInText, info.username);
            Prefs::SetString("user", info.username);
        },
        [](const BackendError&) {});
}

// Settings::Logout only hides the signed-in part, so the session is ended here. Clearing the
// stored pair keeps the next start from logging in with it, and resetting loggedIn stops the
// uploads while the local count continues.
void UserAccountManager::Logout() {
    backend().ForgetAllCredentials();
    if (Settings* s = settings()) s->Logout();
    CredentialStore::Clear("email");
    CredentialStore::Clear("pwd");
    Prefs::DeleteKey("user");
    loggedIn = false;
}
