// The backend e-mail account: the start-up login, the ten-second cycle in game time,
// the provider test, registration, login, the account's user name and logout.
#include <gtest/gtest.h>

#include "Multiplayer/AccountTestSupport.h"

using namespace account_test;

namespace {

/// The main scene with the backend refusing every login unless told otherwise, and a
/// quiet sign-in chain.
struct BackendGame : OnlineGame {
    // Runs the main scene against a fake backend and follows an account through start-up login,
    // registration, login and logout. Credentials go to CredentialStore, while the user name and
    // block count go to Prefs, and the fake records the requests it receives. Outcomes must be
    // scripted before the call that uses them, which is why the start-up refusals are pushed
    // before the scene starts. A cycle measured in scaled game time stores the count under "bc"
    // and uploads it when an account is logged in, so the lengths of the waits matter.
    explicit BackendGame(bool startupLoginSucceeds = false,
                         std::vector<std::pair<std::string, std::string>> stored = {}) {
        NoGamesService();
        if (!startupLoginSucceeds)
            doubles.backend->script.Push("LoginWithEmailAddress", Outcome::Request("no account"));
        if (stored.empty()) {
            Start();
        } else {
            // The first scene's start-up login takes the scripted refusal, the second
            // finds the stored entries.
            doubles.backend->script.Push("LoginWithEmailAddress", Outcome::Request("first run"));
            StartWithStored(stored);
        }
        // Lets the start-up answer arrive. This tenth of a second already counts towards the first
        // ten-second cycle, which the waits in the tests allow for.
        Wait(0.1f);
    }
    FakeHostedBackend& backend() { return *doubles.backend; }
    void Blocks(int n) { g().world().placedBlockCount = n; }
    int uploads() { return static_cast<int>(backend().statisticUpdates.size()); }
    void OpenAccountForms() {
        g().Click("AccountButton");
        g().Click("ShowRegisterButton");
        g().Click("ShowLoginButton");
    }
    // Needs the forms from OpenAccountForms. It returns directly after the click, so a test must
    // Wait before it reads the outcome.
    void Register(const std::string& user, const std::string& email, const std::string& pw) {
        TypeInto("RegisterUsername", user);
        TypeInto("RegisterEmail", email);
        TypeInto("RegisterPassword", pw);
        g().Click("RegisterButton");
    }
    void LogIn(const std::string& email, const std::string& pw) {
        TypeInto("LoginEmail", email);
        TypeInto("LoginPassword", pw);
        g().Click("LoginButton");
    }
};

TEST(BackendAccount, FirstRunLogsInWithEmptyEntriesAndOnlyStoresTheCount) {
    BackendGame o;
    ASSERT_EQ(o.backend().logins.size(), 1u);
    EXPECT_EQ(o.backend().logins[0].email, "");
    EXPECT_EQ(o.backend().logins[0].password, "");
    EXPECT_FALSE(o.accounts().loggedIn);
    o.Blocks(7);
    // With the 0.1 s from construction this reaches 9.9 s, just short of the first cycle; the 0.4
    // s below lead to 10.3 s.
    o.Wait(9.8f);
    EXPECT_FALSE(Prefs::HasKey("bc")) << "the first store comes after ten seconds";
    o.Wait(0.4f);
    EXPECT_EQ(Prefs::GetInt("bc", -1), 7);
    o.Blocks(9);
    o.Wait(10);
    EXPECT_EQ(Prefs::GetInt("bc", -1), 9);
    // The count is stored locally even while logged out; only the upload depends on a login.
    EXPECT_EQ(o.uploads(), 0);
}

TEST(BackendAccount, StartupLoginWithStoredEntriesUploadsEveryCycle) {
    BackendGame o(true, {{"email", "ann@gmail.com"}, {"pwd", "Hunter22!"}});
    Prefs::SetString("user", "ann");
    // The launch that stored the entries made a login of its own, so the list may hold more than
    // one and only the last is compared.
    ASSERT_GE(o.backend().logins.size(), 1u);
    EXPECT_EQ(o.backend().logins.back().email, "ann@gmail.com");
    EXPECT_EQ(o.backend().logins.back().password, "Hunter22!");
    EXPECT_TRUE(o.accounts().loggedIn);
    o.Blocks(1234);
    o.Wait(10.2f);
    ASSERT_EQ(o.uploads(), 1);
    const auto& stats = o.backend().statisticUpdates[0].statistics;
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].statisticName, "BlocksPlaced");
    EXPECT_EQ(stats[0].value, 1234);
    o.Blocks(1240);
    o.Wait(10);
    // A second upload is made with the full count of 1240, not the difference of 6 since the
    // first.
    ASSERT_EQ(o.uploads(), 2);
    EXPECT_EQ(o.backend().statisticUpdates[1].statistics[0].value, 1240) << "overwrites";
    // The stored password must not show up in the log on the way to the backend.
    EXPECT_FALSE(LogMentions("Hunter22!"));
}

