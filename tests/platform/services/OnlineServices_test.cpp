// The online services driven through the game's interfaces, once on the core in this
// process and once through a real kestrel-services program on a loopback port.
#include "platform/services/OnlineServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/services/EconomyService.h"
#include "platform/services/HostedGameBackend.h"
#include "platform/services/LobbyService.h"
#include "platform/services/OnlineServiceSetup.h"
#include "platform/services/PhoneGamesService.h"
#include "platform/services/PlayerAuthenticationService.h"
#include "platform/services/ServiceClients.h"
#include "platform/services/ServiceCore.h"
#include "platform/services/ServiceErrors.h"
#include "support/Harness.h"
#include "support/services/RunTask.h"
#include "support/services/ServerProcess.h"

using namespace kestrel;
using namespace kestrel::testing;

namespace {

enum class Mode { Embedded, Server };

// Short enough for a test to wait until a lobby goes stale. Both modes get the same value, one
// through CoreOptions and the other on the command line.
constexpr int kLobbySeconds = 2;

/// A game with the online services installed the chosen way on a fresh database.
class Services : public ::testing::TestWithParam<Mode> {
  protected:
    // The order matters: the server needs the database path, and InstallClient looks at server_ to
    // choose the transport. GoogleTest builds a new fixture for each test, so accounts never carry
    // over from one test to the next.
    void SetUp() override {
        Log::Clear();
        db_ = dir_.path() + "/services.db";
        if (GetParam() == Mode::Server)
            server_ = std::make_unique<ServerProcess>(
                KESTREL_SERVICES_BIN, db_,
                std::vector<std::string>{"--lobby-active-seconds", std::to_string(kLobbySeconds)});
        InstallClient();
    }
    // Runs before the fixture's members are destroyed, so the installed clients are removed while
    // the server and the game still exist.
    void TearDown() override { UninstallOnlineServices(); }

    /// A fresh client (as after a restart of the game): no signed-in player, no login.
    void InstallClient() {
        // A null server_ means embedded mode. With a server, only the client is replaced and the
        // same process keeps answering.
        if (server_) {
            InstallRemoteOnlineServices(server_->url());
        } else {
            // A new core opens the same database file, so accounts outlive the client while its
            // sign-in state does not.
            services::CoreOptions o;
            o.lobbyActiveSeconds = kLobbySeconds;
            services::InstallClients(std::make_shared<services::EmbeddedTransport>(
                std::make_shared<services::ServiceCore>(db_, o)));
        }
    }
    // RunTask hands back the task's exception, and a null pointer means success.
    void Initialise() {
        ASSERT_EQ(RunTask(game, OnlineServices::Current().InitializeAsync()), nullptr);
    }

    // Looked up at each use, so a test holds no reference across a call to InstallClient.
    PlayerAuthenticationService& auth() { return PlayerAuthenticationService::Current(); }

    // Returns the failure as a value instead of throwing it, so a test can compare it with nullptr
    // or check its type with Holds.
    std::exception_ptr Do(Task<void> t) { return RunTask(game, std::move(t)); }
    template <class T>
    T Get(Task<T> t) {
        // For calls that are expected to succeed. A failure is rethrown and ends the test;
        // otherwise the optional has been filled and its value is moved out.
        std::optional<T> v;
        auto e = RunTask(game, std::move(t), &v);
        if (e) std::rethrow_exception(e);
        return std::move(*v);
    }

