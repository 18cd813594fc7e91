/*
 * Replaces the online services with in-memory doubles whose results a test decides beforehand. For
 * the scripted doubles, a call takes its outcome from the script at once, while its effect on the
 * double's state waits for a function posted to the main-thread queue. Tests therefore have to
 * step frames before looking at results, and can use a held outcome to look at the state in
 * between. The phone games double works from its own queues of statuses and codes instead, and
 * cannot hold a call. One scope object installs the whole set and takes it out again.
 */
#pragma once
/// Scriptable stand-ins for the online services, for tests of the game's account flows.
///
/// Every call takes the next scripted outcome for its name (default: success) and
/// completes on a later frame through the main-thread queue, as the real clients do. A
/// held outcome waits until ReleaseHeld(). Calls are recorded in order with their
/// arguments, so tests can check what was sent.
///
///   ServiceDoubles doubles;                       // installs all, restores on scope exit
///   doubles.auth->script.Push("SignInAnonymously", Outcome::Authentication("refused"));
///   doubles.games->statuses = {GamesServiceStatus::Success};
///   doubles.games->codes = {"", "code-1"};
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Task.h"
#include "platform/services/EconomyService.h"
#include "platform/services/HostedGameBackend.h"
#include "platform/services/LobbyService.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/PhoneGamesService.h"
#include "platform/services/PlayerAuthenticationService.h"
#include "platform/services/ServiceErrors.h"

namespace kestrel::testing {

/// How one call ends.
struct Outcome {
    // Picks the exception type for task-style calls; the callback-style backend only tells success
    // from the rest.
    enum class Kind { Success, Authentication, Request, NotInitialized, Lobby, Economy };
    Kind kind = Kind::Success;
    std::string message;
    // Travels in the exception or the backend error; ServicesInitializationException is built from
    // the message alone.
    int code = ServiceErrorCode::Unknown;
    bool hold = false;  // wait for ReleaseHeld() before completing

    static Outcome Success() { return {}; }
    static Outcome Authentication(std::string m = "refused",
                                  int c = ServiceErrorCode::InvalidCredentials) {
        return {Kind::Authentication, std::move(m), c};
    }
    static Outcome Request(std::string m = "request failed", int c = ServiceErrorCode::Transport) {
        return {Kind::Request, std::move(m), c};
    }
    static Outcome NotInitialized(std::string m = "not initialised") {
        return {Kind::NotInitialized, std::move(m), ServiceErrorCode::NotInitialized};
    }
    static Outcome LobbyError(std::string m = "lobby failure", int c = ServiceErrorCode::NotFound) {
        return {Kind::Lobby, std::move(m), c};
    }
    static Outcome EconomyError(std::string m = "economy failure",
                                int c = ServiceErrorCode::Transport) {
        return {Kind::Economy, std::move(m), c};
    }
    // Works on a copy, so it can be chained on a temporary, as in Outcome::Success().Held(), and a
    // shared outcome stays unheld.
    Outcome Held() const {
        Outcome o = *this;
        o.hold = true;
        return o;
    }
    bool ok() const { return kind == Kind::Success; }

    // Builds the exception without throwing it, ready to be stored in a task. Success has none and
    // gives a null pointer.
    std::exception_ptr Exception() const {
        switch (kind) {
            case Kind::Authentication:
                return std::make_exception_ptr(AuthenticationException(message, code));
            case Kind::Request:
                return std::make_exception_ptr(RequestFailedException(message, code));
            case Kind::NotInitialized:
                return std::make_exception_ptr(ServicesInitializationException(message));
            case Kind::Lobby:
                return std::make_exception_ptr(LobbyServiceException(message, code));
            case Kind::Economy:
                return std::make_exception_ptr(EconomyException(message, code));
            case Kind::Success:
                break;
        }
        return nullptr;
    }
};

/// One recorded call: its name and its arguments in order.
struct RecordedCall {
    std::string name;
    std::vector<std::string> args;
};

/// Outcomes queued per call name, and the calls made.
class CallScript {
  public:
    // Outcomes pushed under one name are used in the order pushed, one per call; other names have
    // queues of their own.
    void Push(const std::string& call, Outcome o) { queued_[call].push_back(std::move(o)); }
    /// Every later call of this name ends this way (after the queued ones).
    void SetDefault(const std::string& call, Outcome o) { defaults_[call] = std::move(o); }

