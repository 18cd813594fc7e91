/*
 * Signs the player in, by an automatic chain at start and on request from a panel's input fields.
 * Start initialises the online services and then sets off two overlapping paths: a games service
 * sign-in by authorization code and, after a two-second wait, a ladder of stored token, stored
 * name and password, and anonymous sign-in. The panel's login and register flows write the name
 * and password to CredentialStore, where the ladder reads them at a later start. Tasks that use
 * the object after a wait take its life token first and stop once it is no longer alive.
 */
#include "Multiplayer/Login.h"

#include <exception>

#include "Multiplayer/LobbyListManager.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Unicode.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/PhoneGamesService.h"
#include "platform/services/PlayerAuthenticationService.h"
#include "platform/services/ServiceErrors.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TypedText.h"

using namespace kestrel;

namespace {

PlayerAuthenticationService& auth() {
    return PlayerAuthenticationService::Current();
}

/// The first sign-up rule that the name or password breaks, or nullptr when all hold.
/// Lengths and classes are taken over UTF-16 code units.
const char* brokenRule(const std::string& signUpName, const std::string& password) {
    // A character beyond U+FFFF takes two units, so ten of them already reach the limit of 20.
    const std::u16string name = unicode::ToUtf16(signUpName);
    const std::u16string pw = unicode::ToUtf16(password);
    auto any = [&](bool (*test)(char16_t)) {
        for (char16_t c : pw)
            if (test(c)) return true;
        return false;
    };
    // The order decides the message, as only the first broken rule is returned: name "ab" with
    // password "x" gives "Username too short." and says nothing of the password.
    if (name.size() < 3) return "Username too short.";
    if (name.size() > 20) return "Username too long.";
    if (pw.size() < 8) return "Password too short.";
    if (pw.size() > 20) return "Password too long.";
    if (!any(unicode::IsLower)) return "Password needs to contain a Lowercase char.";
    if (!any(unicode::IsUpper)) return "Password needs to contain an Uppercase char.";
    if (!any(unicode::IsPunctuation)) return "Password needs to contain a Symbol.";
    if (!any(unicode::IsNumber)) return "Password needs to contain a Number.";
    return nullptr;
}

void setPicture(const Ref<GameObject>& holder, const std::vector<std::shared_ptr<Sprite>>& pics,
                size_t index) {
    if (!holder) return;
    Image* img = holder->GetComponent<Image>();
    // A picture list too short for the index leaves the current sprite as it is. Registration uses
    // index 1 for a broken rule and index 0 for success.
    if (img && index < pics.size()) img->sprite = pics[index];
}

}  // namespace

const Component::MethodTable& Login::Invokables() const {
    // The retry after an empty code names LoginGamesService as a string in Invoke, so a rename has
    // to change this entry and that string together.
    static const MethodTable table{KESTREL_METHOD(Login, LoginGamesService)};
    return table;
}

void Login::setLoginText(const std::string& name) {
    if (loginT) loginT->text = "Logged in as:\n" + name;
}

void Login::refreshLobbies() {
    if (lobbielistmanager)
        lobbielistmanager->fetchlobie();
    else
        Log::Error("Login has no lobby list to refresh");
}

// ---- The automatic sign-in chain ---------------------------------------------------

void Login::Start() {
    Detach(creationFlow());
}

Task<void> Login::creationFlow() {
    const auto life = lifeToken();
    try {
        auto init = OnlineServices::Current().InitializeAsync();
        co_await init;
    } catch (const std::exception& e) {
        Log::Error(std::string("Online services failed to initialise: ") + e.what());
        co_return;
    }
    if (!life->alive) co_return;
    Log::Info("Online services initialised.");
    PhoneGamesService::Current().Activate();
    LoginGamesService();
    // This does not wait for the games service answer. The ladder it leads to checks IsSignedIn
    // before each of its own sign-ins, so a games service sign-in completed by then is kept.
    StartCoroutine(startA());
}

void Login::LoginGamesService() {
    const auto life = lifeToken();
    // The callback may come after this object is destroyed, so it carries the life token and tests
    // it before touching any member. The nested callback does the same.
    PhoneGamesService::Current().Authenticate([this, life](GamesServiceStatus status) {
        if (!life->alive) return;
        if (status != GamesServiceStatus::Success) {
            LoginAnonymous();
            Log::Error("Games Service Login Failed! Please check your games service setup.");
            return;
        }
        PhoneGamesService::Current().RequestServerSideAccess(true, [this, life](std::string code) {
            if (!life->alive) return;
            if (code.empty()) {
                // The first empty code finds triedonce false, so it only sets the flag and
                // schedules a retry in 2 seconds. From the second empty code on, an anonymous
                // sign-in is started as well.
                if (triedonce) LoginAnonymous();
                Log::Error("Failed to retrieve authorization code. Retrying...");
                triedonce = true;
                Invoke("LoginGamesService", 2);
                return;
            }
            // The copy has to come before the move on the next line, which may leave code empty.
            Token = code;
            Detach(gamesServiceCode(std::move(code)));
        });
    });
}