    // Hosted-backend calls, waited for; the error code on failure.
    template <class Req, class Res, class Call>
    std::optional<int> Backend(Call call, const Req& r, Res* out = nullptr) {
        // The callbacks write to these locals by reference, so the function has to wait for an
        // answer before it returns.
        bool done = false;
        std::optional<int> error;
        int calls = 0;
        call(
            r,
            [&](const Res& res) {
                ++calls;
                if (out) *out = res;
                done = true;
            },
            [&](const BackendError& e) {
                ++calls;
                error = e.code;
                done = true;
            });
        // Callers may rely on the answer coming in a later frame, never from inside the call
        // itself.
        EXPECT_FALSE(done) << "a backend callback ran during the call";
        EXPECT_TRUE(StepUntil(game, [&] { return done; }));
        // A few more frames give a wrongly repeated callback time to arrive; exactly one of the
        // two may run, and only once.
        game.Step(3);
        EXPECT_EQ(calls, 1);
        return error;
    }
    // An empty optional means the login succeeded. On failure it holds the error code, which tests
    // compare directly with ServiceErrorCode values. The lambda adapts the member function to the
    // call shape Backend expects.
    std::optional<int> Login(const std::string& email, const std::string& password) {
        auto& b = HostedGameBackend::Current();
        return Backend<LoginWithEmailRequest, LoginResult>(
            [&](auto& r, auto ok, auto fail) { b.LoginWithEmailAddress(r, ok, fail); },
            LoginWithEmailRequest{email, password});
    }
    // Success also logs the new player in, so a test that wants to start logged out must forget
    // the credentials afterwards.
    std::optional<int> Register(const RegisterUserRequest& r) {
        auto& b = HostedGameBackend::Current();
        return Backend<RegisterUserRequest, RegisterUserResult>(
            [&](auto& q, auto ok, auto fail) { b.RegisterUser(q, ok, fail); }, r);
    }
    // Sends the value for whichever player is logged in at that moment; no player is named in the
    // request.
    std::optional<int> Upload(int value) {
        auto& b = HostedGameBackend::Current();
        UpdatePlayerStatisticsRequest r{{{"BlocksPlaced", value}}};
        return Backend<UpdatePlayerStatisticsRequest, UpdatePlayerStatisticsResult>(
            [&](auto& q, auto ok, auto fail) { b.UpdatePlayerStatistics(q, ok, fail); }, r);
    }
    // Reads at most max entries. Without a start the list begins at position 0. A failure is
    // reported here, and the caller then gets a result with no entries filled in.
    LeaderboardResult Board(int max, std::optional<int> start = std::nullopt) {
        auto& b = HostedGameBackend::Current();
        LeaderboardResult res;
        auto err = Backend<LeaderboardRequest, LeaderboardResult>(
            [&](auto& q, auto ok, auto fail) { b.GetLeaderboard(q, ok, fail); },
            LeaderboardRequest{"BlocksPlaced", max, start}, &res);
        EXPECT_FALSE(err.has_value());
        return res;
    }

    // Members are destroyed in reverse order, so the folder declared first outlasts the server
    // process and the game that use it.
    TempDir dir_;
    std::string db_;
    std::unique_ptr<ServerProcess> server_;
    Game game;
};

// Strong enough for sign-up, unlike the "sandbox2024" used below, which has neither a capital
// letter nor a punctuation mark.
const char* kPassword = "Sandbox!2024";

}  // namespace

// ---- player authentication

TEST_P(Services, EveryCallFailsAsNotInitialisedUntilInitialised) {
    EXPECT_FALSE(OnlineServices::Current().IsInitialized());
    // The plain getters throw at the call, while the asynchronous calls below deliver the same
    // exception through their task.
    EXPECT_THROW((void)auth().IsSignedIn(), ServicesInitializationException);
    EXPECT_THROW((void)auth().PlayerId(), ServicesInitializationException);
    // Building this table runs each call to its end, so all the failures are gathered before
    // Initialise changes the state.
    std::vector<std::pair<const char*, std::exception_ptr>> cases = {
        {"anonymous", Do(auth().SignInAnonymouslyAsync())},
        {"token", Do(auth().SignInWithAccessTokenAsync("x"))},
        {"password", Do(auth().SignInWithUsernamePasswordAsync("someone", kPassword))},
        {"code", Do(auth().SignInWithGamesServiceAsync("code"))},
        {"sign-up", Do(auth().SignUpWithUsernamePasswordAsync("someone", kPassword))},
        {"economy", RunTask(game, EconomyService::Current().SyncConfigurationAsync())},
        {"lobbies", RunTask(game, LobbyService::Current().QueryLobbiesAsync(10))},
    };
    for (auto& [what, e] : cases) EXPECT_TRUE(Holds<ServicesInitializationException>(e)) << what;
    Initialise();
    EXPECT_TRUE(OnlineServices::Current().IsInitialized());
    // Initialising makes the services usable but signs nobody in.
    EXPECT_FALSE(auth().IsSignedIn());
}

