// The services in use when nothing is installed, and the test doubles the game's tests use.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "platform/services/EconomyService.h"
#include "platform/services/HostedGameBackend.h"
#include "platform/services/LobbyService.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/PhoneGamesService.h"
#include "platform/services/PlayerAuthenticationService.h"
#include "platform/services/ServiceErrors.h"
#include "support/Harness.h"
#include "support/services/RunTask.h"
#include "support/services/ServiceDoubles.h"

using namespace kestrel;
using namespace kestrel::testing;

// Checks the process-wide services reached through Current(), first as they stand with nothing
// installed and then with a ServiceDoubles object in scope. Results arrive in two ways: awaited
// tasks are driven by RunTask, which hands back the exception that ended the task or null, and
// callbacks run while the Game is stepped. Tests with callbacks therefore make the call, step a
// few frames and then look at what was stored. With the doubles, each scripted outcome is used up
// by one call in the order pushed, and later calls fall back to a default.
TEST(ServiceDefaults, NothingInstalledMeansNothingInitialises) {
    Game g;
    EXPECT_TRUE(
        Holds<RequestFailedException>(RunTask(g, OnlineServices::Current().InitializeAsync())));
    EXPECT_FALSE(OnlineServices::Current().IsInitialized());
    auto& auth = PlayerAuthenticationService::Current();
    // A plain query has no task to carry its failure, so it throws from the call itself; the
    // awaited calls below deliver the same exception type through their task.
    EXPECT_THROW((void)auth.IsSignedIn(), ServicesInitializationException);
    EXPECT_TRUE(Holds<ServicesInitializationException>(RunTask(g, auth.SignInAnonymouslyAsync())));
    EXPECT_TRUE(Holds<ServicesInitializationException>(
        RunTask(g, EconomyService::Current().SyncConfigurationAsync())));
    EXPECT_TRUE(Holds<ServicesInitializationException>(
        RunTask(g, LobbyService::Current().QueryLobbiesAsync(10))));

    bool failed = false;
    // The login reports failure through its second callback, which runs while frames are stepped.
    HostedGameBackend::Current().LoginWithEmailAddress(
        {"a@b.c", "pw"}, [](const LoginResult&) { FAIL(); },
        [&](const BackendError&) { failed = true; });
    EXPECT_FALSE(failed);  // later, never during the call
    g.Step(2);
    EXPECT_TRUE(failed);
    // With nobody logged in the refusal is thrown straight from the call, so the test can pass
    // null for both callbacks.
    EXPECT_THROW(
        HostedGameBackend::Current().GetLeaderboard({"BlocksPlaced", 5, {}}, nullptr, nullptr),
        BackendLoginRequiredException);
}

TEST(ServiceDefaults, DesktopHasNoGamesServiceSignIn) {
    Game g;
    // Optionals tell "callback has not run yet" apart from any value it might deliver.
    std::optional<GamesServiceStatus> status;
    std::optional<std::string> code;
    PhoneGamesService::Current().Activate();
    PhoneGamesService::Current().Authenticate([&](GamesServiceStatus s) { status = s; });
    PhoneGamesService::Current().RequestServerSideAccess(true, [&](std::string c) { code = c; });
    EXPECT_FALSE(status.has_value());
    g.Step(2);
    EXPECT_EQ(status, GamesServiceStatus::InternalError);
    // An empty optional does not compare equal to a string, so this also proves that the callback
    // ran.
    EXPECT_EQ(code, std::string());
}

TEST(ServiceDoublesTest, ScriptedOutcomesInOrderThenDefaults) {
    Game g;
    ServiceDoubles d;
    // Two failures are queued for three calls: the first gets the authentication failure, the
    // second the request failure, and the third finds the queue empty and succeeds by default.
    d.auth->script.Push("SignInAnonymously", Outcome::Authentication("no"));
    d.auth->script.Push("SignInAnonymously", Outcome::Request("down"));
    auto e1 = RunTask(g, PlayerAuthenticationService::Current().SignInAnonymouslyAsync());
    EXPECT_TRUE(Holds<AuthenticationException>(e1));
    auto e2 = RunTask(g, PlayerAuthenticationService::Current().SignInAnonymouslyAsync());
    EXPECT_TRUE(Holds<RequestFailedException>(e2));
    // The two scripted kinds must stay distinguishable, so a request failure may not pass for an
    // authentication one.
    EXPECT_FALSE(Holds<AuthenticationException>(e2));
    EXPECT_FALSE(PlayerAuthenticationService::Current().IsSignedIn());
    EXPECT_EQ(RunTask(g, PlayerAuthenticationService::Current().SignInAnonymouslyAsync()), nullptr);
    EXPECT_TRUE(PlayerAuthenticationService::Current().IsSignedIn());
    EXPECT_EQ(PlayerAuthenticationService::Current().AccessToken(), "token-1");
    std::optional<std::string> name;
    // The optional passed last receives the task's result, while the return value still reports
    // the exception.
    EXPECT_EQ(RunTask(g, PlayerAuthenticationService::Current().GetPlayerNameAsync(true), &name),
              nullptr);
    EXPECT_EQ(name, "BraveOtter#1024");
    // Failed calls are counted too: two scripted failures and one default success make 3.
    EXPECT_EQ(d.auth->script.Count("SignInAnonymously"), 3);
}

