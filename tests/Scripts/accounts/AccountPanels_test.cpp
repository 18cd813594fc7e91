// The account and leaderboard panels of the start menu.
#include <gtest/gtest.h>

#include "Multiplayer/AccountTestSupport.h"

using namespace account_test;

namespace {

// Clicks through the start menu's account and leaderboard panels and reads back which canvases are
// enabled and what the labels say. The game begins with both logins refused, so a test sets the
// signed-in state it needs on the doubles before it clicks. Panels react to the click itself,
// while names and rows come from scripted services and need a Wait before they are read. Rows are
// often filled with "old" first, so that an untouched row can be told from a rewritten one.
struct MenuGame : OnlineGame {
    MenuGame() {
        NoGamesService();
        // Both outcomes must be scripted before Start, because the start-up logins use them. Push
        // queues one outcome for the next such call, while SetDefault covers repeated attempts.
        doubles.backend->script.Push("LoginWithEmailAddress", Outcome::Request("no account"));
        doubles.auth->script.SetDefault("SignInAnonymously", Outcome::Request("offline"));
        Start();
        Wait(2.5f);
        // The refused start-up logins may leave errors behind. Clearing them lets later checks
        // count only errors from the test's own clicks.
        Log::Clear();
    }
    // An unset canvas reference counts as not shown.
    bool shown(const Ref<Canvas>& c) { return c && c->enabled; }
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (auto& r : settings().BlockPlacedLB) out.push_back(r ? r->text : "<none>");
        return out;
    }
    void SetRows(const std::string& text) {
        for (auto& r : settings().BlockPlacedLB) r->text = text;
    }
};

TEST(AccountPanel, NobodySignedInOpensWithFormsClosedAndNoSignedInPart) {
    MenuGame o;
    o.g().Click("AccountButton");
    Settings& s = o.settings();
    EXPECT_TRUE(o.shown(s.AccountUI));
    EXPECT_FALSE(o.shown(s.starteruimenu));
    EXPECT_FALSE(s.registerMenu->activeSelf());
    EXPECT_FALSE(s.loginMenu->activeSelf());
    EXPECT_FALSE(s.LoggedInMenu->activeSelf());
    o.g().Click("ShowRegisterButton");
    EXPECT_TRUE(s.registerMenu->activeSelf());
    o.g().Click("ShowLoginButton");
    EXPECT_TRUE(s.loginMenu->activeSelf());
    o.g().Click("AccountBackButton");
    EXPECT_FALSE(o.shown(s.AccountUI));
    EXPECT_TRUE(o.shown(s.starteruimenu));
}

TEST(AccountPanel, SignedInWithoutANameShowsTheGeneratedOne) {
    MenuGame o;
    o.doubles.auth->signedIn = true;
    o.doubles.auth->generatedName = "QuietHeron#0042";
    o.g().Click("AccountButton");
    EXPECT_TRUE(o.settings().LoggedInMenu->activeSelf());
    // The panel opens before the name request is answered, so the label is still empty directly
    // after the click.
    EXPECT_EQ(o.settings().LoggedInText->text, "") << "the name comes later";
    o.Wait(0.1f);
    EXPECT_EQ(o.settings().LoggedInText->text, "QuietHeron#0042");
    // Comparing the whole list also proves that a single name request was made, with "true" as its
    // argument.
    EXPECT_EQ(o.Args("GetPlayerName"), std::vector<std::string>{"true"});
}