TEST_P(Services, SignInKindsNewKnownAndRefused) {
    Initialise();
    // New: an anonymous player, and a player made by sign-up.
    ASSERT_EQ(Do(auth().SignInAnonymouslyAsync()), nullptr);
    ASSERT_TRUE(auth().IsSignedIn());
    std::string anonymous = auth().PlayerId();
    // At six bits a character, 32 bytes (256 bits) need 43 characters.
    std::string anonymousToken = auth().AccessToken();
    EXPECT_GE(anonymousToken.size(), 43u);  // 32 random bytes
    // Links the token to the anonymous player while that player is signed in; the "known token"
    // case later signs in with it.
    ASSERT_EQ(Do(auth().LinkWithAccessTokenAsync(anonymousToken)), nullptr);
    // Signing up while the anonymous player is signed in must create a separate player, not
    // upgrade the current one.
    ASSERT_EQ(Do(auth().SignUpWithUsernamePasswordAsync("maker-1", kPassword)), nullptr);
    std::string maker = auth().PlayerId();
    EXPECT_NE(maker, anonymous);
    auth().SignOut(true);

    struct Case {
        const char* what;
        // Held as a function so that the request starts inside the loop, after the previous case
        // has signed out, and not while the table is being built.
        std::function<Task<void>()> signIn;
        const char* expectPlayer;  // "anonymous", "maker" or nullptr: refused
    };
    std::vector<Case> cases = {
        {"known token", [&] { return auth().SignInWithAccessTokenAsync(anonymousToken); },
         "anonymous"},
        {"known name", [&] { return auth().SignInWithUsernamePasswordAsync("maker-1", kPassword); },
         "maker"},
        {"name in other case",
         [&] { return auth().SignInWithUsernamePasswordAsync("MAKER-1", kPassword); }, "maker"},
        {"wrong password",
         [&] { return auth().SignInWithUsernamePasswordAsync("maker-1", "Sandbox!2025"); },
         nullptr},
        {"unknown name",
         [&] { return auth().SignInWithUsernamePasswordAsync("nobody", kPassword); }, nullptr},
        {"unknown token",
         [&] {
             return auth().SignInWithAccessTokenAsync(
                 "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
         },
         nullptr},
        {"games-service code", [&] { return auth().SignInWithGamesServiceAsync("4/0AbCdEf"); },
         nullptr},
        {"taken name on sign-up",
         [&] { return auth().SignUpWithUsernamePasswordAsync("Maker-1", kPassword); }, nullptr},
        {"weak password on sign-up",
         [&] { return auth().SignUpWithUsernamePasswordAsync("maker-2", "sandbox2024"); }, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto e = Do(c.signIn());
        if (c.expectPlayer) {
            ASSERT_EQ(e, nullptr);
            EXPECT_TRUE(auth().IsSignedIn());
            EXPECT_EQ(auth().PlayerId(),
                      std::string(c.expectPlayer) == "maker" ? maker : anonymous);
        } else {
            // A refusal must carry the authentication type and must not leave a player signed in.
            EXPECT_TRUE(Holds<AuthenticationException>(e));
            EXPECT_FALSE(auth().IsSignedIn());
        }
        // Each case has to start signed out, or the check for a refused sign-in would see the
        // player of the case before.
        auth().SignOut(false);
    }
}

TEST_P(Services, SignUpOnOneClientThenSignInOnAnother) {
    Initialise();
    ASSERT_EQ(Do(auth().SignUpWithUsernamePasswordAsync("Max-Power-", kPassword)), nullptr);
    EXPECT_TRUE(auth().IsSignedIn());  // a sign-up leaves the new player signed in
    std::string id = auth().PlayerId();
    EXPECT_EQ(Get(auth().UpdatePlayerNameAsync("Max")), "Max");

    // The new client shares only the database or the server with the first one, so the id and the
    // name found below must have come from the service.
    InstallClient();  // the second game
    Initialise();
    EXPECT_FALSE(auth().IsSignedIn());
    ASSERT_EQ(Do(auth().SignInWithUsernamePasswordAsync("Max-Power-", kPassword)), nullptr);
    EXPECT_EQ(auth().PlayerId(), id);
    EXPECT_EQ(Get(auth().GetPlayerNameAsync(true)), "Max");
}

TEST_P(Services, NamesAreGeneratedOnceAndCanBeSet) {
    Initialise();
    ASSERT_EQ(Do(auth().SignInAnonymouslyAsync()), nullptr);
    EXPECT_EQ(Get(auth().GetPlayerNameAsync(false)), "");
    // Passing true asks for a name to be made when the player has none. The checks fix only its
    // rough shape, at least 8 bytes with a '#' in it, because the text itself varies.
    std::string generated = Get(auth().GetPlayerNameAsync(true));
    EXPECT_GE(generated.size(), 8u);
    EXPECT_NE(generated.find('#'), std::string::npos);
    EXPECT_EQ(Get(auth().GetPlayerNameAsync(true)), generated);  // kept, not made anew
    EXPECT_EQ(auth().PlayerName(), generated);
    // A letter outside ASCII has to survive the trip to the service and back unchanged.
    EXPECT_EQ(Get(auth().UpdatePlayerNameAsync("Jörg")), "Jörg");
    EXPECT_EQ(Get(auth().GetPlayerNameAsync(true)), "Jörg");
    // Spaces inside a name are a player's own choice; blank edges and control characters are
    // refused and leave the name as it was.
    EXPECT_EQ(Get(auth().UpdatePlayerNameAsync("Max Power!")), "Max Power!");
    // Only gives RunTask a place for the result; the refused calls are judged by their exception.
    std::optional<std::string> ignored;
    for (const char* bad : {" Max", "Max ", "two\nlines"}) {
        EXPECT_TRUE(Holds<AuthenticationException>(
            RunTask(game, auth().UpdatePlayerNameAsync(bad), &ignored)))
            << bad;
    }
    EXPECT_EQ(Get(auth().GetPlayerNameAsync(true)), "Max Power!");
}

TEST_P(Services, KeptSessionBringsTheSamePlayerBackAfterARestart) {
    Initialise();
    ASSERT_EQ(Do(auth().SignInAnonymouslyAsync()), nullptr);
    std::string id = auth().PlayerId();
    std::string token = auth().AccessToken();
    std::string name = Get(auth().GetPlayerNameAsync(true));
    // The token is linked before the restart so that it can bring the player back afterwards.
    ASSERT_EQ(Do(auth().LinkWithAccessTokenAsync(token)), nullptr);

    // The game restarts: same data folder, new client.
    game.Restart();
    InstallClient();
    Initialise();
    // The new client does not sign in by itself; the caller has to present the token it kept.
    EXPECT_FALSE(auth().IsSignedIn());
    ASSERT_EQ(Do(auth().SignInWithAccessTokenAsync(token)), nullptr);
    EXPECT_EQ(auth().PlayerId(), id);
    EXPECT_EQ(Get(auth().GetPlayerNameAsync(true)), name);

    // Sign-out keeping the credentials: an anonymous sign-in is the same player again.
    auth().SignOut(false);
    EXPECT_FALSE(auth().IsSignedIn());
    // The credentials are still there, so the anonymous sign-in reuses them and does not create a
    // player.
    ASSERT_EQ(Do(auth().SignInAnonymouslyAsync()), nullptr);
    EXPECT_EQ(auth().PlayerId(), id);

    // Sign-out clearing them: the next anonymous sign-in makes a new player.
    auth().SignOut(true);
    ASSERT_EQ(Do(auth().SignInAnonymouslyAsync()), nullptr);
    EXPECT_NE(auth().PlayerId(), id);
}

TEST_P(Services, AddCredentialsAndLinkActOnTheSignedInPlayer) {
    Initialise();
    // Nobody is signed in yet, so there is no player to attach the name to.
    EXPECT_TRUE(
        Holds<AuthenticationException>(Do(auth().AddUsernamePasswordAsync("late-1", kPassword))));
    ASSERT_EQ(Do(auth().SignInAnonymouslyAsync()), nullptr);
    std::string id = auth().PlayerId();
    ASSERT_EQ(Do(auth().AddUsernamePasswordAsync("late-1", kPassword)), nullptr);
    // A second add is refused: the player has a user name now.
    EXPECT_TRUE(
        Holds<AuthenticationException>(Do(auth().AddUsernamePasswordAsync("late-2", kPassword))));
    // Kept for the end of the test, where it serves as another player's token.
    std::string first = auth().AccessToken();
    auth().SignOut(true);
    ASSERT_EQ(Do(auth().SignInWithUsernamePasswordAsync("late-1", kPassword)), nullptr);
    // The user name was attached to the existing anonymous player, so signing in with it gives the
    // same id.
    EXPECT_EQ(auth().PlayerId(), id);

    // A token of another player cannot be linked.
    auth().SignOut(true);
    // Clearing the credentials first makes this a new player, to whom the earlier token does not
    // belong.
    ASSERT_EQ(Do(auth().SignInAnonymouslyAsync()), nullptr);
    EXPECT_TRUE(Holds<AuthenticationException>(Do(auth().LinkWithAccessTokenAsync(first))));
}

TEST_P(Services, RepeatedWrongPasswordsSlowTheAccountDown) {
    Initialise();
    ASSERT_EQ(Do(auth().SignUpWithUsernamePasswordAsync("target", kPassword)), nullptr);
    auth().SignOut(true);
    // Each of the five mistakes still gets the ordinary refusal; the lock shows only on the next
    // attempt.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Holds<AuthenticationException>(
            Do(auth().SignInWithUsernamePasswordAsync("target", "Wrong!pass1"))));
    // Locked for a while: even the right password is refused, with its own code.
    auto e = Do(auth().SignInWithUsernamePasswordAsync("target", kPassword));
    ASSERT_TRUE(Holds<AuthenticationException>(e));
    // An exception_ptr cannot be inspected directly, so it is rethrown to read the error code.
    try {
        std::rethrow_exception(e);
    } catch (const AuthenticationException& a) {
        EXPECT_EQ(a.ErrorCode(), ServiceErrorCode::TooManyAttempts);
    }
    // Waits in real time, because stepping the game does not move the clock of a separate server
    // process. The lock after five mistakes has to be over within 1.1 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(Do(auth().SignInWithUsernamePasswordAsync("target", kPassword)), nullptr);
    // The right password reset the count: one more mistake does not lock again.
    EXPECT_TRUE(Holds<AuthenticationException>(
        Do(auth().SignInWithUsernamePasswordAsync("target", "Wrong!pass1"))));
    // If the count had carried on from five, the mistake just before would have locked the account
    // and this sign-in would fail.
    EXPECT_EQ(Do(auth().SignInWithUsernamePasswordAsync("target", kPassword)), nullptr);
}