// One row of the timing table. Both times are real seconds, so scale times seconds gives game
// time: at scale 4, 2.35 s make 9.4 s and 2.6 s make 10.4 s, one on each side of the ten-second
// mark even with the start-up tenth added.
struct CycleCase {
    const char* name;
    float scale;
    // Real seconds from a moment just after start: no cycle yet / one cycle done.
    float before, after;
};
class CycleTime : public ::testing::TestWithParam<CycleCase> {};

TEST_P(CycleTime, OneCycleTakesTenSecondsOfGameTime) {
    const CycleCase& c = GetParam();
    BackendGame o;
    o.Blocks(5);
    // The scale is changed only after construction, so the start-up wait ran at normal speed in
    // every row.
    Time::timeScale = c.scale;
    // Small steps of 0.05 s keep the overshoot low: at scale 4 one step is 0.2 s of game time. The
    // cast drops any fraction, so a run can be one step short, which the margins in the table
    // absorb.
    o.g().Step(static_cast<int>(c.before / 0.05f), 0.05f);
    EXPECT_FALSE(Prefs::HasKey("bc"));
    o.g().Step(static_cast<int>((c.after - c.before) / 0.05f), 0.05f);
    EXPECT_EQ(Prefs::GetInt("bc", -1), 5);
}

// The generator turns the row's name into the test's name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, CycleTime,
                         ::testing::Values(CycleCase{"Normal", 1, 9.6f, 10.2f},
                                           CycleCase{"Fourfold", 4, 2.35f, 2.6f},
                                           CycleCase{"Tenth", 0.1f, 97.f, 100.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BackendAccount, PausedWorldCompletesNoCycle) {
    BackendGame o;
    o.g().EnterSandbox();
    o.Blocks(3);
    o.g().world().Pause();
    ASSERT_EQ(Time::timeScale, 0.f);
    // Thirty real seconds would cover three cycles at normal speed, but at scale 0 no game time
    // passes.
    o.Wait(30);
    EXPECT_FALSE(Prefs::HasKey("bc"));
    // Pause works as a toggle, so this second call resumes the world and the waiting cycle goes
    // on.
    o.g().world().Pause();
    o.Wait(10.5f);
    EXPECT_EQ(Prefs::GetInt("bc", -1), 3);
}

// One row of the provider table: the typed address and whether a registration request should reach
// the backend.
struct DomainCase {
    const char* name;
    std::string email;
    bool registers;
};
class ProviderTest : public ::testing::TestWithParam<DomainCase> {};

TEST_P(ProviderTest, OnlyAConfiguredDomainAnywhereInTheTextRegisters) {
    const DomainCase& c = GetParam();
    BackendGame o;
    o.OpenAccountForms();
    o.Register("ann", c.email, "Hunter22!");
    o.Wait(0.1f);
    // The check happens before sending: a refused address leaves no request at all, so this is not
    // a backend answer.
    EXPECT_EQ(o.backend().registrations.size(), c.registers ? 1u : 0u);
    if (!c.registers) {
        EXPECT_EQ(o.accounts().registerText->text, "") << "no message";
    }
}

// The test is a plain, case-sensitive search for the provider text including its at sign. Text
// after the domain or around it therefore still registers, while a capital letter or a missing at
// sign does not.
INSTANTIATE_TEST_SUITE_P(Table, ProviderTest,
                         ::testing::Values(DomainCase{"Gmail", "ann@gmail.com", true},
                                           DomainCase{"Outlook", "ann@outlook.com", true},
                                           DomainCase{"Yahoo", "ann@yahoo.com", true},
                                           DomainCase{"TextAfterIt", "ann@gmail.com.example", true},
                                           DomainCase{"InTheMiddle", "x@yahoo.com y", true},
                                           DomainCase{"LetterCase", "ann@Gmail.com", false},
                                           DomainCase{"NoAtSign", "anngmail.com", false},
                                           DomainCase{"OtherProvider", "ann@example.com", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BackendAccount, RegistrationStoresTheFormAsItIsWhenTheReplyArrives) {
    BackendGame o;
    o.OpenAccountForms();
    // Holding the answer opens a gap between sending and storing, in which the form can be
    // changed.
    o.backend().script.Push("RegisterUser", Outcome::Success().Held());
    o.Register("ann", "ann@gmail.com", "Hunter22!");
    // The request is already recorded without any Wait, so it carries the form's values from the
    // moment of the click.
    ASSERT_EQ(o.backend().registrations.size(), 1u);
    const RegisterUserRequest& r = o.backend().registrations[0];
    EXPECT_EQ(r.email, "ann@gmail.com");
    EXPECT_EQ(r.username, "ann");
    EXPECT_EQ(r.displayName, "ann");
    EXPECT_EQ(r.password, "Hunter22!") << "the typed password, not the dots";
    EXPECT_TRUE(r.requireBothUsernameAndEmail);

    // Name and address are edited while the request is pending; the password is left alone. The
    // checks below expect the edited values in storage, although the backend registered the first
    // ones.
    o.TypeInto("RegisterUsername", "annie");
    o.TypeInto("RegisterEmail", "annie@outlook.com");
    o.backend().ReleaseHeld();
    o.Wait(0.1f);
    EXPECT_EQ(o.accounts().registerText->text, "Account Created!");
    EXPECT_EQ(CredentialStore::Get("email"), "annie@outlook.com");
    EXPECT_EQ(CredentialStore::Get("pwd"), "Hunter22!");
    EXPECT_EQ(Prefs::GetString("user"), "annie");
    EXPECT_FALSE(CredentialStore::Get("user") == "annie") << "\"user\" is a preference";
    EXPECT_EQ(o.accounts().LoggedInText->text, "annie");
    EXPECT_TRUE(o.accounts().loggedIn);
    EXPECT_TRUE(o.settings().AccountUI->enabled) << "the account panel opens";

    // Logged in at once: the next cycle uploads.
    o.Blocks(4);
    o.Wait(10.2f);
    EXPECT_EQ(o.uploads(), 1);
}

TEST(BackendAccount, RefusedRegistrationShowsFailedAndStoresNothing) {
    BackendGame o;
    o.OpenAccountForms();
    // The start-up login has used up its own scripted refusal, and this one is queued under
    // another call name, so it can only affect the registration.
    o.backend().script.Push("RegisterUser", Outcome::Request("exists"));
    o.Register("ann", "ann@gmail.com", "Hunter22!");
    o.Wait(0.1f);
    EXPECT_EQ(o.accounts().registerText->text, "Failed.");
    // Nothing is written before the backend accepts, so a failed attempt leaves no credentials for
    // the next start-up login.
    EXPECT_EQ(CredentialStore::Get("email"), "");
    EXPECT_FALSE(Prefs::HasKey("user"));
    EXPECT_FALSE(o.accounts().loggedIn);
}

TEST(BackendAccount, LoginThenTheUserNameArrivesWithTheAccountInfo) {
    BackendGame o;
    Prefs::SetString("user", "before");
    o.OpenAccountForms();
    o.backend().accountInfo = {"p-9", "ann_backend", "Ann"};
    // Login and account info are separate requests. Holding the second makes the state between
    // them visible: logged in with credentials stored, but still with the old user name.
    o.backend().script.Push("GetAccountInfo", Outcome::Success().Held());
    o.LogIn("ann@gmail.com", "Hunter22!");
    o.Wait(0.1f);
    EXPECT_EQ(o.accounts().loginT->text, "Logged In!");
    EXPECT_TRUE(o.accounts().loggedIn);
    EXPECT_EQ(CredentialStore::Get("email"), "ann@gmail.com");
    EXPECT_EQ(CredentialStore::Get("pwd"), "Hunter22!");
    EXPECT_EQ(Prefs::GetString("user"), "before") << "only the account info changes it";
    ASSERT_EQ(o.backend().accountInfoRequests.size(), 1u);
    EXPECT_EQ(o.backend().accountInfoRequests[0].email, "ann@gmail.com");
    o.backend().ReleaseHeld();
    o.Wait(0.1f);
    // The user name is the second value of the account info, "ann_backend", and not the third,
    // "Ann".
    EXPECT_EQ(Prefs::GetString("user"), "ann_backend");
    EXPECT_EQ(o.accounts().LoggedInText->text, "ann_backend");
}

TEST(BackendAccount, FailedAccountInfoKeepsTheUserName) {
    BackendGame o;
    Prefs::SetString("user", "before");
    o.accounts().LoggedInText->text = "before";
    o.OpenAccountForms();
    o.backend().script.Push("GetAccountInfo", Outcome::Request("unavailable"));
    o.LogIn("ann@gmail.com", "Hunter22!");
    // Long enough for both answers in turn, since the account info is requested as part of the
    // login.
    o.Wait(0.2f);
    EXPECT_EQ(Prefs::GetString("user"), "before");
    EXPECT_EQ(o.accounts().LoggedInText->text, "before");
}

TEST(BackendAccount, RefusedLoginShowsFailed) {
    BackendGame o;
    o.OpenAccountForms();
    // The refusal queued at construction went to the start-up login, so the typed login needs one
    // of its own.
    o.backend().script.Push("LoginWithEmailAddress", Outcome::Request("wrong"));
    o.LogIn("ann@gmail.com", "nope");
    o.Wait(0.1f);
    EXPECT_EQ(o.accounts().loginT->text, "Failed.");
    EXPECT_EQ(CredentialStore::Get("email"), "");
    EXPECT_FALSE(o.accounts().loggedIn);
}

TEST(BackendAccount, LogoutForgetsClearsAndStopsTheUploads) {
    BackendGame o(true, {{"email", "ann@gmail.com"}, {"pwd", "Hunter22!"}});
    // Name, label and menu are set by hand, so the checks after Logout can tell what was cleared
    // or hidden from what was kept.
    Prefs::SetString("user", "ann");
    o.accounts().LoggedInText->text = "ann";
    o.settings().LoggedInMenu->SetActive(true);
    o.accounts().Logout();
    EXPECT_EQ(o.backend().forgetCalls, 1);
    EXPECT_FALSE(o.settings().LoggedInMenu->activeSelf());
    EXPECT_EQ(CredentialStore::Get("email"), "");
    EXPECT_EQ(CredentialStore::Get("pwd"), "");
    EXPECT_EQ(Prefs::GetString("user"), "");
    EXPECT_FALSE(o.accounts().loggedIn);
    EXPECT_EQ(o.accounts().LoggedInText->text, "ann") << "labels keep their texts";
    o.Blocks(2);
    // The wait spans a full cycle. The count is still stored after logout, which shows that the
    // cycle goes on and only the upload has stopped.
    o.Wait(10.2f);
    EXPECT_EQ(Prefs::GetInt("bc", -1), 2);
    EXPECT_EQ(o.uploads(), 0);

    // The next start logs in with empty entries.
    o.g().Load("Sandbox");
    o.Wait(0.1f);
    EXPECT_EQ(o.backend().logins.back().email, "");
    EXPECT_EQ(o.backend().logins.back().password, "");
}

}  // namespace