    // Takes a queued outcome first, then the default for the name, then plain success. With a
    // failing default and one pushed success, the first call succeeds and the second and later
    // ones fail.
    Outcome Next(const std::string& call, std::vector<std::string> args = {}) {
        // Recorded before the outcome is chosen, so failed and held calls count as well.
        calls.push_back({call, std::move(args)});
        auto& q = queued_[call];
        if (!q.empty()) {
            Outcome o = std::move(q.front());
            q.pop_front();
            return o;
        }
        auto d = defaults_.find(call);
        // A default is copied rather than used up, hold flag included: a held default holds every
        // call that reaches it.
        return d == defaults_.end() ? Outcome{} : d->second;
    }
    int Count(const std::string& call) const {
        int n = 0;
        for (auto& c : calls) n += c.name == call;
        return n;
    }
    /// The recorded calls of this name.
    std::vector<RecordedCall> Of(const std::string& call) const {
        std::vector<RecordedCall> out;
        for (auto& c : calls)
            if (c.name == call) out.push_back(c);
        return out;
    }

    // Calls of all names in one list, so a test can check the order between different calls.
    std::vector<RecordedCall> calls;

  private:
    std::map<std::string, std::deque<Outcome>> queued_;
    std::map<std::string, Outcome> defaults_;
};

/// The completion machinery shared by the doubles.
class ScriptedDouble {
  public:
    CallScript script;

    /// Completes every held call, oldest first (their continuations run on the next frame).
    void ReleaseHeld() {
        // The list is moved out first, so a call held from now on waits for the next release. The
        // clear() is there because a moved-from vector has no guaranteed content.
        auto held = std::move(held_);
        held_.clear();
        // Posted rather than run here, so the caller sees no state change before the queue is next
        // run.
        for (auto& f : held) detail::PostToMainThread(std::move(f));
    }
    // Calls waiting for a release; those already posted to the queue are not counted.
    size_t HeldCount() const { return held_.size(); }

  protected:
    /// Ends a call by its outcome; on success `onSuccess` runs at completion time and
    /// gives the value (it may change the double's state).
    template <class T>
    Task<T> Complete(Outcome o, std::function<T()> onSuccess) {
        // The lambda below completes its copy of this source while the coroutine awaits the
        // original, so one task links the two.
        TaskSource<T> src;
        // Everything is captured by value because a held call can outlive the arguments it was
        // made with. The success functions passed in often capture the double itself, which must
        // therefore outlive its pending completions.
        auto finish = [src, o, onSuccess]() mutable {
            // A failed outcome skips onSuccess, so the double's state stays as it was.
            if (!o.ok()) return src.SetException(o.Exception());
            try {
                src.SetResult(onSuccess());
            } catch (...) {
                // An exception from onSuccess becomes the task's failure instead of escaping into
                // the queue; joining an unknown lobby relies on this.
                src.SetException(std::current_exception());
            }
        };
        if (o.hold)
            held_.push_back(std::move(finish));
        else
            detail::PostToMainThread(std::move(finish));
        co_return co_await src;
    }
    Task<void> CompleteVoid(Outcome o, std::function<void()> onSuccess) {
        // Goes through the bool version with a dummy value so that holding and failing work the
        // same for calls without a result. An empty onSuccess is allowed.
        co_await Complete<bool>(std::move(o), [onSuccess] {
            if (onSuccess) onSuccess();
            return true;
        });
    }
    /// Runs a callback-style call's outcome later (or when released).
    void Later(std::function<void()> f, bool hold) {
        // The caller's function has to handle both success and failure, since no outcome is looked
        // at here.
        if (hold)
            held_.push_back(std::move(f));
        else
            detail::PostToMainThread(std::move(f));
    }

