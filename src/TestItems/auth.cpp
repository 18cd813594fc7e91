/*
 * Runs the account buttons as detached coroutines on the shared authentication service. Saving
 * credentials first tries to add them to the current player and falls back to a new sign-up;
 * signing in drops the current session first and goes on to load the economy. Since the component
 * can be destroyed while a request is pending, the flows that use it after a wait take a life
 * token beforehand and stop when it is no longer alive.
 */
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

// Looks the object up by its tag on each call and returns nullptr, after logging, when the object
// or its component is absent; callers must test the result.
Settings* settings() {
    GameObject* o = FindWithTag("settings");
    Settings* s = o ? o->GetComponent<Settings>() : nullptr;
    if (!s) Log::Error("No Settings on an object tagged \"settings\"");
    return s;
}

// Failures are logged here because the task is detached and has no caller to receive them. It uses
// nothing of the component, so it needs no life token.
Task<void> initialise() {
    try {
        auto init = OnlineServices::Current().InitializeAsync();
        co_await init;
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

}  // namespace

void auth::Start() {
    Detach(initialise());
}

// Reads the form's fields, so it needs a live component; both callers test the life token before
// they come here.
void auth::storeSignUpForm() {
    Prefs::SetString("userN", TypedText(usr.get()));
    CredentialStore::Set("pasw", TypedText(psw.get()));
}

void auth::singUp() {
    Detach(AddUsernamePasswordAsync(TypedText(usr.get()), TypedText(psw.get())));
}

// The strings are taken by value: the coroutine goes on after singUp has returned and its
// temporaries are gone.
Task<void> auth::AddUsernamePasswordAsync(std::string username, std::string password) {
    const auto life = lifeToken();
    // C++ does not allow co_await inside a catch block, so the outcome is carried out in this flag
    // and the sign-up is awaited after the try.
    bool added = false;
    // An authentication failure is a request failure; both lead to the sign-up.
    try {
        // Passed without a move, because the sign-up below still needs both strings if this fails.
        auto add = service().AddUsernamePasswordAsync(username, password);
        co_await add;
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
    auto signUp = SignUpWithUsernamePasswordAsync(std::move(username), std::move(password));
    co_await signUp;
}

Task<void> auth::SignUpWithUsernamePasswordAsync(std::string username, std::string password) {
    const auto life = lifeToken();
    try {
        auto signUp =
            service().SignUpWithUsernamePasswordAsync(std::move(username), std::move(password));
        co_await signUp;
    } catch (const RequestFailedException& e) {
        Log::Exception(e);
        // A failed sign-up ends here, so nothing is stored.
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
    // Ends the current session before the new sign-in is tried.
    signout();
    const std::string name = TypedText(lusr.get());
    const std::string pass = TypedText(lpsw.get());
    // Stored before the service has answered, unlike in the sign-up flow.
    // SignInWithUsernamePasswordAsync reads this entry back for the logged-in label.
    Prefs::SetString("userN", name);
    CredentialStore::Set("pasw", pass);
    auto signIn = SignInWithUsernamePasswordAsync(name, pass);
    co_await signIn;
}

Task<void> auth::SignInWithUsernamePasswordAsync(std::string username, std::string password) {
    const auto life = lifeToken();
    // Set in the handler and acted on after it, since the anonymous sign-in cannot be awaited
    // inside a catch block.
    bool refused = false;
    try {
        auto signIn =
            service().SignInWithUsernamePasswordAsync(std::move(username), std::move(password));
        co_await signIn;
    } catch (const AuthenticationException& e) {
        // This handler must stand before the one for RequestFailedException, which would otherwise
        // catch refusals as well. Only a refusal leads to the anonymous sign-in; another request
        // failure ends the flow.
        Log::Exception(e);
        refused = true;
    } catch (const RequestFailedException& e) {
        Log::Exception(e);
        co_return;
    }
    if (!life->alive) co_return;
    if (refused) {
        signout();
        auto anonymous = SignInAnonymouslyAsync();
        co_await anonymous;
        co_return;
    }
    if (Settings* s = settings())
        if (s->LoggedInText) s->LoggedInText->text = Prefs::GetString("userN");
    // The economy component is expected on the same object as this one.
    if (economy* e = gameObject().GetComponent<economy>())
        e->loadEconomy();
    else
        Log::Error("auth has no economy beside it");
}

Task<void> auth::SignInAnonymouslyAsync() {
    try {
        auto signIn = service().SignInAnonymouslyAsync();
        co_await signIn;
        Log::Info("PlayerID: " + service().PlayerId());
        // Fills only an empty entry; a name stored earlier stays.
        if (Prefs::GetString("userN").empty()) Prefs::SetString("userN", "anonymous");
    } catch (const RequestFailedException& e) {
        Log::Exception(e);
    }
}

void auth::signout() {
    service().SignOut(false);
    if (Settings* s = settings()) s->Logout();
}