TEST_P(Services, RepeatedWrongBackendLoginsSlowTheAccountDown) {
    ASSERT_FALSE(Register({"slow@example.org", "slow", "slow", kPassword, true}).has_value());
    // Registering logged the player in, and the check below that nobody is logged in needs a clean
    // start.
    HostedGameBackend::Current().ForgetAllCredentials();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Login("slow@example.org", "wrong one"), ServiceErrorCode::InvalidCredentials);
    // The correct password gets the lock's own code, which tells a locked account apart from a
    // mistyped password.
    EXPECT_EQ(Login("slow@example.org", kPassword), ServiceErrorCode::TooManyAttempts);
    EXPECT_FALSE(HostedGameBackend::Current().IsClientLoggedIn());
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_FALSE(Login("slow@example.org", kPassword).has_value());
    EXPECT_EQ(Login("slow@example.org", "wrong one"), ServiceErrorCode::InvalidCredentials);
    // Succeeds only because the login two lines up cleared the earlier mistakes.
    EXPECT_FALSE(Login("slow@example.org", kPassword).has_value());
}

// ---- hosted backend

TEST_P(Services, BackendRegisterLoginAndAccountInfo) {
    auto& b = HostedGameBackend::Current();
    EXPECT_FALSE(b.IsClientLoggedIn());
    // The backend needs no initialisation of the other services.
    EXPECT_FALSE(Register({"ada@example.org", "ada", "ada", kPassword, true}).has_value());
    EXPECT_TRUE(b.IsClientLoggedIn());
    // Both names are new here, so the refusal comes from the address, which is compared without
    // regard to case.
    EXPECT_EQ(Register({"ADA@example.org", "ada2", "ada2", kPassword, true}),
              ServiceErrorCode::NameTaken);
    EXPECT_EQ(Register({"bob@example.org", "", "", kPassword, true}),
              ServiceErrorCode::InvalidName);
    EXPECT_EQ(Register({"not-an-address", "bob", "bob", kPassword, true}),
              ServiceErrorCode::InvalidName);

    b.ForgetAllCredentials();
    EXPECT_FALSE(b.IsClientLoggedIn());
    // A failed login must also leave the client logged out, as checked below.
    EXPECT_EQ(Login("ada@example.org", "wrong password"), ServiceErrorCode::InvalidCredentials);
    EXPECT_EQ(Login("", ""), ServiceErrorCode::InvalidCredentials);
    EXPECT_FALSE(b.IsClientLoggedIn());
    EXPECT_FALSE(Login("ada@example.org", kPassword).has_value());
    EXPECT_TRUE(b.IsClientLoggedIn());

    // Filled by the success callback through Backend's out pointer.
    AccountInfoResult info;
    auto err = Backend<AccountInfoRequest, AccountInfoResult>(
        [&](auto& q, auto ok, auto fail) { b.GetAccountInfo(q, ok, fail); },
        AccountInfoRequest{"ada@example.org"}, &info);
    EXPECT_FALSE(err.has_value());
    EXPECT_EQ(info.username, "ada");
}