  private:
    // Completions in call order, task-style and callback-style alike. Nothing runs them at
    // destruction, so a call never released never completes.
    std::vector<std::function<void()>> held_;
};

/// Initialisation: scripted with the call name "Initialize".
class FakeOnlineServices : public OnlineServices, public ScriptedDouble {
  public:
    Task<void> InitializeAsync() override {
        // The flag is set on completion only: it stays false while the call is held and after a
        // failure.
        return CompleteVoid(script.Next("Initialize"), [this] { initialized = true; });
    }
    bool IsInitialized() const override { return initialized; }
    // Starts false, so code that asks before a successful InitializeAsync sees uninitialised
    // services, unless the test sets it.
    bool initialized = false;
};

/// Player authentication. Call names: "SignInAnonymously", "SignInWithAccessToken",
/// "SignInWithUsernamePassword", "SignInWithGamesService", "SignUpWithUsernamePassword",
/// "AddUsernamePassword", "LinkWithAccessToken", "GetPlayerName", "UpdatePlayerName",
/// "SignOut" (recorded only). A completed sign-in signs `nextPlayerId` in with a fresh
/// token "token-N"; a name read with auto-generation gives `generatedName` to a player
/// without a name. Set `initialized` false to have everything fail as not initialised.
class FakePlayerAuthentication : public PlayerAuthenticationService, public ScriptedDouble {
  public:
    // Separate from the flag in FakeOnlineServices and true from the start; a test of
    // uninitialised services sets each one itself.
    bool initialized = true;
    bool signedIn = false;
    std::string playerId;
    std::string accessToken;
    std::string playerName;
    // Read when the sign-in completes, so changing it while a sign-in is held changes who gets
    // signed in.
    std::string nextPlayerId = "player-1";
    std::string generatedName = "BraveOtter#1024";
    std::vector<std::string> linkedTokens;
    std::vector<std::pair<std::string, std::string>> addedCredentials;
    // Counts completed sign-ins; a failed one uses up no number.
    int tokenCounter = 0;

    bool IsSignedIn() const override {
        // The getters throw directly to the caller, whereas the task methods report the same
        // condition through their task.
        check();
        return signedIn;
    }
    std::string PlayerId() const override {
        check();
        // The field keeps the last player's id after a sign-out; callers get an empty string until
        // the next sign-in.
        return signedIn ? playerId : std::string();
    }
    std::string AccessToken() const override {
        check();
        return signedIn ? accessToken : std::string();
    }
    std::string PlayerName() const override {
        check();
        // Not tied to being signed in: the name stays readable after SignOut.
        return playerName;
    }

    Task<void> SignInAnonymouslyAsync() override { return signIn("SignInAnonymously", {}); }
    Task<void> SignInWithAccessTokenAsync(std::string token) override {
        return signIn("SignInWithAccessToken", {token});
    }
    Task<void> SignInWithUsernamePasswordAsync(std::string u, std::string p) override {
        return signIn("SignInWithUsernamePassword", {u, p});
    }
    Task<void> SignInWithGamesServiceAsync(std::string code) override {
        return signIn("SignInWithGamesService", {code});
    }
    Task<void> SignUpWithUsernamePasswordAsync(std::string u, std::string p) override {
        // Signing up takes the same path as signing in, so a success also leaves the new player
        // signed in.
        return signIn("SignUpWithUsernamePassword", {u, p});
    }
    Task<void> AddUsernamePasswordAsync(std::string u, std::string p) override {
        // Credentials are added to the list on success only; a refused attempt shows up in the
        // script's calls alone.
        return CompleteVoid(next("AddUsernamePassword", {u, p}),
                            [this, u, p] { addedCredentials.emplace_back(u, p); });
    }
    Task<void> LinkWithAccessTokenAsync(std::string token) override {
        return CompleteVoid(next("LinkWithAccessToken", {token}),
                            [this, token] { linkedTokens.push_back(token); });
    }
    Task<std::string> GetPlayerNameAsync(bool autoGenerate) override {
        return Complete<std::string>(next("GetPlayerName", {autoGenerate ? "true" : "false"}),
                                     [this, autoGenerate] {
                                         // The generated name is stored, not just returned.
                                         // Starting without a name, a read with false gives an
                                         // empty string, a read with true gives generatedName, and
                                         // a later read with false gives that name too.
                                         if (playerName.empty() && autoGenerate)
                                             playerName = generatedName;
                                         return playerName;
                                     });
    }
    Task<std::string> UpdatePlayerNameAsync(std::string name) override {
        return Complete<std::string>(next("UpdatePlayerName", {name}), [this, name] {
            playerName = name;
            return playerName;
        });
    }
    void SignOut(bool clearCredentials) override {
        check();
        // The outcome is dropped, so a scripted failure cannot stop a sign-out, though a queued
        // one is still used up. The flag is only recorded; the state is cleared the same way for
        // both values.
        script.Next("SignOut", {clearCredentials ? "true" : "false"});
        signedIn = false;
        accessToken.clear();
    }

