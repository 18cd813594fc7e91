// The automatic sign-in chain of the main scene: the games-service strand with its
// retries, the stored-entry strand 2 s of real time later, and the anonymous sign-in.
#include <gtest/gtest.h>

#include "Multiplayer/AccountTestSupport.h"

using namespace account_test;

namespace {

// These texts are looked up in the log, so they have to change together with the messages the
// chain writes.
constexpr const char* kGamesFailed =
    "Games Service Login Failed! Please check your games service setup.";
constexpr const char* kCodeRetry = "Failed to retrieve authorization code. Retrying...";

TEST(LoginChain, FirstRunWithFailingGamesServiceSignsInAnonymouslyOnce) {
    OnlineGame o;  // the games double fails authentication unless told otherwise
    o.Start();
    // Past the 2 s wait, so the stored-entry strand has had its turn and the single anonymous
    // sign-in below is the total of both strands.
    o.Wait(3);

    EXPECT_EQ(o.doubles.games->activations, 1);
    EXPECT_EQ(o.doubles.games->authentications, 1);
    EXPECT_EQ(LogCount(LogLevel::Error, kGamesFailed), 1);
    // The anonymous sign-in completed within 2 s, so the stored-entry strand did nothing.
    EXPECT_EQ(o.Calls("SignInAnonymously"), 1);
    EXPECT_EQ(o.Calls("SignInWithAccessToken"), 0);
    EXPECT_EQ(o.Calls("SignInWithUsernamePassword"), 0);
    EXPECT_EQ(o.LoginText(), "Logged in as:\nBraveOtter#1024");
    EXPECT_TRUE(Game::LogHas("Signed in. Name: BraveOtter#1024. ID: player-1"));
    EXPECT_TRUE(o.login().signedin);
    // The token of that sign-in is stored and linked, and the lobby list refreshed once.
    EXPECT_EQ(CredentialStore::Get("token"), "token-1");
    EXPECT_EQ(o.doubles.auth->linkedTokens, std::vector<std::string>{"token-1"});
    EXPECT_EQ(o.LobbyRefreshes(), 1);
    EXPECT_FALSE(LogMentions("token-1")) << "no access token in the log";
}

TEST(LoginChain, InitialisationFailureSignsNobodyIn) {
    OnlineGame o;
    // Set before Start, because initialisation belongs to the start and both strands depend on it.
    o.doubles.init->script.SetDefault("Initialize", Outcome::Request("services unreachable"));
    o.Start();
    // Well beyond 2 s, so the empty call list shows that the stored-entry strand never began, not
    // that it was still waiting.
    o.Wait(5);
    EXPECT_EQ(o.doubles.games->authentications, 0);
    EXPECT_TRUE(o.doubles.auth->script.calls.empty());
    EXPECT_TRUE(LogMentions("services unreachable"));
    EXPECT_EQ(o.LoginText(), "Not signed in");
}

// The stored-entry strand on a machine without a games service.
struct StoredCase {
    // The three strings are what the store holds at the start; an empty one makes the strand skip
    // that step. The counts are the calls expected per sign-in method, and usernameLabel is the
    // text expected in usernameT, which only the user-name sign-in fills.
    const char* name;
    std::string token, usr, psw;
    Outcome tokenOutcome;
    int tokenSignIns, passwordSignIns, anonymousSignIns;
    std::string usernameLabel;
};

class StoredEntries : public ::testing::TestWithParam<StoredCase> {};

// Without a games service the recorded calls can come only from the stored-entry strand. It tries
// the token, then the user name, then an anonymous sign-in. Success ends it, and so does a refused
// token, since the later steps are not reached after a failure.
TEST_P(StoredEntries, EachStepRunsOnlyWhileNobodyIsSignedIn) {
    const StoredCase& c = GetParam();
    OnlineGame o;
    o.NoGamesService();
    o.doubles.auth->script.SetDefault("SignInWithAccessToken", c.tokenOutcome);
    o.StartWithStored({{"token", c.token}, {"usr", c.usr}, {"psw", c.psw}});
    // The checks at 1.9 s and 2.9 s bracket the 2 s wait.
    o.Wait(1.9f);
    EXPECT_TRUE(o.doubles.auth->script.calls.empty()) << "nothing before 2 s of real time";
    o.Wait(1);

    EXPECT_EQ(o.Calls("SignInWithAccessToken"), c.tokenSignIns);
    if (c.tokenSignIns) {
        EXPECT_EQ(o.Args("SignInWithAccessToken"), std::vector{c.token});
    }
    EXPECT_EQ(o.Calls("SignInWithUsernamePassword"), c.passwordSignIns);
    if (c.passwordSignIns) {
        EXPECT_EQ(o.Args("SignInWithUsernamePassword"), (std::vector{c.usr, c.psw}));
    }
    EXPECT_EQ(o.Calls("SignInAnonymously"), c.anonymousSignIns);
    EXPECT_EQ(o.login().usernameT->text, c.usernameLabel);
    // Only the anonymous step goes on to update the status label and refresh the lobbies, so the
    // expected side effects follow from that one count.
    if (!c.anonymousSignIns) {
        // Token and user-name sign-ins leave the status label, the entries and the list.
        EXPECT_EQ(o.LoginText(), "Not signed in");
        EXPECT_EQ(o.LobbyRefreshes(), 0);
        EXPECT_FALSE(o.login().signedin);
        EXPECT_EQ(CredentialStore::Get("token"), c.token);
    } else {
        EXPECT_EQ(o.LobbyRefreshes(), 1);
    }
    EXPECT_FALSE(LogMentions("pw-Secret1!")) << "no password in the log";
}

// The three numbers are the token, user-name and anonymous calls, in the order the strand tries
// them. NameAndPassword has 0, 1, 0: the empty token is skipped, the user name succeeds and the
// anonymous step is no longer needed.
INSTANTIATE_TEST_SUITE_P(
    Table, StoredEntries,
    ::testing::Values(
        StoredCase{"TokenOnly", "stored-token", "", "", Outcome::Success(), 1, 0, 0, ""},
        // A completed token sign-in skips the stored user name.
        StoredCase{"TokenBeforeName", "stored-token", "kim", "pw-Secret1!", Outcome::Success(), 1,
                   0, 0, ""},
        // A refused token ends the strand: neither the user name nor anonymous follows.
        StoredCase{"RefusedTokenStops", "stale-token", "kim", "pw-Secret1!",
                   Outcome::Authentication("token not recognised"), 1, 0, 0, ""},
        StoredCase{"NameAndPassword", "", "kim", "pw-Secret1!", Outcome::Success(), 0, 1, 0,
                   "BraveOtter#1024"},
        // An empty "usr" skips the user-name step even with a password stored.
        StoredCase{"EmptyUserName", "", "", "pw-Secret1!", Outcome::Success(), 0, 0, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoginChain, RefusedTokenIsLogged) {
    OnlineGame o;
    o.NoGamesService();
    o.doubles.auth->script.SetDefault("SignInWithAccessToken",
                                      Outcome::Authentication("token not recognised"));
    o.StartWithStored({{"token", "stale-token"}});
    o.Wait(3);
    EXPECT_TRUE(LogMentions("token not recognised"));
    // The reason for the refusal belongs in the log, the token itself does not.
    EXPECT_FALSE(LogMentions("stale-token"));
}

TEST(LoginChain, AnonymousSignInWithStoredTokenStoresAndLinksNothing) {
    OnlineGame o;  // failing games service: the anonymous sign-in starts at once
    o.StartWithStored({{"token", "kept-token"}});
    o.Wait(3);
    EXPECT_EQ(o.Calls("SignInAnonymously"), 1);
    EXPECT_EQ(o.Calls("SignInWithAccessToken"), 0) << "already signed in when the strand ran";
    // The new sign-in has a token of its own, but it is stored and linked only when the store
    // holds none. Here the older token stays and the link is left out, while label and lobby list
    // are still updated.
    EXPECT_EQ(CredentialStore::Get("token"), "kept-token");
    EXPECT_EQ(o.Calls("LinkWithAccessToken"), 0);
    EXPECT_EQ(o.LoginText(), "Logged in as:\nBraveOtter#1024");
    EXPECT_EQ(o.LobbyRefreshes(), 1);
}

TEST(LoginChain, FailedLinkKeepsTheStoredTokenAndSkipsTheRefresh) {
    OnlineGame o;
    o.doubles.auth->script.SetDefault("LinkWithAccessToken", Outcome::Request("link failed"));
    o.Start();
    o.Wait(3);
    // This fixes the order of the steps: the token is stored before the link is tried, and the
    // refresh comes after it. A failed link therefore leaves the first done and the last undone.
    EXPECT_EQ(CredentialStore::Get("token"), "token-1");
    EXPECT_TRUE(LogMentions("link failed"));
    EXPECT_EQ(o.LobbyRefreshes(), 0);
}

TEST(LoginChain, CodeSignsInWithoutTouchingLabelsEntriesOrLobbies) {
    OnlineGame o;
    // One successful authentication and one non-empty code are enough, because a code that signs
    // in leads to no retry.
    o.doubles.games->statuses = {GamesServiceStatus::Success};
    o.doubles.games->codes = {"server-code-7"};
    o.Start();
    o.Wait(3);
    EXPECT_EQ(o.doubles.games->codeRequests, std::vector<bool>{true}) << "force refresh on";
    EXPECT_EQ(o.Args("SignInWithGamesService"), std::vector<std::string>{"server-code-7"});
    EXPECT_EQ(o.login().Token, "server-code-7");
    EXPECT_TRUE(Game::LogHas("SignIn is successful."));
    EXPECT_TRUE(o.login().signedin);
    // The stored-entry strand found the player signed in.
    EXPECT_EQ(o.Calls("SignInAnonymously"), 0);
    EXPECT_EQ(o.LoginText(), "Not signed in");
    EXPECT_EQ(o.LobbyRefreshes(), 0);
    // The code is kept in the Token field only. The "token" entry stays empty, so the next start
    // has nothing from this sign-in to use.
    EXPECT_EQ(CredentialStore::Get("token"), "");
    EXPECT_FALSE(LogMentions("server-code-7")) << "no code in the log";
}

TEST(LoginChain, RefusedCodeIsLoggedAtExceptionLevelAndTheOtherStrandSignsIn) {
    OnlineGame o;
    o.doubles.games->statuses = {GamesServiceStatus::Success};
    o.doubles.games->codes = {"server-code-7"};
    o.doubles.auth->script.SetDefault("SignInWithGamesService",
                                      Outcome::Authentication("code not verified"));
    o.Start();
    o.Wait(3);
    EXPECT_EQ(LogCount(LogLevel::Exception, "code not verified"), 1);
    EXPECT_FALSE(Game::LogHas("SignIn is successful."));
    // The refused code leaves nobody signed in. At 2 s the other strand finds neither a token nor
    // a user name and falls through to the anonymous step.
    EXPECT_EQ(o.Calls("SignInAnonymously"), 1) << "the stored-entry strand's last step";
}

// Empty codes: the first only retries, every later one also signs in anonymously. The
// stored-entry strand is stopped by a refused token so only the games strand signs in.
TEST(LoginChain, EmptyCodesRetryEveryTwoSecondsAndThenAlsoSignInAnonymously) {
    OnlineGame o;
    // Defaults rather than queued values, since the number of attempts depends on how long the
    // test runs.
    o.doubles.games->defaultStatus = GamesServiceStatus::Success;
    o.doubles.games->defaultCode = "";
    o.doubles.auth->script.SetDefault("SignInWithAccessToken", Outcome::Authentication());
    o.StartWithStored({{"token", "stale-token"}});
    // Attempts come at about 0, 2 and 4 s, and the checks at 0.5, 1.9, 2.2 and 4.2 s lie between
    // them. With every code empty, the anonymous sign-ins stay one behind the attempts: 0, 1, 2.
    o.Wait(0.5f);
    EXPECT_EQ(LogCount(LogLevel::Error, kCodeRetry), 1);
    EXPECT_EQ(o.Calls("SignInAnonymously"), 0) << "the first empty code only retries";
    o.Wait(1.4f);
    EXPECT_EQ(o.doubles.games->authentications, 1) << "the retry waits 2 s";
    o.Wait(0.3f);
    EXPECT_EQ(o.doubles.games->authentications, 2);
    EXPECT_EQ(LogCount(LogLevel::Error, kCodeRetry), 2);
    EXPECT_EQ(o.Calls("SignInAnonymously"), 1);
    o.Wait(2);
    EXPECT_EQ(o.doubles.games->authentications, 3);
    EXPECT_EQ(LogCount(LogLevel::Error, kCodeRetry), 3);
    EXPECT_EQ(o.Calls("SignInAnonymously"), 2) << "whatever the signed-in state";
    EXPECT_EQ(o.Calls("SignInWithAccessToken"), 1);
}

TEST(LoginChain, PauseHoldsTheRetryButNotTheRealTimeWait) {
    OnlineGame o;
    o.doubles.games->defaultStatus = GamesServiceStatus::Success;  // and empty codes
    o.StartWithStored({{"token", "stored-token"}});
    // Set after the start but before any wait, so the first attempt still runs and only its retry
    // is held.
    Time::timeScale = 0;
    o.Wait(5);
    EXPECT_EQ(o.doubles.games->authentications, 1) << "the retry follows game time";
    EXPECT_EQ(o.Calls("SignInWithAccessToken"), 1) << "the 2 s wait is real time";
    Time::timeScale = 1;
    // The pause counted nothing towards the retry, so a full 2 s of game time has to pass now. The
    // retry comes although the stored token has been used to sign in meanwhile.
    o.Wait(2.2f);
    EXPECT_EQ(o.doubles.games->authentications, 2);
}

TEST(LoginChain, PendingRetryGoesWithTheComponent) {
    OnlineGame o;
    o.doubles.games->defaultStatus = GamesServiceStatus::Success;
    o.Start();
    o.Wait(0.5f);
    // The first attempt has run and its empty code has left a retry waiting; without that,
    // destroying the component would prove nothing.
    ASSERT_EQ(o.doubles.games->authentications, 1);
    Destroy(&o.login().gameObject());
    // Long enough for two more attempts, at about 2 and 4 s, had the retry outlived its component.
    o.Wait(5);
    EXPECT_EQ(o.doubles.games->authentications, 1);
}

}  // namespace