TEST_P(Services, LeaderboardBestFirstWithOverwrittenValues) {
    auto& b = HostedGameBackend::Current();
    // This refusal is thrown by the call itself, so the callbacks are not needed and can be null.
    // The upload below reports the missing login through its error callback instead.
    EXPECT_THROW(b.GetLeaderboard({"BlocksPlaced", 5, {}}, nullptr, nullptr),
                 BackendLoginRequiredException);
    EXPECT_EQ(Upload(3), ServiceErrorCode::NotLoggedIn);

    struct Player {
        const char* email;
        const char* display;
        std::vector<int> uploads;  // the last one counts
    };
    // The uploads rise for one player and fall for another, so keeping the highest value or adding
    // them up would give a different board: "third" must end with 7, not 2000 or 2007.
    std::vector<Player> players = {
        {"p1@example.org", "first", {10, 1234}},
        {"p2@example.org", "", {50}},  // no display name
        {"p3@example.org", "third", {2000, 7}},
        {"p4@example.org", "fourth", {300}},
    };
    for (auto& p : players) {
        // Drops the previous player's login, so the uploads count for the player registered next.
        b.ForgetAllCredentials();
        ASSERT_FALSE(Register({p.email, p.display, p.display, kPassword, false}).has_value());
        for (int v : p.uploads) ASSERT_FALSE(Upload(v).has_value());
    }
    auto board = Board(5);
    ASSERT_EQ(board.leaderboard.size(), 4u);
    std::vector<std::pair<std::string, int>> got;
    for (auto& e : board.leaderboard) got.emplace_back(e.displayName, e.statValue);
    // Highest value first, whatever the order of registration.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{
                       {"first", 1234}, {"fourth", 300}, {"", 50}, {"third", 7}}));
    EXPECT_EQ(board.leaderboard[0].position, 0);
    EXPECT_EQ(board.leaderboard[3].position, 3);

    auto top2 = Board(2);
    ASSERT_EQ(top2.leaderboard.size(), 2u);
    EXPECT_EQ(top2.leaderboard[1].displayName, "fourth");
    // Starting at 2 on a board of four leaves two entries, even though five were asked for. Their
    // positions still count from the top of the whole board.
    auto from2 = Board(5, 2);
    ASSERT_EQ(from2.leaderboard.size(), 2u);
    EXPECT_EQ(from2.leaderboard[0].statValue, 50);
    EXPECT_EQ(from2.leaderboard[0].position, 2);
}