  private:
    void check() const {
        if (!initialized)
            throw ServicesInitializationException("the authentication service is not initialised");
    }
    // Takes the scripted outcome even when uninitialised, so the call is recorded and its queue
    // moves on. A scripted failure wins over the uninitialised one; a scripted success is replaced
    // by a failure that is not held.
    Outcome next(const std::string& call, std::vector<std::string> args) {
        Outcome o = script.Next(call, std::move(args));
        if (!initialized && o.ok()) o = Outcome::NotInitialized();
        return o;
    }
    // Shared by every way of signing in. The three fields change together at completion, so two
    // successful sign-ins in a row give "token-1" and then "token-2".
    Task<void> signIn(const std::string& call, std::vector<std::string> args) {
        return CompleteVoid(next(call, std::move(args)), [this] {
            signedIn = true;
            playerId = nextPlayerId;
            accessToken = "token-" + std::to_string(++tokenCounter);
        });
    }
};

/// The phone games service: `statuses` and `codes` are used up one per call, then
/// `defaultStatus` / `defaultCode`. Both callbacks run on a later frame.
class FakePhoneGamesService : public PhoneGamesService {
  public:
    std::deque<GamesServiceStatus> statuses;
    std::deque<std::string> codes;
    // A test that scripts no status gets a failed authentication, unlike the scripted doubles,
    // which succeed by default.
    GamesServiceStatus defaultStatus = GamesServiceStatus::InternalError;
    std::string defaultCode;
    int activations = 0;
    int authentications = 0;
    std::vector<bool> codeRequests;  // the forceRefresh flag of each request

    void Activate() override { ++activations; }
    void Authenticate(std::function<void(GamesServiceStatus)> onStatus) override {
        ++authentications;
        // The status is settled at the time of the call, so later changes to the queue or the
        // default do not reach a callback already posted.
        GamesServiceStatus s = defaultStatus;
        if (!statuses.empty()) {
            s = statuses.front();
            statuses.pop_front();
        }
        // Without a callback nothing is posted, but the call has been counted and its status used
        // up.
        if (onStatus) detail::PostToMainThread([onStatus, s] { onStatus(s); });
    }
    void RequestServerSideAccess(bool forceRefresh,
                                 std::function<void(std::string)> onCode) override {
        // Recorded at once, before the code is delivered, with one entry per request.
        codeRequests.push_back(forceRefresh);
        std::string c = defaultCode;
        if (!codes.empty()) {
            c = codes.front();
            codes.pop_front();
        }
        if (onCode) detail::PostToMainThread([onCode, c] { onCode(c); });
    }
};

/// The hosted backend. Call names: "LoginWithEmailAddress", "RegisterUser",
/// "GetAccountInfo", "UpdatePlayerStatistics", "GetLeaderboard"; a failed outcome runs
/// the failure callback with its code and message. A successful login or registration
/// keeps the login; GetLeaderboard without one throws BackendLoginRequiredException.
class FakeHostedBackend : public HostedGameBackend, public ScriptedDouble {
  public:
    bool loggedIn = false;
    int forgetCalls = 0;
    // Also supplies the player id for registrations, so a login and a registration give the same
    // player unless a test changes it.
    LoginResult loginResult{"backend-player-1"};
    AccountInfoResult accountInfo{"backend-player-1", "user", "user"};
    LeaderboardResult leaderboard;
    std::vector<LoginWithEmailRequest> logins;
    std::vector<RegisterUserRequest> registrations;
    std::vector<AccountInfoRequest> accountInfoRequests;
    std::vector<UpdatePlayerStatisticsRequest> statisticUpdates;
    std::vector<LeaderboardRequest> leaderboardRequests;