// SignInWithGamesServiceAsync handles RequestFailedException itself, so the catch here is for
// other exceptions, which would otherwise escape into the detached task.
Task<void> Login::gamesServiceCode(std::string code) {
    try {
        auto codeSignIn = SignInWithGamesServiceAsync(std::move(code));
        co_await codeSignIn;
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

Task<void> Login::SignInWithGamesServiceAsync(std::string authCode) {
    const auto life = lifeToken();
    try {
        auto signIn = auth().SignInWithGamesServiceAsync(std::move(authCode));
        co_await signIn;
    } catch (const RequestFailedException& e) {
        // Also the authentication failures: the refusal is logged and the task completes.
        Log::Exception(e);
        co_return;
    }
    Log::Info("SignIn is successful.");
    // Only the member write needs a living object; the log line above is written either way.
    if (life->alive) signedin = true;
}

Routine Login::startA() {
    co_await WaitForSecondsRealtime{2};
    startB();
}

void Login::startB() {
    Detach(startBFlow());
}

// Works down a ladder: stored token, stored name and password, anonymous. A step runs only while
// nobody is signed in, and an exception leaves the ladder for the catch at the end.
Task<void> Login::startBFlow() {
    const auto life = lifeToken();
    try {
        const std::string token = CredentialStore::Get("token");
        if (!token.empty() && !auth().IsSignedIn()) {
            auto tokenSignIn = auth().SignInWithAccessTokenAsync(token);
            co_await tokenSignIn;
            if (!life->alive) co_return;
        }
        // The members are loaded even when the token sign-in worked; the check below then skips
        // the password request. An empty stored name also skips it and leads on to the anonymous
        // step.
        username = CredentialStore::Get("usr");
        password = CredentialStore::Get("psw");
        if (!username.empty() && !auth().IsSignedIn()) {
            auto passwordSignIn = auth().SignInWithUsernamePasswordAsync(username, password);
            co_await passwordSignIn;
            if (!life->alive) co_return;
            auto nameRead = auth().GetPlayerNameAsync(true);
            const std::string name = co_await nameRead;
            if (!life->alive) co_return;
            if (usernameT) usernameT->text = name;
        }
        // Runs as a detached task of its own, so its failures are logged by anonymousFlow and not
        // by the catch below.
        if (!auth().IsSignedIn()) LoginAnonymous();
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

void Login::LoginAnonymous() {
    Detach(anonymousFlow());
}

Task<void> Login::anonymousFlow() {
    const auto life = lifeToken();
    try {
        auto signIn = auth().SignInAnonymouslyAsync();
        co_await signIn;
        if (!life->alive) co_return;
        auto nameRead = auth().GetPlayerNameAsync(true);
        const std::string name = co_await nameRead;
        if (!life->alive) co_return;
        Log::Info("Signed in. Name: " + name + ". ID: " + auth().PlayerId());
        setLoginText(name);
        signedin = true;
        // Only a store without a token receives one, so a later anonymous sign-in does not replace
        // the token that startBFlow tries first.
        if (CredentialStore::Get("token").empty()) {
            const std::string token = auth().AccessToken();
            CredentialStore::Set("token", token);
            auto link = auth().LinkWithAccessTokenAsync(token);
            co_await link;
            if (!life->alive) co_return;
        }
        refreshLobbies();
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

// ---- The panel ---------------------------------------------------------------------

std::string Login::GenerateValidUsername(const std::string& input) {
    // Replaces every UTF-16 unit other than an ASCII letter or digit with a dash, keeping the
    // length: "Ann Lee_7" becomes "Ann-Lee-7". Outer blanks turn into dashes before the Trim here,
    // so callers trim first; otherwise " bob " would give "-bob-".
    std::u16string units = unicode::ToUtf16(input);
    for (char16_t& c : units) {
        const bool keep =
            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (!keep) c = u'-';
    }
    return unicode::ToUtf8(unicode::Trim(units));
}

void Login::LoginAtempt() {
    Detach(loginFlow());
}

Task<void> Login::loginFlow() {
    const auto life = lifeToken();
    // The name goes through the same mapping as in registerFlow, so someone who registered as "Ann
    // Lee" can type that again and reach the account "Ann-Lee". The password is only trimmed, in
    // both flows.
    username = GenerateValidUsername(unicode::Trim(TypedText(usrTl.get())));
    password = unicode::Trim(TypedText(pswTl.get()));
    // What this attempt sends is what it stores, even if another attempt starts meanwhile.
    const std::string sentName = username;
    const std::string sentPassword = password;
    try {
        auto signIn = auth().SignInWithUsernamePasswordAsync(sentName, sentPassword);
        co_await signIn;
        if (!life->alive) co_return;
        auto nameRead = auth().GetPlayerNameAsync(true);
        const std::string name = co_await nameRead;
        if (!life->alive) co_return;
        Log::Info("Signed in. Name: " + name + ". ID: " + auth().PlayerId());
        setLoginText(name);
        // Stored only after the service has accepted the pair, so a refused attempt leaves the
        // earlier credentials for the next start.
        CredentialStore::Set("usr", sentName);
        CredentialStore::Set("psw", sentPassword);
        signedin = true;
        refreshLobbies();
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

void Login::RegisterAttempt() {
    Detach(registerFlow());
}

Task<void> Login::registerFlow() {
    const auto life = lifeToken();
    username = unicode::Trim(TypedText(usrTr.get()));
    password = unicode::Trim(TypedText(pswTr.get()));
    // Two forms of the name are kept: "Ann Lee" as typed becomes the player name, while its mapped
    // form "Ann-Lee" is the sign-up name. The locals also keep this attempt's values apart from
    // the members, which another attempt may overwrite during a wait.
    const std::string typedName = username;
    const std::string sentPassword = password;
    if (tickorcheck) tickorcheck->SetActive(true);
    const std::string signUpName = GenerateValidUsername(typedName);
    Log::Info("Registering with username: " + signUpName);
    // The rules are tested on the mapped name, the one that is sent, and a broken rule ends the
    // attempt before any request.
    if (const char* message = brokenRule(signUpName, sentPassword)) {
        setPicture(tickorcheck, tickorcheckT, 1);
        if (acinfo) acinfo->text = message;
        co_return;
    }
    try {
        auto signUp = auth().SignUpWithUsernamePasswordAsync(signUpName, sentPassword);
        co_await signUp;
        if (!life->alive) co_return;
        auto rename = auth().UpdatePlayerNameAsync(typedName);
        co_await rename;
        if (!life->alive) co_return;
        auto nameRead = auth().GetPlayerNameAsync(true);
        const std::string name = co_await nameRead;
        if (!life->alive) co_return;
        setLoginText(name);
        Log::Info("Signed up successfully. Name: " + name + ". ID: " + auth().PlayerId());
        // The mapped name is stored, not the typed one, because startBFlow sends the stored name
        // as it is.
        CredentialStore::Set("usr", signUpName);
        CredentialStore::Set("psw", sentPassword);
        refreshLobbies();
        setPicture(tickorcheck, tickorcheckT, 0);
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

void Login::LogOut() {
    try {
        auth().SignOut(false);
    } catch (const std::exception& e) {
        Log::Error(e.what());
        return;
    }
    // Reached only when SignOut did not throw, so after a failure the panel object stays as it
    // was.
    if (logoutP) logoutP->SetActive(false);
}

void Login::LoginGP(std::string s) {
    Detach(loginGPFlow(std::move(s)));
}

Task<void> Login::loginGPFlow(std::string code) {
    const auto life = lifeToken();
    try {
        co_await Delay{1000};
        if (!life->alive) co_return;
        // Calls the service directly rather than this class's SignInWithGamesServiceAsync, which
        // logs a refusal and completes normally. Here a refusal has to throw, so that the name
        // read and the lobby refresh are skipped.
        auto signIn = auth().SignInWithGamesServiceAsync(std::move(code));
        co_await signIn;
        if (!life->alive) co_return;
        auto nameRead = auth().GetPlayerNameAsync(true);
        const std::string name = co_await nameRead;
        if (!life->alive) co_return;
        Log::Info("Signed in. Name: " + name + ". ID: " + auth().PlayerId());
        setLoginText(name);
        // No credentials are stored here: a code sign-in has no user name or password of
        // its own, and the two fields may hold another account's (or a refused) attempt.
        refreshLobbies();
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}