TEST(AccountPanel, FailedNameReadIsLoggedAndTheLabelKept) {
    MenuGame o;
    o.doubles.auth->signedIn = true;
    // A recognisable text is needed here: with an empty label, a failure that cleared it would
    // look the same as one that kept it.
    o.settings().LoggedInText->text = "old";
    o.doubles.auth->script.Push("GetPlayerName", Outcome::Request("name service down"));
    o.g().Click("AccountButton");
    o.Wait(0.1f);
    EXPECT_EQ(o.settings().LoggedInText->text, "old");
    EXPECT_TRUE(o.shown(o.settings().AccountUI));
    bool logged = false;
    for (auto& e : Log::Entries())
        logged |=
            e.level == LogLevel::Error && e.text.find("name service down") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST(AccountPanel, LogoutHidesOnlyTheSignedInPart) {
    MenuGame o;
    o.doubles.auth->signedIn = true;
    o.g().Click("AccountButton");
    o.Wait(0.1f);
    const std::string name = o.settings().LoggedInText->text;
    o.settings().Logout();
    EXPECT_FALSE(o.settings().LoggedInMenu->activeSelf());
    // Only the container is hidden. The label keeps the last name, so its text is no sign of being
    // signed in.
    EXPECT_EQ(o.settings().LoggedInText->text, name);
    EXPECT_TRUE(o.shown(o.settings().AccountUI));
}

TEST(LeaderboardPanel, ThreeEntriesWriteThreeRowsAndKeepTheRest) {
    MenuGame o;
    o.doubles.backend->loggedIn = true;
    // The last field is a zero-based position and the row shows it plus one: position 0 with "Ann"
    // and 1234 becomes "1. Ann - 1234 Blocks". An empty name is not replaced, which leaves two
    // spaces after "2.".
    o.doubles.backend->leaderboard.leaderboard = {
        {"p1", "Ann", 1234, 0}, {"p2", "", 50, 1}, {"p3", "Bo", 7, 2}};
    o.SetRows("old");
    o.g().Click("LeaderboardButton");
    // The panel opens before the answer.
    EXPECT_TRUE(o.shown(o.settings().LBMenu));
    EXPECT_FALSE(o.shown(o.settings().starteruimenu));
    EXPECT_EQ(o.rows()[0], "old");
    ASSERT_EQ(o.doubles.backend->leaderboardRequests.size(), 1u);
    const LeaderboardRequest& r = o.doubles.backend->leaderboardRequests[0];
    EXPECT_EQ(r.statisticName, "BlocksPlaced");
    EXPECT_EQ(r.maxResultsCount, 5);
    // No start position is set in the request; only the limit of five is, which matches the five
    // rows of the panel.
    EXPECT_FALSE(r.startPosition.has_value());
    o.Wait(0.1f);
    EXPECT_EQ(o.rows(), (std::vector<std::string>{"1. Ann - 1234 Blocks", "2.  - 50 Blocks",
                                                  "3. Bo - 7 Blocks", "old", "old"}));
}

TEST(LeaderboardPanel, WithoutABackendLoginThePanelStaysShut) {
    MenuGame o;
    o.doubles.backend->loggedIn = false;
    o.g().Click("LeaderboardButton");
    EXPECT_FALSE(o.shown(o.settings().LBMenu));
    EXPECT_TRUE(o.shown(o.settings().starteruimenu));
    // At least one error is required, not an exact number, so further log lines do not break the
    // test.
    EXPECT_GE(LogLevelCount(LogLevel::Error), 1);
}

TEST(LeaderboardPanel, ErrorAnswerKeepsTheRowsAndThePanelOpen) {
    MenuGame o;
    o.doubles.backend->loggedIn = true;
    o.SetRows("old");
    // The refusal applies to the answer, not to opening the panel: the backend login exists, so
    // the click still shows it.
    o.doubles.backend->script.Push("GetLeaderboard", Outcome::Request("busy"));
    o.g().Click("LeaderboardButton");
    o.Wait(0.1f);
    EXPECT_TRUE(o.shown(o.settings().LBMenu));
    EXPECT_EQ(o.rows(), std::vector<std::string>(5, "old"));
}

TEST(LeaderboardPanel, OverlappingAnswersWriteInTheOrderTheyArrive) {
    MenuGame o;
    o.doubles.backend->loggedIn = true;
    // The first request's answer is held back; the second answers at once.
    o.doubles.backend->script.Push("GetLeaderboard", Outcome::Success().Held());
    o.doubles.backend->leaderboard.leaderboard = {{"p2", "Second", 2, 0}};
    o.g().Click("LeaderboardButton");
    // Going back and opening again sends a second request while the first is still unanswered.
    o.g().Click("LeaderboardBackButton");
    o.g().Click("LeaderboardButton");
    o.Wait(0.1f);
    EXPECT_EQ(o.rows()[0], "1. Second - 2 Blocks");
    // The held answer takes the leaderboard as it stands on release, so changing it here gives the
    // older request its own recognisable content.
    o.doubles.backend->leaderboard.leaderboard = {{"p1", "Late", 1, 0}};
    o.doubles.backend->ReleaseHeld();
    o.Wait(0.1f);
    // The older request wins because it arrives last; answers are not matched to the latest
    // request.
    EXPECT_EQ(o.rows()[0], "1. Late - 1 Blocks");
}

TEST(LeaderboardPanel, ReturnToMenuClosesBothPanels) {
    MenuGame o;
    // The panels are opened directly, without their buttons, so no request is running while the
    // return is tested.
    o.settings().AccountUI->enabled = true;
    o.settings().LBMenu->enabled = true;
    o.settings().ReturnToMenu();
    EXPECT_FALSE(o.shown(o.settings().AccountUI));
    EXPECT_FALSE(o.shown(o.settings().LBMenu));
    EXPECT_TRUE(o.shown(o.settings().starteruimenu));
}

TEST(StartMenu, MultiplayerButtonFollowsTheSignedInState) {
    MenuGame o;
    o.g().Click("PlayButton");
    EXPECT_FALSE(o.settings().MultiplayerB->interactable);
    o.settings().ReturnToMenu();
    // The selection panel is closed by hand so that the second click starts from a closed panel.
    // The button's state is checked after that click because changing signedIn alone is not
    // expected to update it.
    o.settings().simselectui->enabled = false;
    o.doubles.auth->signedIn = true;
    o.g().Click("PlayButton");
    EXPECT_TRUE(o.settings().MultiplayerB->interactable);
}

}  // namespace