    void LoginWithEmailAddress(const LoginWithEmailRequest& r,
                               std::function<void(const LoginResult&)> ok,
                               BackendFailure fail) override {
        // The whole request is kept here, while the script's record holds the e-mail alone.
        logins.push_back(r);
        run(
            script.Next("LoginWithEmailAddress", {r.email}),
            [this, ok] {
                // Set before the callback, so the callback can already ask for a leaderboard.
                loggedIn = true;
                if (ok) ok(loginResult);
            },
            fail);
    }
    void RegisterUser(const RegisterUserRequest& r,
                      std::function<void(const RegisterUserResult&)> ok,
                      BackendFailure fail) override {
        registrations.push_back(r);
        run(
            script.Next("RegisterUser", {r.email, r.username}),
            [this, ok, r] {
                loggedIn = true;
                // The user name comes from the request and the id from loginResult.
                if (ok) ok(RegisterUserResult{loginResult.playerId, r.username});
            },
            fail);
    }
    void GetAccountInfo(const AccountInfoRequest& r,
                        std::function<void(const AccountInfoResult&)> ok,
                        BackendFailure fail) override {
        accountInfoRequests.push_back(r);
        run(
            script.Next("GetAccountInfo", {r.email}),
            [this, ok] {
                // Read on completion, so a test can still change accountInfo while the call is
                // held. No login is needed, unlike for the leaderboard.
                if (ok) ok(accountInfo);
            },
            fail);
    }
    void UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& r,
                                std::function<void(const UpdatePlayerStatisticsResult&)> ok,
                                BackendFailure fail) override {
        statisticUpdates.push_back(r);
        run(
            script.Next("UpdatePlayerStatistics"),
            [ok] {
                if (ok) ok(UpdatePlayerStatisticsResult{});
            },
            fail);
    }
    void GetLeaderboard(const LeaderboardRequest& r,
                        std::function<void(const LeaderboardResult&)> ok,
                        BackendFailure fail) override {
        // Thrown straight to the caller rather than through the failure callback. It comes before
        // any recording, so a refused request leaves no trace and uses up no scripted outcome.
        if (!loggedIn)
            throw BackendLoginRequiredException("Must be logged in to read a leaderboard");
        leaderboardRequests.push_back(r);
        run(
            script.Next("GetLeaderboard", {r.statisticName}),
            [this, ok] {
                if (ok) ok(leaderboard);
            },
            fail);
    }
    void ForgetAllCredentials() override {
        ++forgetCalls;
        // Takes effect at once, without the queue. A login held until afterwards still logs in
        // when released.
        loggedIn = false;
    }
    bool IsClientLoggedIn() const override { return loggedIn; }

  private:
    // Exactly one of the two callbacks runs. A failure of whatever kind becomes a BackendError
    // with its code and message, or is dropped when the caller gave no failure callback; success
    // must not be empty.
    void run(Outcome o, std::function<void()> success, BackendFailure fail) {
        Later(
            [o, success, fail] {
                if (o.ok()) {
                    success();
                } else if (fail) {
                    fail(BackendError{o.code, o.message});
                }
            },
            o.hold);
    }
};

/// The economy service: "SyncConfiguration" yields `items`.
class FakeEconomyService : public EconomyService, public ScriptedDouble {
  public:
    std::vector<EconomyConfigurationItem> items;
    Task<std::vector<EconomyConfigurationItem>> SyncConfigurationAsync() override {
        return Complete<std::vector<EconomyConfigurationItem>>(script.Next("SyncConfiguration"),
                                                               [this] { return items; });
    }
};

/// The lobby service over the list `lobbies`: "QueryLobbies" yields the first `count`,
/// "JoinLobbyById" the lobby with that id (a LobbyServiceException when absent),
/// "CreateLobby" adds one, "RefreshLobby" and "CloseLobby" are recorded (close removes).
class FakeLobbyService : public LobbyService, public ScriptedDouble {
  public:
    // Tests may fill this directly; queries and joins look at it as it is when they complete, not
    // when they were called.
    std::vector<Lobby> lobbies;
    int created = 0;

