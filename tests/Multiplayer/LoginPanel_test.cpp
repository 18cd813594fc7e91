// The sign-in, sign-up and sign-out panel: typed fields, the eight sign-up rules in
// order, the cleaned user name, the stored entries and the games-service code sign-in.
#include <gtest/gtest.h>

#include "Multiplayer/AccountTestSupport.h"

using namespace account_test;

namespace {

/// A game whose chain is quiet (no games service, nothing stored, anonymous refused), so
/// only the panel signs in.
struct PanelGame : OnlineGame {
    // The chain must run out before the panel is used: its refused anonymous attempt comes about 2
    // s after the start and is recorded like any other call. Clearing the log and the calls after
    // 2.5 s makes every count start at 0 and every Args index refer to the panel's own requests.
    PanelGame() {
        NoGamesService();
        doubles.auth->script.SetDefault("SignInAnonymously", Outcome::Request("offline"));
        Start();
        Wait(2.5f);
        Log::Clear();
        doubles.auth->script.calls.clear();
        OpenPlayerAccount();
    }
    // The click only starts the work. The 0.2 s let the sign-up and what follows it, the rename,
    // the stored entries and the lobby refresh, finish before a test looks at the results.
    void SignUp(const std::string& name, const std::string& password) {
        TypeInto("SignUpUsername", name);
        TypeInto("SignUpPassword", password);
        game->Click("SignUpButton");
        Wait(0.2f);
    }
    // Typing replaces what an earlier call left in the fields, so a test can sign in several times
    // in one game.
    void SignIn(const std::string& name, const std::string& password) {
        TypeInto("SignInUsername", name);
        TypeInto("SignInPassword", password);
        game->Click("SignInButton");
        Wait(0.2f);
    }
    // Tests compare this pointer with the entries of tickorcheckT, so they check for the same
    // sprite object: index 0 is the tick, index 1 the cross.
    std::shared_ptr<Sprite> picture() { return login().tickorcheck->GetComponent<Image>()->sprite; }
    bool pictureShown() { return login().tickorcheck->activeSelf(); }
    std::string ruleMessage() { return login().acinfo->text; }
};

// Exactly eight characters, the shortest length allowed, with an upper-case and a lower-case
// letter, a digit and a punctuation mark. A case that uses it can therefore fail only on its user
// name.
const std::string kGoodPassword = "Abcdef1!";

// The name becomes the suffix of the generated test, so it has to be unique and made of letters
// and digits. The signUpName is the name after trimming and cleaning; it is needed for refused
// cases too, because it is logged before any rule stops the sign-up.
struct RuleCase {
    const char* name;
    std::string typedName, password;
    std::string message;  // "" when every rule holds
    std::string signUpName;
};

/// The password as sent: spaces removed at both ends.
std::string spacesTrimmed(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    size_t e = s.find_last_not_of(' ');
    // An input of nothing but spaces has no first position, and substr would throw on npos, hence
    // the separate case. For "  Abcdef1!  " b is 2 and e is 9, which gives the 8 characters from
    // index 2.
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

class SignUpRules : public ::testing::TestWithParam<RuleCase> {};

// Each case gets a game of its own, so the message and the picture come from this one attempt. A
// refused case ends at the early return; the checks after it are for cases that pass every rule.
TEST_P(SignUpRules, FirstBrokenRuleShowsTheCrossAndSendsNothing) {
    const RuleCase& c = GetParam();
    PanelGame o;
    o.SignUp(c.typedName, c.password);
    EXPECT_TRUE(o.pictureShown());
    EXPECT_TRUE(Game::LogHas("Registering with username: " + c.signUpName));
    if (!c.message.empty()) {
        EXPECT_EQ(o.ruleMessage(), c.message);
        EXPECT_EQ(o.picture(), o.login().tickorcheckT[1]) << "the cross";
        // A broken rule has to stop the sign-up before the request and before anything is stored,
        // otherwise the next start would try a name that was never registered.
        EXPECT_EQ(o.Calls("SignUpWithUsernamePassword"), 0);
        EXPECT_EQ(CredentialStore::Get("usr"), "");
        return;
    }
    EXPECT_EQ(o.ruleMessage(), "");
    const std::string sentPassword = spacesTrimmed(c.password);
    // The name goes out cleaned but the password only trimmed, and the stored pair must equal the
    // sent pair for a later automatic sign-in to work.
    EXPECT_EQ(o.Args("SignUpWithUsernamePassword"), (std::vector{c.signUpName, sentPassword}));
    EXPECT_EQ(o.picture(), o.login().tickorcheckT[0]) << "the tick";
    EXPECT_EQ(CredentialStore::Get("usr"), c.signUpName);
    EXPECT_EQ(CredentialStore::Get("psw"), sentPassword);
}

// 20 and 21 code units.
const std::string k20 = "abcdefghijklmnopqrst";
// Strings at namespace scope are initialised in the order they are defined in the file, so this
// must stay below k20.
const std::string k21 = k20 + "u";

// The limits are tested from both sides: names of 3 to 20 and passwords of 8 to 20 code units
// pass. The 21-character password also lacks an upper-case letter, which shows that the length is
// judged first. Lengths count UTF-16 units, so "a" with an emoji makes 3 and passes, while the
// emoji alone makes 2 and is too short.
INSTANTIATE_TEST_SUITE_P(
    Table, SignUpRules,
    ::testing::Values(
        RuleCase{"NameTwo", "ab", kGoodPassword, "Username too short.", "ab"},
        RuleCase{"NameThree", "abc", kGoodPassword, "", "abc"},
        RuleCase{"NameTwenty", k20, kGoodPassword, "", k20},
        RuleCase{"NameTwentyOne", k21, kGoodPassword, "Username too long.", k21},
        // The name rules come first, the length rules before the character classes.
        RuleCase{"NameBeforePassword", "ab", "x", "Username too short.", "ab"},
        RuleCase{"PasswordSeven", "abc", "Abcde1!", "Password too short.", "abc"},
        RuleCase{"PasswordEight", "abc", "Abcdef1!", "", "abc"},
        RuleCase{"PasswordTwenty", "abc", "Abcdefghijklmnopq1!x", "", "abc"},
        RuleCase{"PasswordTwentyOne", "abc", "abcdefghijklmnopqr1!x", "Password too long.", "abc"},
        RuleCase{"NoLower", "abc", "ABCDEFG1!", "Password needs to contain a Lowercase char.",
                 "abc"},
        RuleCase{"NoUpper", "abc", "abcdefgh1!", "Password needs to contain an Uppercase char.",
                 "abc"},
        // A plus sign is a symbol, not punctuation; an exclamation mark is punctuation.
        RuleCase{"PlusIsNoSymbol", "abc", "Abcdefgh1+", "Password needs to contain a Symbol.",
                 "abc"},
        RuleCase{"DollarIsNoSymbol", "abc", "Abcdefgh1$", "Password needs to contain a Symbol.",
                 "abc"},
        RuleCase{"ExclamationIsSymbol", "abc", "Abcdefgh1!", "", "abc"},
        RuleCase{"NoNumber", "abc", "Abcdefgh!!", "Password needs to contain a Number.", "abc"},
        // Spaces round the password go before the rules: seven characters remain.
        RuleCase{"PasswordTrimmed", "abc", "  Abcde1!  ", "Password too short.", "abc"},
        RuleCase{"PasswordTrimmedPasses", "abc", "  Abcdef1!  ", "", "abc"},
        // Unicode classes: letters beyond ASCII, a guillemet (punctuation), an Arabic-Indic
        // digit (a number).
        RuleCase{"UnicodeClasses", "abc", "\xC3\x84\xC3\xB6xyzw\xC2\xAB\xD9\xA1", "", "abc"},
        // Cleaning is per UTF-16 code unit: "ö" is one "-", an emoji two.
        RuleCase{"Joerg", "J\xC3\xB6rg", kGoodPassword, "", "J-rg"},
        RuleCase{"BeyondBasicPlane", "a\xF0\x9F\x98\x80", kGoodPassword, "", "a--"},
        RuleCase{"BeyondBasicPlaneShort", "\xF0\x9F\x98\x80", kGoodPassword, "Username too short.",
                 "--"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoginPanel, MaxPowerSignsUpCleanedAndKeepsTheTypedName) {
    PanelGame o;
    // Two names come out of one input. Trimming gives "Max Power!", which becomes the player name;
    // replacing the space and the exclamation mark by "-" gives "Max-Power-", which is the account
    // name that is sent and stored.
    o.SignUp("  Max Power! ", kGoodPassword);
    EXPECT_EQ(o.Args("SignUpWithUsernamePassword"),
              (std::vector<std::string>{"Max-Power-", kGoodPassword}));
    EXPECT_EQ(o.Args("UpdatePlayerName"), std::vector<std::string>{"Max Power!"});
    EXPECT_EQ(o.LoginText(), "Logged in as:\nMax Power!");
    EXPECT_TRUE(Game::LogHas("Signed up successfully. Name: Max Power!. ID: player-1"));
    EXPECT_EQ(CredentialStore::Get("usr"), "Max-Power-");
    EXPECT_EQ(CredentialStore::Get("psw"), kGoodPassword);
    EXPECT_EQ(o.LobbyRefreshes(), 1);
    EXPECT_FALSE(LogMentions(kGoodPassword)) << "no password in the log";
}

TEST(LoginPanel, PasswordFieldShowsDotsButTheTypedPasswordIsSent) {
    PanelGame o;
    o.TypeInto("SignUpUsername", "kim");
    o.TypeInto("SignUpPassword", kGoodPassword);
    // Asserted because the test means nothing unless label and field differ: a password read from
    // the label would then be sent as dots.
    ASSERT_NE(o.login().pswTr->text, kGoodPassword) << "the label shows dots";
    o.g().Click("SignUpButton");
    o.Wait(0.2f);
    EXPECT_EQ(o.Args("SignUpWithUsernamePassword"),
              (std::vector<std::string>{"kim", kGoodPassword}));
}

TEST(LoginPanel, SignUpAfterABrokenRuleShowsTheTickBesideTheOldMessage) {
    PanelGame o;
    o.SignUp("kim", "short");
    ASSERT_EQ(o.ruleMessage(), "Password too short.");
    // A successful sign-up changes the picture but does not clear acinfo, so the message of the
    // first attempt stays on screen.
    o.SignUp("kim", kGoodPassword);
    EXPECT_EQ(o.picture(), o.login().tickorcheckT[0]);
    EXPECT_EQ(o.ruleMessage(), "Password too short.");
}

TEST(LoginPanel, RefusedSignUpLeavesEverythingAsItWas) {
    PanelGame o;
    o.SignUp("kim", "short");  // the cross
    // The next password passes every rule, so this refusal comes from the service and not from the
    // panel.
    o.doubles.auth->script.Push("SignUpWithUsernamePassword", Outcome::Authentication("taken"));
    o.SignUp("kim", kGoodPassword);
    // Still the cross of the first attempt: the tick is set only once the service has accepted.
    // Rename, stored entries, label and lobby refresh wait for the same point, which the checks
    // below confirm one by one.
    EXPECT_EQ(o.picture(), o.login().tickorcheckT[1]);
    EXPECT_TRUE(LogMentions("taken"));
    EXPECT_EQ(o.Calls("UpdatePlayerName"), 0);
    EXPECT_EQ(CredentialStore::Get("usr"), "");
    EXPECT_EQ(CredentialStore::Get("psw"), "");
    EXPECT_EQ(o.LoginText(), "Not signed in");
    EXPECT_EQ(o.LobbyRefreshes(), 0);
}

TEST(LoginPanel, SignInSendsTheTrimmedCleanedNameWithoutAnyRule) {
    PanelGame o;
    // One character and an empty password would both break the sign-up rules, yet the request goes
    // out. Sign-in leaves the verdict to the service.
    o.SignIn(" k ", "");
    EXPECT_EQ(o.Args("SignInWithUsernamePassword"), (std::vector<std::string>{"k", ""}));
    EXPECT_EQ(o.ruleMessage(), "");

    // Only the outer spaces of the password go; the inner one is kept. The name is trimmed first,
    // so its outer spaces do not turn into "-".
    o.SignIn("  J\xC3\xB6rg ", "  Pa ss  ");
    EXPECT_EQ(o.Args("SignInWithUsernamePassword", 1), (std::vector<std::string>{"J-rg", "Pa ss"}));
    EXPECT_EQ(o.LoginText(), "Logged in as:\nBraveOtter#1024");
    EXPECT_TRUE(Game::LogHas("Signed in. Name: BraveOtter#1024. ID: player-1"));
    EXPECT_EQ(CredentialStore::Get("usr"), "J-rg");
    EXPECT_EQ(CredentialStore::Get("psw"), "Pa ss");
    EXPECT_TRUE(o.login().signedin);
    // One refresh for each of the two accepted sign-ins.
    EXPECT_EQ(o.LobbyRefreshes(), 2);
}

TEST(LoginPanel, RefusedSignInStoresNothing) {
    PanelGame o;
    o.doubles.auth->script.Push("SignInWithUsernamePassword",
                                Outcome::Authentication("wrong password"));
    o.SignIn("kim", "Secret1!");
    EXPECT_TRUE(LogMentions("wrong password"));
    // The entries are written after the service accepts, so a mistyped password never reaches the
    // store, where the next start would use it.
    EXPECT_EQ(CredentialStore::Get("usr"), "");
    EXPECT_EQ(CredentialStore::Get("psw"), "");
    EXPECT_EQ(o.LoginText(), "Not signed in");
    EXPECT_EQ(o.LobbyRefreshes(), 0);
    EXPECT_FALSE(o.login().signedin);
}

TEST(LoginPanel, SignOutKeepsTheEntriesForTheNextStart) {
    PanelGame o;
    o.SignIn("kim", "Secret1!");
    CredentialStore::Set("token", "kept-token");
    // Makes sure that the signed-out state below is the work of the click.
    ASSERT_TRUE(o.doubles.auth->signedIn);
    o.g().Click("SignOutButton");
    EXPECT_EQ(o.Args("SignOut"), std::vector<std::string>{"false"});
    EXPECT_FALSE(o.doubles.auth->signedIn);
    EXPECT_FALSE(o.login().logoutP->activeSelf());
    EXPECT_EQ(o.LoginText(), "Logged in as:\nBraveOtter#1024") << "the label keeps its text";
    EXPECT_EQ(CredentialStore::Get("usr"), "kim");
    EXPECT_EQ(CredentialStore::Get("psw"), "Secret1!");
    EXPECT_EQ(CredentialStore::Get("token"), "kept-token");

    // The next start of the main scene signs in with them again.
    o.doubles.auth->script.calls.clear();
    o.g().Load("Sandbox");
    // Long enough for the 2 s wait of the stored-entry strand. The token is tried before the user
    // name, so it is the token that signs in although "usr" and "psw" are stored too.
    o.Wait(3);
    EXPECT_EQ(o.Args("SignInWithAccessToken"), std::vector<std::string>{"kept-token"});
}

TEST(LoginPanel, GamesServiceCodeSignsInAfterOneSecondAndStoresNoCredentials) {
    PanelGame o;
    // Filled beforehand so that both overwriting and clearing the entries would show at the end of
    // the test.
    CredentialStore::Set("usr", "earlier");
    CredentialStore::Set("psw", "Earlier1!");
    o.login().LoginGP("typed-code-5");
    o.Wait(0.9f);
    EXPECT_EQ(o.Calls("SignInWithGamesService"), 0) << "it waits 1000 ms first";
    // 1.2 s in total; together with the check at 0.9 s this brackets the one-second delay.
    o.Wait(0.3f);
    EXPECT_EQ(o.Args("SignInWithGamesService"), std::vector<std::string>{"typed-code-5"});
    EXPECT_EQ(o.LoginText(), "Logged in as:\nBraveOtter#1024");
    EXPECT_TRUE(Game::LogHas("Signed in. Name: BraveOtter#1024. ID: player-1"));
    EXPECT_EQ(o.LobbyRefreshes(), 1);
    EXPECT_EQ(CredentialStore::Get("usr"), "earlier");
    EXPECT_EQ(CredentialStore::Get("psw"), "Earlier1!");
    EXPECT_FALSE(LogMentions("typed-code-5"));
}

TEST(LoginPanel, TimeScaleZeroDoesNotHoldTheCodeSignIn) {
    PanelGame o;
    // Game time stands still from here, so the request can only arrive if the delay counts real
    // time.
    Time::timeScale = 0;
    o.login().LoginGP("typed-code-5");
    o.Wait(1.3f);
    EXPECT_EQ(o.Calls("SignInWithGamesService"), 1);
}

}  // namespace