TEST(ServiceDoublesTest, HeldCallsWaitForRelease) {
    Game g;
    ServiceDoubles d;
    d.auth->script.Push("SignInWithUsernamePassword", Outcome::Success().Held());
    bool done = false;
    // The coroutine takes the flag as a reference parameter instead of capturing it; done is
    // declared before the task and so outlives it. Inside the lambda, d is that flag and not the
    // doubles.
    auto signIn = [](bool& d) -> Task<bool> {
        co_await PlayerAuthenticationService::Current().SignInWithUsernamePasswordAsync("u", "p");
        d = true;
        co_return true;
    };
    auto t = signIn(done);
    // Several frames pass to show that a held call stays pending however long the game runs, not
    // just for one step.
    g.Step(5);
    EXPECT_FALSE(done);
    EXPECT_EQ(d.auth->HeldCount(), 1u);
    d.auth->ReleaseHeld();
    // The coroutine gets frames to resume in after the release, before its flag is checked.
    g.Step(2);
    EXPECT_TRUE(done);
    // The script also records each call's arguments, in order, under the method's name.
    EXPECT_EQ(d.auth->script.Of("SignInWithUsernamePassword")[0].args[0], "u");
}

TEST(ServiceDoublesTest, GamesServiceAndBackendAndLobbies) {
    Game g;
    ServiceDoubles d;
    d.games->statuses = {GamesServiceStatus::Success};
    // Two codes for three requests: the third finds none left and gets an empty string, hence the
    // expected "", "abc", "".
    d.games->codes = {"", "abc"};
    std::vector<std::string> codes;
    // Starts at a value other than the expected one, so an unrun callback would show.
    GamesServiceStatus st = GamesServiceStatus::Canceled;
    PhoneGamesService::Current().Authenticate([&](GamesServiceStatus s) { st = s; });
    for (int i = 0; i < 3; ++i)
        PhoneGamesService::Current().RequestServerSideAccess(
            true, [&](std::string c) { codes.push_back(c); });
    g.Step(2);
    EXPECT_EQ(st, GamesServiceStatus::Success);
    EXPECT_EQ(codes, (std::vector<std::string>{"", "abc", ""}));

    EXPECT_THROW(
        HostedGameBackend::Current().GetLeaderboard({"BlocksPlaced", 5, {}}, nullptr, nullptr),
        BackendLoginRequiredException);
    d.backend->script.Push("LoginWithEmailAddress", Outcome::Request("bad", 10));
    int fails = 0, oks = 0;
    // The first login takes the scripted failure and the second the default success. The
    // comparison adds 1 only if the code is 10, so fails checks the code as well as the count.
    for (int i = 0; i < 2; ++i)
        HostedGameBackend::Current().LoginWithEmailAddress(
            {"a@b.c", "pw"}, [&](const LoginResult&) { ++oks; },
            [&](const BackendError& e) { fails += e.code == 10; });
    g.Step(2);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(HostedGameBackend::Current().IsClientLoggedIn());

    d.lobbies->lobbies = {{"1", "a", "A", 4, 1, ""}, {"2", "b", "B", 4, 1, ""}};
    std::optional<std::vector<Lobby>> got;
    // Two lobbies exist but one is asked for, so the argument must cap the result.
    EXPECT_EQ(RunTask(g, LobbyService::Current().QueryLobbiesAsync(1), &got), nullptr);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->size(), 1u);
    // Neither lobby in the list has the id "9".
    EXPECT_TRUE(
        Holds<LobbyServiceException>(RunTask(g, LobbyService::Current().JoinLobbyByIdAsync("9"))));
}