// ---- economy and lobbies

TEST_P(Services, EconomyConfigurationItems) {
    Initialise();
    // Works without a signed-in player; only initialisation is needed.
    auto items = Get(EconomyService::Current().SyncConfigurationAsync());
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].id, "COINS");
    EXPECT_EQ(items[0].type, "CURRENCY");
    EXPECT_EQ(items[2].type, "INVENTORY_ITEM");
}

TEST_P(Services, LobbiesListedUpToTheCountAndStaleOnesGone) {
    Initialise();
    auto& lobbies = LobbyService::Current();
    std::vector<HostedLobby> hosted;
    // Each creation is waited for before the next begins, which gives the lobbies a definite age
    // order for the newest-first check.
    for (int i = 0; i < 12; ++i)
        hosted.push_back(
            Get(lobbies.CreateLobbyAsync({"game " + std::to_string(i), 2, "127.0.0.1:7777"})));
    auto listed = Get(lobbies.QueryLobbiesAsync(10));
    ASSERT_EQ(listed.size(), 10u);
    EXPECT_EQ(listed[0].name, "game 11");  // newest first
    EXPECT_EQ(listed[0].joinCode.size(), 6u);
    EXPECT_EQ(listed[0].data, "127.0.0.1:7777");
    // All twelve exist; the list of ten above was cut by the requested count.
    EXPECT_EQ(Get(lobbies.QueryLobbiesAsync(100)).size(), 12u);

    // The host counts as the first player, so this join fills a lobby created for two and the next
    // join is refused.
    Lobby joined = Get(lobbies.JoinLobbyByIdAsync(hosted[0].lobby.id));
    EXPECT_EQ(joined.playerCount, 2);
    // The cast gives the null pointer a type from which RunTask can deduce its result type.
    EXPECT_TRUE(
        Holds<LobbyServiceException>(RunTask(game, lobbies.JoinLobbyByIdAsync(hosted[0].lobby.id),
                                             (std::optional<Lobby>*)nullptr)));  // full
    // Knowing a lobby's id is not enough to refresh it; the host's key is required.
    EXPECT_TRUE(Holds<LobbyServiceException>(
        Do(lobbies.RefreshLobbyAsync(hosted[1].lobby.id, "wrong key"))));
    ASSERT_EQ(Do(lobbies.CloseLobbyAsync(hosted[2].lobby.id, hosted[2].hostKey)), nullptr);
    // Closing takes effect at once, without waiting for the lobby to go stale.
    EXPECT_EQ(Get(lobbies.QueryLobbiesAsync(100)).size(), 11u);

    // Only the lobby whose host keeps refreshing it stays active.
    std::this_thread::sleep_for(std::chrono::milliseconds(kLobbySeconds * 600));
    ASSERT_EQ(Do(lobbies.RefreshLobbyAsync(hosted[5].lobby.id, hosted[5].hostKey)), nullptr);
    // Each wait is 2 * 600 = 1200 ms. By now the other lobbies are at least 2.4 s old, past the 2
    // s limit, while the refreshed one was renewed only about 1.2 s ago.
    std::this_thread::sleep_for(std::chrono::milliseconds(kLobbySeconds * 600));
    auto active = Get(lobbies.QueryLobbiesAsync(10));
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].id, hosted[5].lobby.id);
    // A stale lobby cannot be joined by a remembered id either, and the answer is that it was not
    // found.
    auto stale = RunTask(game, lobbies.JoinLobbyByIdAsync(hosted[6].lobby.id),
                         (std::optional<Lobby>*)nullptr);
    ASSERT_TRUE(Holds<LobbyServiceException>(stale));
    try {
        std::rethrow_exception(stale);
    } catch (const LobbyServiceException& e) {
        EXPECT_STREQ(e.what(), "Lobby not found");
    }
}