    Task<std::vector<Lobby>> QueryLobbiesAsync(int count) override {
        return Complete<std::vector<Lobby>>(script.Next("QueryLobbies", {std::to_string(count)}),
                                            [this, count] {
                                                // With three lobbies and a count of 2 the first two
                                                // come back; a larger count gives all three, and
                                                // zero or less gives none.
                                                std::vector<Lobby> out;
                                                for (auto& l : lobbies)
                                                    if (static_cast<int>(out.size()) < count)
                                                        out.push_back(l);
                                                return out;
                                            });
    }
    Task<Lobby> JoinLobbyByIdAsync(std::string id) override {
        return Complete<Lobby>(script.Next("JoinLobbyById", {id}), [this, id] {
            // The caller gets a copy, so changing it leaves the list alone. Joining does not
            // change the stored lobby.
            for (auto& l : lobbies)
                if (l.id == id) return l;
            throw LobbyServiceException("lobby not found", ServiceErrorCode::NotFound);
        });
    }
    Task<HostedLobby> CreateLobbyAsync(CreateLobbyOptions o) override {
        return Complete<HostedLobby>(script.Next("CreateLobby", {o.name}), [this, o] {
            // Only ever goes up, so numbers are not reused: create, close and create again gives
            // "lobby-1" and then "lobby-2". A failed creation takes no number.
            ++created;
            Lobby l{"lobby-" + std::to_string(created),
                    o.name,
                    "CODE" + std::to_string(created),
                    o.maxPlayers,
                    1,
                    o.data};
            lobbies.push_back(l);
            return HostedLobby{l, "key-" + std::to_string(created)};
        });
    }
    Task<void> RefreshLobbyAsync(std::string id, std::string key) override {
        // Nothing to do on success, hence the empty function. The id is not looked up, so
        // refreshing an unknown lobby succeeds too.
        return CompleteVoid(script.Next("RefreshLobby", {id, key}), nullptr);
    }
    Task<void> CloseLobbyAsync(std::string id, std::string key) override {
        return CompleteVoid(script.Next("CloseLobby", {id, key}), [this, id] {
            // Closing an unknown id removes nothing and still succeeds. The key is recorded but
            // not compared with the one handed out at creation.
            std::erase_if(lobbies, [&](const Lobby& l) { return l.id == id; });
        });
    }
};

/// Installs a double of every online service for the scope, then the local defaults.
/// The initialisation double starts initialised unless told otherwise.
struct ServiceDoubles {
    // Shared ownership lets a test script and inspect the doubles through these pointers while the
    // services use the same objects.
    std::shared_ptr<FakeOnlineServices> init = std::make_shared<FakeOnlineServices>();
    std::shared_ptr<FakePlayerAuthentication> auth = std::make_shared<FakePlayerAuthentication>();
    std::shared_ptr<FakePhoneGamesService> games = std::make_shared<FakePhoneGamesService>();
    std::shared_ptr<FakeHostedBackend> backend = std::make_shared<FakeHostedBackend>();
    std::shared_ptr<FakeEconomyService> economy = std::make_shared<FakeEconomyService>();
    std::shared_ptr<FakeLobbyService> lobbies = std::make_shared<FakeLobbyService>();

    // Installing replaces the service for the whole process, so code under test should look its
    // services up after this point.
    ServiceDoubles() {
        OnlineServices::Install(init);
        PlayerAuthenticationService::Install(auth);
        PhoneGamesService::Install(games);
        HostedGameBackend::Install(backend);
        EconomyService::Install(economy);
        LobbyService::Install(lobbies);
    }
    // Two of these scopes must not overlap: the first to end would take out the other's doubles as
    // well.
    ~ServiceDoubles() {
        OnlineServices::Install(nullptr);
        PlayerAuthenticationService::Install(nullptr);
        PhoneGamesService::Install(nullptr);
        HostedGameBackend::Install(nullptr);
        EconomyService::Install(nullptr);
        LobbyService::Install(nullptr);
    }
    // A copy would share the doubles, and its destructor would uninstall them while the original
    // was still in use.
    ServiceDoubles(const ServiceDoubles&) = delete;
    ServiceDoubles& operator=(const ServiceDoubles&) = delete;
};

}  // namespace kestrel::testing
