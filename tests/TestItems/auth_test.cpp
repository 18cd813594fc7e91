// The second account panel: credentials added or signed up, sign-in with the anonymous
// fallback, the two failure kinds told apart, and the economy sync after a sign-in.
#include <gtest/gtest.h>

#include "Multiplayer/AccountTestSupport.h"

using namespace account_test;

namespace {

// The game these tests share: its start is refused an anonymous sign-in, then the account panel is
// opened with scripted services that answer with success. A test overrides single outcomes with
// Push before it acts.
struct AuthGame : OnlineGame {
    AuthGame() {
        NoGamesService();
        // Set before Start(), because an anonymous sign-in made during the start or the wait after
        // it has to meet this refusal.
        doubles.auth->script.SetDefault("SignInAnonymously", Outcome::Request("offline"));
        Start();
        Wait(2.5f);
        // The order counts: success is restored only once the start has run, and the recorded
        // calls are dropped so that Calls() and Args() leave out the start's own. The log is
        // cleared last, or the refused start would add to exceptions().
        doubles.auth->script.SetDefault("SignInAnonymously", Outcome::Success());
        doubles.auth->script.calls.clear();
        OpenPlayerAccount();
        Log::Clear();
    }
    void AddCredentials(const std::string& u, const std::string& p) {
        TypeInto("AddUsername", u);
        TypeInto("AddPassword", p);
        g().Click("AddCredentialsButton");
        // The whole chain, with a fallback sign-up if the add is refused, has to finish within
        // this wait, as the checks follow at once.
        Wait(0.2f);
    }
    void SignIn(const std::string& u, const std::string& p) {
        TypeInto("AltSignInUsername", u);
        TypeInto("AltSignInPassword", p);
        g().Click("AltSignInButton");
        Wait(0.2f);
    }
    // Counts exceptions whatever their text, from the Log::Clear() in the constructor on.
    int exceptions() { return LogLevelCount(LogLevel::Exception); }
};

TEST(SecondPanel, AddedCredentialsAreStored) {
    AuthGame o;
    o.AddCredentials("kim", "Secret1!");
    EXPECT_EQ(o.Args("AddUsernamePassword"), (std::vector<std::string>{"kim", "Secret1!"}));
    EXPECT_TRUE(Game::LogHas("Username and password added."));
    EXPECT_EQ(o.Calls("SignUpWithUsernamePassword"), 0);
    EXPECT_EQ(Prefs::GetString("userN"), "kim");
    EXPECT_EQ(CredentialStore::Get("pasw"), "Secret1!");
    EXPECT_FALSE(Prefs::HasKey("pasw")) << "the password is no preference";
    EXPECT_FALSE(LogMentions("Secret1!"));
}

TEST(SecondPanel, RefusedAddFallsBackToASignUpWithTheSameCredentials) {
    AuthGame o;
    o.doubles.auth->script.Push("AddUsernamePassword", Outcome::Authentication("not signed in"));
    o.AddCredentials("kim", "Secret1!");
    EXPECT_EQ(LogCount(LogLevel::Exception, "not signed in"), 1);
    EXPECT_EQ(o.Args("SignUpWithUsernamePassword"), (std::vector<std::string>{"kim", "Secret1!"}));
    EXPECT_TRUE(Game::LogHas("SignUp is successful."));
    EXPECT_EQ(Prefs::GetString("userN"), "kim");
    EXPECT_EQ(CredentialStore::Get("pasw"), "Secret1!");
}

TEST(SecondPanel, AddAndSignUpBothFailingLogTwiceAndStoreNothing) {
    AuthGame o;
    // A name already stored shows that the failed attempt leaves it alone, not merely that "kim"
    // is missing.
    Prefs::SetString("userN", "before");
    // A request failure of the add leads to the sign-up just as an authentication failure does, so
    // two exceptions are logged: one for the add, one for the sign-up.
    o.doubles.auth->script.Push("AddUsernamePassword", Outcome::Request("offline"));
    o.doubles.auth->script.Push("SignUpWithUsernamePassword", Outcome::Authentication("taken"));
    o.AddCredentials("kim", "Secret1!");
    EXPECT_EQ(o.exceptions(), 2);
    EXPECT_EQ(Prefs::GetString("userN"), "before");
    EXPECT_EQ(CredentialStore::Get("pasw"), "");
}

TEST(SecondPanel, SignInShowsTheTypedNameAndSyncsTheEconomyOnce) {
    AuthGame o;
    o.settings().LoggedInText->text = "old";
    o.SignIn("kim", "Secret1!");
    EXPECT_EQ(o.Args("SignOut"), std::vector<std::string>{"false"}) << "signs out first";
    EXPECT_EQ(o.Args("SignInWithUsernamePassword"), (std::vector<std::string>{"kim", "Secret1!"}));
    EXPECT_EQ(o.settings().LoggedInText->text, "kim");
    EXPECT_EQ(o.doubles.economy->script.Count("SyncConfiguration"), 1);
    EXPECT_EQ(o.Calls("SignInAnonymously"), 0);
}

TEST(SecondPanel, RefusedSignInSignsOutAgainAndFallsBackToAnonymous) {
    AuthGame o;
    o.settings().LoggedInText->text = "old";
    o.doubles.auth->script.Push("SignInWithUsernamePassword",
                                Outcome::Authentication("wrong password"));
    o.SignIn("kim", "Wrong1!");
    EXPECT_EQ(LogCount(LogLevel::Exception, "wrong password"), 1);
    // One sign-out comes before the attempt and a second after the refusal, ahead of the anonymous
    // sign-in.
    EXPECT_EQ(o.Calls("SignOut"), 2);
    EXPECT_EQ(o.Calls("SignInAnonymously"), 1);
    EXPECT_TRUE(Game::LogHas("PlayerID: player-1"));
    // Unlike a failed add, a refused sign-in still stores what was typed.
    EXPECT_EQ(Prefs::GetString("userN"), "kim") << "the typed values stay";
    EXPECT_EQ(CredentialStore::Get("pasw"), "Wrong1!");
    EXPECT_EQ(o.settings().LoggedInText->text, "old");
    // The anonymous fallback succeeds here, yet it neither syncs the economy nor changes the shown
    // name.
    EXPECT_EQ(o.doubles.economy->script.Count("SyncConfiguration"), 0);
}

TEST(SecondPanel, RefusedSignInWithAnEmptyNameBecomesAnonymous) {
    AuthGame o;
    o.doubles.auth->script.Push("SignInWithUsernamePassword", Outcome::Authentication());
    o.SignIn("", "");
    // The fallback stores this name in place of an empty one; a typed name such as "kim" is kept.
    EXPECT_EQ(Prefs::GetString("userN"), "anonymous");
}

TEST(SecondPanel, OtherRequestFailureEndsSignedOutWithoutFallback) {
    AuthGame o;
    // Begins signed in, so the false at the end has to come from the attempt itself.
    o.doubles.auth->signedIn = true;
    // Only the failure kind differs from the refused sign-in above: a request failure does not
    // lead to the anonymous sign-in.
    o.doubles.auth->script.Push("SignInWithUsernamePassword", Outcome::Request("timed out"));
    o.SignIn("kim", "Secret1!");
    EXPECT_EQ(LogCount(LogLevel::Exception, "timed out"), 1);
    EXPECT_EQ(o.Calls("SignInAnonymously"), 0);
    EXPECT_FALSE(o.doubles.auth->signedIn);
}

TEST(SecondPanel, SignOutHidesTheLoggedInMenu) {
    AuthGame o;
    // Shown by hand, without a sign-in, so that signout() has a visible menu to hide.
    o.settings().LoggedInMenu->SetActive(true);
    o.component<auth>().signout();
    EXPECT_EQ(o.Args("SignOut"), std::vector<std::string>{"false"});
    EXPECT_FALSE(o.settings().LoggedInMenu->activeSelf());
}

}  // namespace
