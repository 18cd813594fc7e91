#include "TestItems/auth.h"

#include <exception>

#include "Scripts/Settings.h"
#include "TestItems/economy.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/PlayerAuthenticationService.h"
#include "platform/services/ServiceErrors.h"
#include "platform/ui/Text.h"
#include "platform/ui/TypedText.h"

using namespace kestrel;

namespace {

PlayerAuthenticationService& service() {
    return PlayerAuthenticationService::Current();
}

Settings* settings() {
    GameObject* o = FindWithTag("settings");
    Settings* s = o ? o->GetComponent<Settings>() : nullptr;
    if (!s) Log::Error("No Settings on an object tagged \"settings\"");
    return s;
}

Task<void> initialise() {
    try {
        co_await OnlineServices::Current().InitializeAsync();
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

}  // namespace

void auth::Start() {
    Detach(initialise());
}

void auth::storeSignUpForm() {
    Prefs::SetString("userN", TypedText(usr.get()));
    CredentialStore::Set("pasw", TypedText(psw.get()));
}

void auth::singUp() {
    Detach(AddUsernamePasswordAsync(TypedText(usr.get()), TypedText(psw.get())));
}

Task<void> auth::AddUsernamePasswordAsync(std::string username, std::string password) {
    const auto life = lifeToken();
    bool added = false;
    // An authentication failure is a request failure; both lead to the sign-up.
    try {
        co_await service().AddUsernamePasswordAsync(username, password);
        added = true;
    } catch (const RequestFailedException& e) {
        Log::Exception(e);
    }
    if (!life->alive) co_return;
    if (added) {
        Log::Info("Username and password added.");
        storeSignUpForm();
        co_return;
    }
    co_await SignUpWithUsernamePasswordAsync(std::move(username), std::move(password));
}

Task<void> auth::SignUpWithUsernamePasswordAsync(std::string username, std::string password) {
    const auto life = lifeToken();
    try {
        co_await service().SignUpWithUsernamePasswordAsync(std::move(username),
                                                           std::move(password));
    } catch (const RequestFailedException& e) {
        Log::Exception(e);
        co_return;
    }
    if (!life->alive) co_return;
    Log::Info("SignUp is successful.");
    storeSignUpForm();
}

void auth::singIn() {
    Detach(singInFlow());
}

Task<void> auth::singInFlow() {
    signout();
    const std::string name = TypedText(lusr.get());
    const std::string pass = TypedText(lpsw.get());
    Prefs::SetString("userN", name);
    CredentialStore::Set("pasw", pass);
    co_await SignInWithUsernamePasswordAsync(name, pass);
}

Task<void> auth::SignInWithUsernamePasswordAsync(std::string username, std::string password) {
    const auto life = lifeToken();
    bool refused = false;
    try {
        co_await service().SignInWithUsernamePasswordAsync(std::move(username),
                                                           std::move(password));
    } catch (const AuthenticationException& e) {
        Log::Exception(e);
        refused = true;
    } catch (const RequestFailedException& e) {
        Log::Exception(e);
        co_return;
    }
    if (!life->alive) co_return;
    if (refused) {
        signout();
        co_await SignInAnonymouslyAsync();
        co_return;
    }
    if (Settings* s = settings())
        if (s->LoggedInText) s->LoggedInText->text = Prefs::GetString("userN");
    if (economy* e = gameObject().GetComponent<economy>())
        e->loadEconomy();
    else
        Log::Error("auth has no economy beside it");
}

Task<void> auth::SignInAnonymouslyAsync() {
    try {
        co_await service().SignInAnonymouslyAsync();
        Log::Info("PlayerID: " + service().PlayerId());
        if (Prefs::GetString("userN").empty()) Prefs::SetString("userN", "anonymous");
    } catch (const RequestFailedException& e) {
        Log::Exception(e);
    }
}

void auth::signout() {
    service().SignOut(false);
    if (Settings* s = settings()) s->Logout();
}
