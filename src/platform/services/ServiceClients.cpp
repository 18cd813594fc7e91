/*
 * Implements the online services as thin clients that turn each call into a JSON request on a
 * route and turn the reply into a result or a typed exception. All clients of one installation
 * share a ServiceConnection, which holds the transport, the initialised flag, the player's session
 * and the backend ticket. Task methods go through call(), callback methods through backendCall(),
 * and both use parseReply() to judge the reply. InitializeAsync must succeed before the
 * authentication, economy and lobby clients accept calls, and most backend requests need a login
 * or registration first.
 */
#include "platform/services/ServiceClients.h"

#include <nlohmann/json.hpp>

#include "platform/core/Prefs.h"
#include "platform/services/LocalServiceDefaults.h"
#include "platform/services/OnlineServiceSetup.h"
#include "platform/services/PhoneGamesService.h"
#include "platform/services/ServiceCore.h"
#include "platform/services/ServiceErrors.h"

namespace kestrel::services {

using json = nlohmann::json;
namespace Code = ServiceErrorCode;

namespace {

/// Which exception a family of calls fails with.
enum class Family { Auth, Lobby, Economy, Plain };

// Picks the exception from the family and, for Auth only, from the reply's kind. An Auth call with
// kind "auth" gives AuthenticationException, while the same call with kind "request" falls through
// to RequestFailedException. SignInAnonymouslyAsync relies on this split to tell a refused session
// from a failed connection.
[[noreturn]] void throwFailure(Family f, const std::string& kind, const std::string& message,
                               int code) {
    switch (f) {
        case Family::Lobby:
            throw LobbyServiceException(message, code);
        case Family::Economy:
            throw EconomyException(message, code);
        case Family::Auth:
            if (kind == "auth") throw AuthenticationException(message, code);
            [[fallthrough]];
        case Family::Plain:
            break;
    }
    throw RequestFailedException(message, code);
}

/// The reply's JSON on success; a failure of the family's kind otherwise.
json parseReply(Family f, const TransportReply& r) {
    // Status 0 marks a request that got no reply; the body then holds the error text rather than
    // JSON, so it must be handled before parsing.
    if (r.status == 0) throwFailure(f, "request", r.body, Code::Transport);
    // With these arguments the parser returns a discarded value for bad JSON instead of throwing
    // its own exception type, so the check below can report it as a failure of the family.
    json j = json::parse(r.body, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throwFailure(f, "request",
                     "The online services sent a reply that is not understood (status " +
                         std::to_string(r.status) + ")",
                     Code::Transport);
    // Success needs both status 200 and an "ok" key. For example, status 401 with
    // {"error":{"kind":"auth","message":"Bad token","code":7}} in the Auth family gives
    // AuthenticationException("Bad token", 7). Status 500 with {} has no error object, so the kind
    // is "request", the code is Unknown and the message is the fallback text naming status 500.
    if (r.status != 200 || !j.contains("ok")) {
        auto e = j.value("error", json::object());
        std::string kind = e.is_object() ? e.value("kind", std::string("request")) : "request";
        std::string msg = e.is_object() ? e.value("message", std::string()) : std::string();
        int code = e.is_object() ? e.value("code", static_cast<int>(Code::Unknown)) : Code::Unknown;
        if (msg.empty())
            msg =
                "The online services refused the request (status " + std::to_string(r.status) + ")";
        throwFailure(f, kind, msg, code);
    }
    return j;
}

/// One request, completed on the main thread.
Task<json> call(std::shared_ptr<ServiceConnection> c, Family f, std::string route, json body) {
    // Bridges the transport's callback to a task: the callback holds a copy of the source and
    // completes it, while this coroutine waits on it.
    TaskSource<json> src;
    c->transport->Send(std::move(route), body.dump(), [src, f](TransportReply r) mutable {
        try {
            // A bad reply throws inside the transport's callback, where no caller could catch it,
            // so the exception is stored and raised again at the co_await.
            src.SetResult(parseReply(f, r));
        } catch (...) {
            src.SetException(std::current_exception());
        }
    });
    co_return co_await src;
}

/// A string field of a reply; a wrong reply fails as a request failure.
std::string field(const json& j, const char* key, Family f) {
    // Accepts an empty string; only a missing key or a value of another type fails. The code is
    // Transport, because the server answered but not in the agreed form.
    auto it = j.find(key);
    if (it == j.end() || !it->is_string())
        throwFailure(f, "request", std::string("The online services' reply lacks \"") + key + "\"",
                     Code::Transport);
    return it->get<std::string>();
}

// The plain questions throw this directly; inside the Task methods it is stored in the task. It
// runs before anything is sent.
void requireInitialized(const ServiceConnection& c, const char* service) {
    if (!c.initialized)
        throw ServicesInitializationException(std::string("The ") + service +
                                              " is not initialised; initialise the online "
                                              "services first");
}

void requireSignedIn(const ServiceConnection& c) {
    if (!c.signedIn) throw AuthenticationException("No player is signed in", Code::NotSignedIn);
}

// Shared last step of all five sign-in and sign-up flows. A reply lacking the id or the token
// throws before signedIn is set and before the credential store is written; a missing name merely
// becomes empty.
void adoptSession(ServiceConnection& c, const json& j) {
    c.playerId = field(j, "playerId", Family::Auth);
    c.accessToken = field(j, "accessToken", Family::Auth);
    c.playerName = j.value("playerName", std::string());
    c.signedIn = true;
    // Keeps the token from the reply, whichever flow produced it, so a later anonymous sign-in
    // returns to this player, even one who signed in with a password.
    CredentialStore::Set(kSessionCredentialKey, c.accessToken);
}

// The id, name and join code are required and fail as LobbyServiceException when missing. The
// counts fall back to 0 and the data to an empty string.
Lobby readLobby(const json& j) {
    Lobby l;
    l.id = field(j, "id", Family::Lobby);
    l.name = field(j, "name", Family::Lobby);
    l.joinCode = field(j, "joinCode", Family::Lobby);
    l.maxPlayers = j.value("maxPlayers", 0);
    l.playerCount = j.value("playerCount", 0);
    l.data = j.value("data", std::string());
    return l;
}

/// A backend request: the reply goes to exactly one of the callbacks on the main thread.
void backendCall(const std::shared_ptr<ServiceConnection>& c, std::string route, json body,
                 std::function<void(const json&)> onSuccess, BackendFailure onFailure) {
    c->transport->Send(
        std::move(route), body.dump(),
        [onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)](TransportReply r) {
            // Moves the work to the main thread before parsing, so both the callbacks and their
            // changes to the connection happen there, whichever thread the transport replies on.
            detail::PostToMainThread([r = std::move(r), onSuccess, onFailure] {
                json j;
                try {
                    j = parseReply(Family::Plain, r);
                } catch (const RequestFailedException& e) {
                    // Without a failure callback the error is dropped; the return keeps onSuccess
                    // from seeing an empty reply.
                    if (onFailure) onFailure(BackendError{e.ErrorCode(), e.what()});
                    return;
                }
                // onSuccess unpacks the reply and can itself throw, for instance when field()
                // finds no "playerId". Catching that here turns an incomplete reply into a normal
                // failure report instead of an exception in the main thread's queue.
                try {
                    onSuccess(j);
                } catch (const RequestFailedException& e) {
                    if (onFailure) onFailure(BackendError{e.ErrorCode(), e.what()});
                }
            });
        });
}

// Posts the failure so that it arrives after the call has returned, just as a refusal from the
// server would.
void notLoggedInLater(const BackendFailure& onFailure) {
    if (onFailure)
        detail::PostToMainThread([onFailure] {
            onFailure(BackendError{Code::NotLoggedIn, "Not logged in to the game backend"});
        });
}

}  // namespace

// ---- initialisation

Task<void> ClientInitialization::InitializeAsync() {
    // A local copy keeps the connection alive while the coroutine is suspended, even if another
    // Install() destroys this client meanwhile. The other Task methods do the same and must not
    // touch c_ after a co_await.
    auto c = c_;
    if (c->initialized) co_return;
    json body = json::object();
    (void)co_await call(c, Family::Plain, "/v1/hello", std::move(body));
    // Reached only when the hello request succeeded; after a failure the flag stays unset and the
    // call can simply be repeated.
    c->initialized = true;
}

// ---- authentication

bool ClientAuthentication::IsSignedIn() const {
    requireInitialized(*c_, "player-authentication service");
    return c_->signedIn;
}
std::string ClientAuthentication::PlayerId() const {
    // Throws before initialisation, whereas an initialised service with nobody signed in answers
    // with an empty string.
    requireInitialized(*c_, "player-authentication service");
    return c_->signedIn ? c_->playerId : std::string();
}
std::string ClientAuthentication::AccessToken() const {
    requireInitialized(*c_, "player-authentication service");
    return c_->signedIn ? c_->accessToken : std::string();
}
std::string ClientAuthentication::PlayerName() const {
    requireInitialized(*c_, "player-authentication service");
    return c_->signedIn ? c_->playerName : std::string();
}

Task<void> ClientAuthentication::SignInAnonymouslyAsync() {
    auto c = c_;
    requireInitialized(*c, "player-authentication service");
    // A kept token is tried first, and only an empty store leads to a new anonymous player. When
    // the service cannot be reached, call() throws RequestFailedException, which the handler below
    // does not catch, so the token survives and the player can try again later.
    std::string kept = CredentialStore::Get(kSessionCredentialKey);
    if (!kept.empty()) {
        // The same player as last time, so its name and statistics stay its own.
        try {
            json body = {{"accessToken", kept}};
            adoptSession(*c, co_await call(c, Family::Auth, "/v1/auth/token", std::move(body)));
            co_return;
        } catch (const AuthenticationException&) {
            // The service no longer knows the session: forget it, so the next anonymous
            // sign-in makes a new player instead of failing forever.
            CredentialStore::Clear(kSessionCredentialKey);
            // This call still fails although the token is gone; the caller has to sign in again to
            // get the new player.
            throw;
        }
    }
    json body = json::object();
    adoptSession(*c, co_await call(c, Family::Auth, "/v1/auth/anonymous", std::move(body)));
}

// Uses the same route as a kept session. What is stored afterwards is the token in the reply,
// which need not equal the one passed in.
Task<void> ClientAuthentication::SignInWithAccessTokenAsync(std::string accessToken) {
    auto c = c_;
    requireInitialized(*c, "player-authentication service");
    json body = {{"accessToken", std::move(accessToken)}};
    adoptSession(*c, co_await call(c, Family::Auth, "/v1/auth/token", std::move(body)));
}

Task<void> ClientAuthentication::SignInWithUsernamePasswordAsync(std::string username,
                                                                 std::string password) {
    auto c = c_;
    requireInitialized(*c, "player-authentication service");
    json body = {{"username", std::move(username)}, {"password", std::move(password)}};
    adoptSession(*c, co_await call(c, Family::Auth, "/v1/auth/password", std::move(body)));
}

Task<void> ClientAuthentication::SignInWithGamesServiceAsync(std::string authCode) {
    auto c = c_;
    requireInitialized(*c, "player-authentication service");
    json body = {{"code", std::move(authCode)}};
    adoptSession(*c, co_await call(c, Family::Auth, "/v1/auth/games-code", std::move(body)));
}

// The reply is adopted like that of a sign-in, so no separate sign-in call is needed afterwards.
Task<void> ClientAuthentication::SignUpWithUsernamePasswordAsync(std::string username,
                                                                 std::string password) {
    auto c = c_;
    requireInitialized(*c, "player-authentication service");
    json body = {{"username", std::move(username)}, {"password", std::move(password)}};
    adoptSession(*c, co_await call(c, Family::Auth, "/v1/auth/signup", std::move(body)));
}

Task<void> ClientAuthentication::AddUsernamePasswordAsync(std::string username,
                                                          std::string password) {
    auto c = c_;
    requireInitialized(*c, "player-authentication service");
    // The credentials are attached to the player named by the current token, so without a session
    // there is nothing to attach them to.
    requireSignedIn(*c);
    json body = {{"accessToken", c->accessToken},
                 {"username", std::move(username)},
                 {"password", std::move(password)}};
    (void)co_await call(c, Family::Auth, "/v1/auth/add-credentials", std::move(body));
}

Task<void> ClientAuthentication::LinkWithAccessTokenAsync(std::string accessToken) {
    auto c = c_;
    requireInitialized(*c, "player-authentication service");
    requireSignedIn(*c);
    // Two tokens with different roles: "accessToken" proves who is signed in, and "token" is the
    // one being linked to that player. Swapping them would address the wrong player.
    json body = {{"accessToken", c->accessToken}, {"token", std::move(accessToken)}};
    (void)co_await call(c, Family::Auth, "/v1/auth/link", std::move(body));
}

Task<std::string> ClientAuthentication::GetPlayerNameAsync(bool autoGenerate) {
    auto c = c_;
    requireInitialized(*c, "player-authentication service");
    requireSignedIn(*c);
    // Remembers which session asked, for the comparison after the wait.
    std::string token = c->accessToken;
    json body = {{"accessToken", token}, {"autoGenerate", autoGenerate}};
    json j = co_await call(c, Family::Auth, "/v1/auth/name", std::move(body));
    std::string name = field(j, "playerName", Family::Auth);
    // The session can change while the request is under way. If the request left with token A and
    // the player has since signed in with token B, the name is still returned to the caller but
    // not stored as B's name.
    if (c->signedIn && c->accessToken == token) c->playerName = name;
    co_return name;
}

Task<std::string> ClientAuthentication::UpdatePlayerNameAsync(std::string name) {
    auto c = c_;
    requireInitialized(*c, "player-authentication service");
    requireSignedIn(*c);
    std::string token = c->accessToken;
    json body = {{"accessToken", token}, {"name", std::move(name)}};
    json j = co_await call(c, Family::Auth, "/v1/auth/set-name", std::move(body));
    // The service may keep a different name from the one sent, so its reply is what gets cached
    // and returned.
    std::string kept = field(j, "playerName", Family::Auth);
    if (c->signedIn && c->accessToken == token) c->playerName = kept;
    co_return kept;
}

void ClientAuthentication::SignOut(bool clearCredentials) {
    requireInitialized(*c_, "player-authentication service");
    // Works on local state only and sends no request. The backend ticket belongs to a separate
    // login and is left alone.
    c_->signedIn = false;
    c_->playerId.clear();
    c_->accessToken.clear();
    c_->playerName.clear();
    if (clearCredentials) CredentialStore::Clear(kSessionCredentialKey);
}

// ---- hosted backend

void ClientHostedBackend::LoginWithEmailAddress(const LoginWithEmailRequest& r,
                                                std::function<void(const LoginResult&)> ok,
                                                BackendFailure fail) {
    auto c = c_;
    backendCall(
        c, "/v1/backend/login", {{"email", r.email}, {"password", r.password}},
        [c, ok](const json& j) {
            // Both fields are read before the connection changes, so an incomplete reply leaves
            // the earlier ticket in place.
            std::string ticket = field(j, "sessionTicket", Family::Plain);
            LoginResult res{field(j, "playerId", Family::Plain)};
            // Stored before `ok` runs, so the callback can start ticket-bound requests such as
            // GetAccountInfo straight away.
            c->backendTicket = ticket;
            if (ok) ok(res);
        },
        std::move(fail));
}

// Registration also logs in: the reply's ticket is stored just as in LoginWithEmailAddress. The
// user name in the reply is optional and defaults to empty.
void ClientHostedBackend::RegisterUser(const RegisterUserRequest& r,
                                       std::function<void(const RegisterUserResult&)> ok,
                                       BackendFailure fail) {
    auto c = c_;
    backendCall(
        c, "/v1/backend/register",
        {{"email", r.email},
         {"username", r.username},
         {"displayName", r.displayName},
         {"password", r.password},
         {"requireBoth", r.requireBothUsernameAndEmail}},
        [c, ok](const json& j) {
            std::string ticket = field(j, "sessionTicket", Family::Plain);
            RegisterUserResult res{field(j, "playerId", Family::Plain),
                                   j.value("username", std::string())};
            c->backendTicket = ticket;
            if (ok) ok(res);
        },
        std::move(fail));
}

void ClientHostedBackend::GetAccountInfo(const AccountInfoRequest& r,
                                         std::function<void(const AccountInfoResult&)> ok,
                                         BackendFailure fail) {
    // An empty ticket means no login or registration has succeeded on this connection, so nothing
    // is sent and the failure is posted.
    if (c_->backendTicket.empty()) return notLoggedInLater(fail);
    backendCall(
        c_, "/v1/backend/account", {{"sessionTicket", c_->backendTicket}, {"email", r.email}},
        [ok](const json& j) {
            AccountInfoResult res{field(j, "playerId", Family::Plain),
                                  j.value("username", std::string()),
                                  j.value("displayName", std::string())};
            if (ok) ok(res);
        },
        std::move(fail));
}

void ClientHostedBackend::UpdatePlayerStatistics(
    const UpdatePlayerStatisticsRequest& r,
    std::function<void(const UpdatePlayerStatisticsResult&)> ok, BackendFailure fail) {
    if (c_->backendTicket.empty()) return notLoggedInLater(fail);
    // Starts as an explicit array, so an empty list is sent as [] rather than null. A statistic
    // "wins" with value 3 becomes {"name":"wins","value":3}.
    json stats = json::array();
    for (auto& s : r.statistics) stats.push_back({{"name", s.statisticName}, {"value", s.value}});
    backendCall(
        c_, "/v1/backend/statistics",
        {{"sessionTicket", c_->backendTicket}, {"statistics", std::move(stats)}},
        [ok](const json&) {
            if (ok) ok(UpdatePlayerStatisticsResult{});
        },
        std::move(fail));
}

void ClientHostedBackend::GetLeaderboard(const LeaderboardRequest& r,
                                         std::function<void(const LeaderboardResult&)> ok,
                                         BackendFailure fail) {
    // Unlike the other ticket-bound requests, a missing login throws here at the call and does not
    // reach `fail`.
    if (c_->backendTicket.empty())
        throw BackendLoginRequiredException(
            "Must be logged in to the game backend to read a leaderboard");
    json body = {{"sessionTicket", c_->backendTicket},
                 {"statisticName", r.statisticName},
                 {"maxResults", r.maxResultsCount}};
    // The key is left out when no start position was given, so the server can tell "not given"
    // from position 0.
    if (r.startPosition) body["startPosition"] = *r.startPosition;
    backendCall(
        c_, "/v1/backend/leaderboard", std::move(body),
        [ok](const json& j) {
            LeaderboardResult res;
            auto it = j.find("entries");
            // Thrown inside the success handler, so backendCall catches it and passes it to
            // `fail`. An empty array is valid and gives an empty leaderboard.
            if (it == j.end() || !it->is_array())
                throw RequestFailedException("The leaderboard reply lacks its entries",
                                             Code::Transport);
            for (auto& e : *it) {
                // Skips entries that are not objects, because value() would throw on them: [5,
                // {"value":10}] yields one row with value 10, position 0 and empty names.
                if (!e.is_object()) continue;
                res.leaderboard.push_back({e.value("playerId", std::string()),
                                           e.value("displayName", std::string()),
                                           e.value("value", 0), e.value("position", 0)});
            }
            if (ok) ok(res);
        },
        std::move(fail));
}

// ---- economy

Task<std::vector<EconomyConfigurationItem>> ClientEconomy::SyncConfigurationAsync() {
    auto c = c_;
    requireInitialized(*c, "economy service");
    json body = json::object();
    json j = co_await call(c, Family::Economy, "/v1/economy/config", std::move(body));
    std::vector<EconomyConfigurationItem> items;
    auto it = j.find("items");
    // A missing list is an error, while an empty one is a valid configuration without items.
    if (it == j.end() || !it->is_array())
        throw EconomyException("The economy reply lacks its items", Code::Transport);
    for (auto& i : *it) {
        if (!i.is_object()) continue;
        // customData defaults to "{}" rather than an empty string, so a reader that parses it as
        // JSON gets an empty object.
        items.push_back({i.value("id", std::string()), i.value("type", std::string()),
                         i.value("name", std::string()), i.value("customData", std::string("{}"))});
    }
    co_return items;
}

// ---- lobbies

Task<std::vector<Lobby>> ClientLobbies::QueryLobbiesAsync(int count) {
    auto c = c_;
    requireInitialized(*c, "lobby service");
    json body = {{"count", count}};
    json j = co_await call(c, Family::Lobby, "/v1/lobby/query", std::move(body));
    std::vector<Lobby> out;
    auto it = j.find("lobbies");
    if (it == j.end() || !it->is_array())
        throw LobbyServiceException("The lobby reply lacks its lobbies", Code::Transport);
    for (auto& l : *it) {
        // Entries that are not objects are skipped, but an object without an id, name or join code
        // makes readLobby throw and fails the whole query.
        if (l.is_object()) out.push_back(readLobby(l));
    }
    co_return out;
}

Task<Lobby> ClientLobbies::JoinLobbyByIdAsync(std::string lobbyId) {
    auto c = c_;
    requireInitialized(*c, "lobby service");
    json body = {{"id", std::move(lobbyId)}};
    json j = co_await call(c, Family::Lobby, "/v1/lobby/join", std::move(body));
    // A reply without "lobby" becomes an empty object, which readLobby then rejects for its
    // missing "id", so no blank lobby is returned.
    co_return readLobby(j.value("lobby", json::object()));
}

Task<HostedLobby> ClientLobbies::CreateLobbyAsync(CreateLobbyOptions o) {
    auto c = c_;
    requireInitialized(*c, "lobby service");
    json body = {{"name", o.name}, {"maxPlayers", o.maxPlayers}, {"data", o.data}};
    json j = co_await call(c, Family::Lobby, "/v1/lobby/create", std::move(body));
    // The host key sits beside the lobby in the reply, not inside it, and is required: without it
    // the host could neither refresh nor close the lobby.
    co_return HostedLobby{readLobby(j.value("lobby", json::object())),
                          field(j, "hostKey", Family::Lobby)};
}

Task<void> ClientLobbies::RefreshLobbyAsync(std::string lobbyId, std::string hostKey) {
    auto c = c_;
    requireInitialized(*c, "lobby service");
    json body = {{"id", std::move(lobbyId)}, {"hostKey", std::move(hostKey)}};
    (void)co_await call(c, Family::Lobby, "/v1/lobby/refresh", std::move(body));
}

Task<void> ClientLobbies::CloseLobbyAsync(std::string lobbyId, std::string hostKey) {
    auto c = c_;
    requireInitialized(*c, "lobby service");
    json body = {{"id", std::move(lobbyId)}, {"hostKey", std::move(hostKey)}};
    (void)co_await call(c, Family::Lobby, "/v1/lobby/close", std::move(body));
}

// Gives all clients one new connection, so initialising through OnlineServices also unlocks
// authentication, economy and lobbies. Installing again starts from a fresh connection; requests
// still running finish on the old one, which they keep alive. A session carries over only through
// the token in the credential store.
void InstallClients(std::shared_ptr<ServiceTransport> transport) {
    auto c = std::make_shared<ServiceConnection>();
    c->transport = std::move(transport);
    OnlineServices::Install(std::make_shared<ClientInitialization>(c));
    PlayerAuthenticationService::Install(std::make_shared<ClientAuthentication>(c));
    HostedGameBackend::Install(std::make_shared<ClientHostedBackend>(c));
    EconomyService::Install(std::make_shared<ClientEconomy>(c));
    LobbyService::Install(std::make_shared<ClientLobbies>(c));
    // Neither transport offers a phone games service, so the desktop one is installed, replacing
    // any service set earlier. A platform-specific one must be installed after this call.
    PhoneGamesService::Install(std::make_shared<DesktopGamesService>());
}

}  // namespace kestrel::services

namespace kestrel {

void InstallEmbeddedOnlineServices(const std::string& databasePath) {
    auto core = std::make_shared<services::ServiceCore>(databasePath);
    // Ownership passes down a chain: the clients share the connection, the connection holds the
    // transport, and the transport receives the only reference to the core kept here.
    services::InstallClients(std::make_shared<services::EmbeddedTransport>(std::move(core)));
}

void InstallRemoteOnlineServices(const std::string& baseUrl, int timeoutMs) {
    services::InstallClients(std::make_shared<services::HttpTransport>(baseUrl, timeoutMs));
}

// Empties all six slots; the next Current() of each interface builds its local default. Tasks
// already waiting hold their own reference to the connection and can still complete.
void UninstallOnlineServices() {
    OnlineServices::Install(nullptr);
    PlayerAuthenticationService::Install(nullptr);
    HostedGameBackend::Install(nullptr);
    EconomyService::Install(nullptr);
    LobbyService::Install(nullptr);
    PhoneGamesService::Install(nullptr);
}

}  // namespace kestrel