// ---- what never goes to the log

TEST_P(Services, NoPasswordTokenOrCodeInTheLog) {
    Initialise();
    // Differs from the shared password, so a match in the log can only come from this test.
    const std::string secret = "Secret!Pass42";
    ASSERT_EQ(Do(auth().SignUpWithUsernamePasswordAsync("quiet-one", secret)), nullptr);
    std::string token = auth().AccessToken();
    ASSERT_EQ(Do(auth().LinkWithAccessTokenAsync(token)), nullptr);
    auth().SignOut(true);
    (void)Do(auth().SignInWithUsernamePasswordAsync("quiet-one", "Wrong!Pass42"));
    (void)Do(auth().SignInWithGamesServiceAsync("games-code-123456"));
    ASSERT_EQ(Do(auth().SignInWithAccessTokenAsync(token)), nullptr);
    ASSERT_FALSE(Register({"quiet@example.org", "quiet", "quiet", secret, true}).has_value());
    (void)Login("quiet@example.org", "Wrong!Pass42");
    std::vector<LogEntry> lines = Log::Entries();
    // The server writes its own log, so its whole text is added as one more entry and searched in
    // the same way.
    if (server_) lines.push_back({LogLevel::Info, server_->LogText()});
    // With no lines at all, the loop below would pass without having checked anything.
    ASSERT_FALSE(lines.empty());
    for (auto& e : lines) {
        for (const std::string& s :
             {secret, std::string("Wrong!Pass42"), token, std::string("games-code-123456")})
            EXPECT_EQ(e.text.find(s), std::string::npos) << e.text;
    }
}

// Runs each test once per mode, so both transports must behave alike.
INSTANTIATE_TEST_SUITE_P(OnlineServices, Services, ::testing::Values(Mode::Embedded, Mode::Server),
                         [](const auto& info) {
                             // Gives the runs readable names in place of an index, such as
                             // OnlineServices/Services.EconomyConfigurationItems/Embedded.
                             return info.param == Mode::Embedded ? "Embedded" : "Server";
                         });
