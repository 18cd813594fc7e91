/*
 * Turns a route and a JSON body into a status and a JSON reply. Handle picks the handler by route,
 * parses the body into a Request and runs the handler, which reads its fields through the checking
 * helpers, works on the ServiceStore and fills the reply. A handler stops early by throwing a
 * Refusal, which Handle converts into an error body. Session tokens, backend tickets and host keys
 * go to the store as hashes, so a later request is matched by hashing what the caller sends.
 * Players and backend accounts are separate records with separate credentials and password rules.
 */
#include "platform/services/ServiceCore.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/services/ServiceCrypto.h"
#include "platform/services/ServiceErrors.h"

namespace kestrel::services {

using json = nlohmann::json;
namespace Code = ServiceErrorCode;

namespace {

/// A refusal: the HTTP-style status, the failure kind and its code and message.
struct Refusal {
    int status;
    const char* kind;
    int code;
    std::string message;
};

// Being noreturn lets callers use an optional or leave a switch case right after a refusal without
// a further return or break.
[[noreturn]] void refuse(int status, const char* kind, int code, std::string message) {
    throw Refusal{status, kind, code, std::move(message)};
}
[[noreturn]] void badRequest(std::string message) {
    refuse(400, "request", Code::InvalidRequest, std::move(message));
}

// Thirty days in milliseconds, or 2,592,000,000. That exceeds a 32-bit int, hence the LL on the
// first factor.
constexpr std::int64_t kSessionLifetimeMs = 30LL * 24 * 3600 * 1000;

bool hasControlOrSpace(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        // Plain char may be signed, and a UTF-8 byte such as 0xC3 would then be negative and pass
        // for a control character. The cast keeps it at 195.
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

/// A text field: required unless `optional`, at most `maxLen` bytes.
std::string text(const json& j, const char* key, size_t maxLen, bool optional = false) {
    // JSON null counts as missing. An empty string does not: it passes even for a required field,
    // so callers that need content test for it themselves.
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) {
        if (optional) return {};
        badRequest(std::string("Missing field \"") + key + "\"");
    }
    if (!it->is_string()) badRequest(std::string("Field \"") + key + "\" must be text");
    // Borrowing the string by reference lets the length be checked before anything is copied. The
    // limit counts bytes, so an accented letter in UTF-8 uses two.
    const auto& s = it->get_ref<const std::string&>();
    if (s.size() > maxLen)
        badRequest(std::string("Field \"") + key + "\" is longer than " + std::to_string(maxLen));
    if (s.find('\0') != std::string::npos)
        badRequest(std::string("Field \"") + key + "\" holds a NUL character");
    return s;
}

// Reads a whole number within lo and hi, both inclusive. A missing or null field yields the
// fallback, which is not range-checked, or a refusal when the fallback is nullopt. A value written
// as 3.0 is a floating-point number to the parser and is refused.
std::int64_t integer(const json& j, const char* key, std::int64_t lo, std::int64_t hi,
                     std::optional<std::int64_t> fallback) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) {
        if (fallback) return *fallback;
        badRequest(std::string("Missing field \"") + key + "\"");
    }
    if (!it->is_number_integer())
        badRequest(std::string("Field \"") + key + "\" must be an integer");
    std::int64_t v = 0;
    // The parser stores non-negative integers as unsigned. Values above INT64_MAX must be refused
    // before the cast, which would otherwise turn 18446744073709551615 into -1 and let it pass a
    // range that admits negatives.
    if (it->is_number_unsigned()) {
        auto u = it->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX))
            badRequest(std::string("Field \"") + key + "\" is out of range");
        v = static_cast<std::int64_t>(u);
    } else {
        v = it->get<std::int64_t>();
    }
    if (v < lo || v > hi) badRequest(std::string("Field \"") + key + "\" is out of range");
    return v;
}

// A wrong type is refused rather than converted, so 1 or "true" does not count as true.
bool boolean(const json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if (!it->is_boolean()) badRequest(std::string("Field \"") + key + "\" must be true or false");
    return it->get<bool>();
}

// ---- the service's rules for names and passwords (written down in the README)

bool nameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_' || c == '@';
}

// The flag changes just the error kind: players' names report "auth" and backend accounts' names
// "request". Length is tested first, so an empty name gets the length message.
void checkUsername(const std::string& u, int kindIsAuth) {
    const char* kind = kindIsAuth ? "auth" : "request";
    if (u.size() < 3 || u.size() > 20)
        refuse(400, kind, Code::InvalidName, "User names have 3 to 20 characters");
    if (!std::all_of(u.begin(), u.end(), nameChar))
        refuse(400, kind, Code::InvalidName,
               "User names use only letters, digits and the characters . - _ @");
}

void checkAuthPassword(const std::string& p) {
    auto has = [&](auto pred) { return std::any_of(p.begin(), p.end(), pred); };
    if (p.size() < 8 || p.size() > 30)
        refuse(400, "auth", Code::InvalidPassword, "Passwords have 8 to 30 characters");
    if (!has([](char c) { return c >= 'A' && c <= 'Z'; }) ||
        !has([](char c) { return c >= 'a' && c <= 'z'; }) ||
        !has([](char c) { return c >= '0' && c <= '9'; }) || !has([](char c) {
            // A symbol here is printable ASCII other than letters, digits and space. "Abcdef1!"
            // therefore passes, while "Abcdef1 " fails for want of a symbol. The unsigned value
            // also matters to isalnum, whose behaviour is undefined for a negative char.
            auto u = static_cast<unsigned char>(c);
            return u > 0x20 && u < 0x7f && !std::isalnum(u);
        }))
        refuse(400, "auth", Code::InvalidPassword,
               "Passwords need an upper-case letter, a lower-case letter, a digit and a symbol");
}

bool hasControl(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

// A player name is shown to other players, so it may hold spaces ("Max Power!") but no
// control characters and no blank edges.
void checkPlayerName(const std::string& n) {
    if (n.empty() || n.size() > 50 || hasControl(n) || n.front() == ' ' || n.back() == ' ')
        refuse(400, "auth", Code::InvalidName,
               "Player names have 1 to 50 characters, no control characters and no spaces at "
               "either end");
}

// A plausibility test of the shape, not proof that the mailbox exists. The && order matters: at +
// 1 is used after an @ has been found, and e[at + 1] is read after a dot has been found beyond the
// @, so that index lies inside the string.
void checkEmail(const std::string& e) {
    auto at = e.find('@');
    bool ok = e.size() >= 3 && e.size() <= 254 && at != std::string::npos && at > 0 &&
              e.find('@', at + 1) == std::string::npos &&
              e.find('.', at + 1) != std::string::npos && e.back() != '.' && e[at + 1] != '.' &&
              !hasControlOrSpace(e);
    if (!ok) refuse(400, "request", Code::InvalidName, "The e-mail address is not valid");
}

const char* const kAdjectives[] = {"Brave", "Calm",  "Clever", "Eager",  "Gentle", "Happy",
                                   "Jolly", "Lucky", "Mighty", "Nimble", "Proud",  "Quick",
                                   "Quiet", "Shiny", "Swift",  "Witty"};
const char* const kAnimals[] = {"Badger", "Beaver", "Falcon", "Fox",   "Heron",  "Kestrel",
                                "Lynx",   "Marten", "Otter",  "Panda", "Puffin", "Raven",
                                "Seal",   "Stoat",  "Tiger",  "Wombat"};

// Indexes 0 and 5 with the number 234 give "BraveKestrel#1234". The number runs from 1000 to 9999,
// so it has four digits throughout. The 16s must match the lengths of the two word lists. At 18
// characters the longest result fits the player-name limit.
std::string generateName() {
    return std::string(kAdjectives[RandomBelow(16)]) + kAnimals[RandomBelow(16)] + "#" +
           std::to_string(1000 + RandomBelow(9000));
}

// The public view of a lobby, used for creating, querying and joining. It leaves out hostKeyHash
// and the timestamps; createLobby adds the host key to its reply separately.
json lobbyJson(const LobbyRecord& l) {
    return {{"id", l.id},
            {"name", l.name},
            {"joinCode", l.joinCode},
            {"maxPlayers", l.maxPlayers},
            {"playerCount", l.playerCount},
            {"data", l.data}};
}

}  // namespace

// The state of one call: references to the core and the parsed input, which must outlive it, and
// the reply being built. The reply starts as a success, and a refusal discards it whole. Store
// writes made before a refusal are not undone by it, which the failed sign-in counters rely on.
struct ServiceCore::Request {
    ServiceCore& core;
    const json& in;
    json out = {{"ok", true}};

    ServiceStore& db() { return *core.store_; }
    std::int64_t now() { return core.now(); }

    // ---- authentication

    PlayerRecord signedInPlayer() {
        // A missing token field is a malformed request and gets 400, while a token that is
        // unknown, lapsed or without a player gets 401.
        std::string token = text(in, "accessToken", 128);
        auto rec = db().TokenByHash(SecretHash(token));
        if (!rec || !ConstantTimeEquals(rec->hash, SecretHash(token)) || lapsed(*rec))
            refuse(401, "auth", Code::NotSignedIn, "The access token is not valid");
        auto p = db().PlayerById(rec->playerId);
        if (!p) refuse(401, "auth", Code::NotSignedIn, "The access token is not valid");
        return *p;
    }

    /// Session tokens lapse after a while; linked ones are lasting credentials.
    bool lapsed(const TokenRecord& t) {
        // Age counts from creation and is not extended by use here. A session exactly 30 days old
        // still works; one millisecond later it has lapsed.
        return !t.linked && now() - t.createdMs > kSessionLifetimeMs;
    }

    // Fills the reply shared by the ways of signing in, so the client can treat them alike. A
    // newly created player has an empty name.
    void signedIn(const PlayerRecord& p, const std::string& token) {
        out["playerId"] = p.id;
        out["accessToken"] = token;
        out["playerName"] = p.name;
    }

    // The token itself goes back to the caller and just its hash is stored, so it cannot be read
    // back later. The false marks it as unlinked, which makes it subject to the session lifetime.
    std::string newSession(const std::string& playerId) {
        std::string token = RandomSecret();
        db().AddToken(SecretHash(token), playerId, false, now());
        return token;
    }

    /// Refuses while the account waits after failed attempts.
    void checkLock(std::int64_t lockedUntil) {
        // The wait ends when the clock reaches lockedUntil, and 0 means no wait. The message
        // rounds up to whole seconds, so 1500 ms left reads as 2 s and 1 ms as 1 s, not 0.
        std::int64_t t = now();
        if (t < lockedUntil)
            refuse(429, "auth", Code::TooManyAttempts,
                   "Too many failed sign-ins; try again in " +
                       std::to_string((lockedUntil - t + 999) / 1000) + " s");
    }
    // Returns the time until which sign-in is refused, or 0 for no wait. The wait doubles with
    // each further failure: with freeFailures at 5, the fifth failure gives 1 s, the sixth 2 s and
    // the eighth 8 s, up to maxLockSeconds.
    std::int64_t lockAfter(int failures) {
        const auto& o = core.options_;
        if (failures < o.freeFailures) return 0;
        // Capping the shift at 20 keeps the power of two well defined however many failures pile
        // up; by then it is already 1,048,576 s.
        int shift = std::min(failures - o.freeFailures, 20);
        std::int64_t secs = std::min<std::int64_t>(std::int64_t{1} << shift, o.maxLockSeconds);
        return now() + secs * 1000;
    }

    void anonymous() {
        PlayerRecord p;
        p.id = RandomId();
        // The player must exist before newSession stores a token that refers to it.
        if (!db().CreatePlayer(p, now()))
            refuse(500, "request", Code::Internal, "Could not create a player");
        Log::Infof("Services: new anonymous player {}", p.id);
        signedIn(p, newSession(p.id));
    }

    // Resumes an existing session or linked credential. It returns the same token instead of
    // issuing a new one, so the original creation time keeps counting towards the lapse.
    void withToken() {
        std::string token = text(in, "accessToken", 128);
        std::string hash = SecretHash(token);
        auto rec = db().TokenByHash(hash);
        if (!rec || !ConstantTimeEquals(rec->hash, hash) || lapsed(*rec))
            refuse(401, "auth", Code::InvalidCredentials, "The access token is not valid");
        auto p = db().PlayerById(rec->playerId);
        if (!p) refuse(401, "auth", Code::InvalidCredentials, "The access token is not valid");
        signedIn(*p, token);
    }

    void withPassword() {
        std::string username = text(in, "username", 64);
        std::string password = text(in, "password", 256);
        auto p = db().PlayerByUsername(username);
        // A player found without a password hash is treated like an unknown name. Both run a dummy
        // verification and get the same status, code and message as a wrong password.
        if (!p || p->passwordHash.empty()) {
            VerifyDummyPassword(password);
            refuse(401, "auth", Code::InvalidCredentials, "Invalid user name or password");
        }
        // Checked before the password, so even the right one is refused during the wait. Attempts
        // made in that time do not raise the failure count or prolong the lock.
        checkLock(p->lockedUntilMs);
        if (!VerifyPassword(p->passwordHash, password)) {
            // The count survives the end of a wait, so the next wrong password brings a longer
            // one. It goes back to zero after a successful sign-in.
            int failures = p->failedSignIns + 1;
            db().SetPlayerSignInFailures(p->id, failures, lockAfter(failures));
            Log::Infof("Services: failed sign-in for player {} ({} in a row)", p->id, failures);
            refuse(401, "auth", Code::InvalidCredentials, "Invalid user name or password");
        }
        if (p->failedSignIns > 0) db().SetPlayerSignInFailures(p->id, 0, 0);
        signedIn(*p, newSession(p->id));
    }

    void signUp() {
        std::string username = text(in, "username", 64);
        std::string password = text(in, "password", 256);
        // Format rules apply when credentials are created, not at sign-in, so tightening them here
        // would not shut out existing players.
        checkUsername(username, true);
        checkAuthPassword(password);
        // This early test spares the password hashing for a name already in use. Another request
        // can still take the name before the insert, so a false return from CreatePlayer gives the
        // same refusal.
        if (db().PlayerByUsername(username))
            refuse(409, "auth", Code::NameTaken, "The user name is taken");
        PlayerRecord p;
        p.id = RandomId();
        p.username = username;
        p.passwordHash = HashPassword(password);
        if (!db().CreatePlayer(p, now()))
            refuse(409, "auth", Code::NameTaken, "The user name is taken");
        Log::Infof("Services: new player {} with a user name", p.id);
        signedIn(p, newSession(p.id));
    }

    // Gives an existing player, such as an anonymous one, a user name and password. The player id
    // and session tokens are left alone, so the caller stays signed in. A player who already has a
    // user name is refused, even if it is the same one.
    void addCredentials() {
        PlayerRecord p = signedInPlayer();
        std::string username = text(in, "username", 64);
        std::string password = text(in, "password", 256);
        if (!p.username.empty())
            refuse(409, "auth", Code::AlreadyLinked, "The player already has a user name");
        checkUsername(username, true);
        checkAuthPassword(password);
        if (db().PlayerByUsername(username))
            refuse(409, "auth", Code::NameTaken, "The user name is taken");
        if (!db().SetPlayerCredentials(p.id, username, HashPassword(password)))
            refuse(409, "auth", Code::NameTaken, "The user name is taken");
    }

    // Marks a token as lasting, which exempts it from the session lifetime. Two tokens are
    // involved: "accessToken" says who is asking and "token" is the one to link. Both must belong
    // to the same player.
    void link() {
        PlayerRecord p = signedInPlayer();
        std::string token = text(in, "token", 128);
        std::string hash = SecretHash(token);
        auto rec = db().TokenByHash(hash);
        if (!rec || !ConstantTimeEquals(rec->hash, hash))
            refuse(401, "auth", Code::InvalidCredentials, "The token to link is not valid");
        if (rec->playerId != p.id)
            refuse(409, "auth", Code::AlreadyLinked, "The token belongs to another player");
        db().LinkToken(hash);
    }

    // A missing or overlong code is refused with 400 before the general 401.
    void gamesCode() {
        (void)text(in, "code", 4096);
        // No phone games service can vouch for a code here.
        refuse(401, "auth", Code::InvalidCredentials,
               "Games-service codes cannot be verified by this service");
    }

    void playerName() {
        PlayerRecord p = signedInPlayer();
        bool generate = boolean(in, "autoGenerate", true);
        std::string name = p.name;
        // The reply takes the name the store returns, not the one generated here, so it matches
        // the stored name if another request has set one in the meantime. When generation is
        // turned off, the empty name is returned as it is.
        if (name.empty() && generate) name = db().SetPlayerNameIfEmpty(p.id, generateName());
        out["playerName"] = name;
    }

    void setPlayerName() {
        PlayerRecord p = signedInPlayer();
        std::string name = text(in, "name", 256);
        // Checks form alone; no test is made here for another player with the same name.
        checkPlayerName(name);
        db().SetPlayerName(p.id, name);
        out["playerName"] = name;
    }

    // ---- hosted backend

    AccountRecord loggedInAccount() {
        // The backend's counterpart of signedInPlayer: the ticket's hash leads to an account id
        // and that to the account. If either step finds nothing, the caller gets the same 401.
        std::string ticket = text(in, "sessionTicket", 128);
        std::string hash = SecretHash(ticket);
        auto id = db().TicketAccount(hash);
        if (!id) refuse(401, "request", Code::NotLoggedIn, "The session ticket is not valid");
        auto a = db().AccountById(*id);
        if (!a) refuse(401, "request", Code::NotLoggedIn, "The session ticket is not valid");
        return *a;
    }

    std::string newTicket(const std::string& accountId) {
        std::string ticket = RandomSecret();
        db().AddTicket(SecretHash(ticket), accountId, now());
        return ticket;
    }

    // Creates the account and logs it in at once, since the reply carries a ticket. User name and
    // display name are optional, and an omitted one is stored as empty. With requireBoth the user
    // name becomes mandatory; the e-mail address is required in either case.
    void registerAccount() {
        std::string email = text(in, "email", 254);
        std::string username = text(in, "username", 64, true);
        std::string displayName = text(in, "displayName", 64, true);
        std::string password = text(in, "password", 256);
        bool requireBoth = boolean(in, "requireBoth", false);
        checkEmail(email);
        if (requireBoth && username.empty())
            refuse(400, "request", Code::InvalidName, "A user name is required");
        if (!username.empty()) checkUsername(username, false);
        bool control = std::any_of(displayName.begin(), displayName.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        });
        if (displayName.size() > 25 || control)
            refuse(400, "request", Code::InvalidName, "Display names have at most 25 characters");
        if (password.size() < 6 || password.size() > 100)
            refuse(400, "request", Code::InvalidPassword, "Passwords have 6 to 100 characters");
        // Just the e-mail address is looked up in advance. A user name already in use shows up
        // when CreateAccount returns false, which is why the later message mentions both.
        if (db().AccountByEmail(email))
            refuse(409, "request", Code::NameTaken, "The e-mail address is already registered");
        AccountRecord a;
        a.id = RandomId();
        a.email = email;
        a.username = username;
        a.displayName = displayName;
        a.passwordHash = HashPassword(password);
        if (!db().CreateAccount(a, now()))
            refuse(409, "request", Code::NameTaken,
                   "The e-mail address or user name is already registered");
        Log::Infof("Services: new backend account {}", a.id);
        out["sessionTicket"] = newTicket(a.id);
        out["playerId"] = a.id;
        out["username"] = a.username;
    }

    // Follows the same steps as withPassword, with the failure count and lock kept on the backend
    // account. Failed logins here therefore do not delay the player's sign-in.
    void login() {
        std::string email = text(in, "email", 254);
        std::string password = text(in, "password", 256);
        auto a = db().AccountByEmail(email);
        if (!a) {
            VerifyDummyPassword(password);
            refuse(401, "request", Code::InvalidCredentials, "Invalid e-mail address or password");
        }
        checkLock(a->lockedUntilMs);
        if (!VerifyPassword(a->passwordHash, password)) {
            int failures = a->failedLogins + 1;
            db().SetAccountLoginFailures(a->id, failures, lockAfter(failures));
            Log::Infof("Services: failed login for backend account {} ({} in a row)", a->id,
                       failures);
            refuse(401, "request", Code::InvalidCredentials, "Invalid e-mail address or password");
        }
        if (a->failedLogins > 0) db().SetAccountLoginFailures(a->id, 0, 0);
        out["sessionTicket"] = newTicket(a->id);
        out["playerId"] = a->id;
    }

    // The ticket shows that the caller is logged in; the account described is the one with the
    // given e-mail address, which may be a different one.
    void accountInfo() {
        (void)loggedInAccount();
        std::string email = text(in, "email", 254);
        auto a = db().AccountByEmail(email);
        if (!a) refuse(404, "request", Code::NotFound, "No account has that e-mail address");
        out["playerId"] = a->id;
        out["username"] = a->username;
        out["displayName"] = a->displayName;
    }

    void updateStatistics() {
        AccountRecord a = loggedInAccount();
        auto it = in.find("statistics");
        if (it == in.end() || !it->is_array()) badRequest("Field \"statistics\" must be a list");
        if (it->empty() || it->size() > 25) badRequest("Send 1 to 25 statistics at a time");
        // The whole list is checked before the single write. If the third of five entries is bad,
        // none of the five is stored. Repeated names are passed on in the order sent.
        std::vector<std::pair<std::string, std::int32_t>> values;
        for (const auto& s : *it) {
            if (!s.is_object()) badRequest("Each statistic must be an object");
            std::string name = text(s, "name", 64);
            if (name.empty()) badRequest("A statistic needs a name");
            // The bounds are those of a 32-bit integer, so the narrowing cast below loses nothing.
            auto v = integer(s, "value", INT32_MIN, INT32_MAX, std::nullopt);
            values.emplace_back(name, static_cast<std::int32_t>(v));
        }
        db().UpsertStatistics(a.id, values, now());
    }

    void leaderboard() {
        (void)loggedInAccount();
        std::string name = text(in, "statisticName", 64);
        int max = static_cast<int>(integer(in, "maxResults", 1, 100, 10));
        int start = static_cast<int>(integer(in, "startPosition", 0, 1000000, 0));
        json entries = json::array();
        // Positions count from 0 and continue from the requested start: with startPosition 20, the
        // entries are numbered 20, 21, 22 and so on. Equal values still get different positions.
        int position = start;
        for (auto& r : db().Leaderboard(name, start, max))
            entries.push_back({{"playerId", r.accountId},
                               {"displayName", r.displayName},
                               {"value", r.value},
                               {"position", position++}});
        out["entries"] = std::move(entries);
    }

    // ---- economy

    void economyConfig() {
        json items = json::array();
        for (auto& i : db().EconomyItems())
            items.push_back(
                {{"id", i.id}, {"type", i.type}, {"name", i.name}, {"customData", i.customData}});
        out["items"] = std::move(items);
    }

    // ---- lobbies

    std::int64_t activeSince() { return now() - core.options_.lobbyActiveSeconds * 1000LL; }

    // Finds the lobby and proves the host by key rather than by player identity. An unknown id
    // gives 404 and a wrong key 403.
    LobbyRecord hostedLobby() {
        std::string id = text(in, "id", 64);
        std::string key = text(in, "hostKey", 128);
        auto l = db().LobbyById(id);
        if (!l) refuse(404, "lobby", Code::NotFound, "Lobby not found");
        if (!ConstantTimeEquals(SecretHash(key), l->hostKeyHash))
            refuse(403, "lobby", Code::Forbidden, "Only the lobby's host can do that");
        return *l;
    }

    void createLobby() {
        std::string name = text(in, "name", 64);
        if (name.empty()) refuse(400, "lobby", Code::InvalidName, "A lobby needs a name");
        int maxPlayers = static_cast<int>(integer(in, "maxPlayers", 1, 100, 8));
        std::string data = text(in, "data", 512, true);
        static const char kCode[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
        LobbyRecord l;
        l.name = name;
        l.maxPlayers = maxPlayers;
        // The host takes the first place, so a lobby for 8 has room for 7 more.
        l.playerCount = 1;
        l.data = data;
        // The plain key appears in this reply alone; the record keeps its hash for hostedLobby to
        // compare.
        std::string key = RandomSecret();
        l.hostKeyHash = SecretHash(key);
        // Starting with a fresh refresh time lets the lobby count as active before its host has
        // sent a refresh.
        l.refreshedMs = l.createdMs = now();
        bool made = false;
        // Both the id and the join code are drawn again after a failed insert, since either could
        // clash with an existing lobby. The alphabet omits I, O, 0 and 1, which are easily
        // confused. It has 32 characters, giving about 1.07 billion codes; the -1 leaves out the
        // literal's closing NUL.
        for (int attempt = 0; attempt < 8 && !made; ++attempt) {
            l.id = RandomId(8);
            l.joinCode.clear();
            for (int i = 0; i < 6; ++i) l.joinCode += kCode[RandomBelow(sizeof kCode - 1)];
            made = db().CreateLobby(l);
        }
        if (!made) refuse(500, "lobby", Code::Internal, "Could not create the lobby");
        out["lobby"] = lobbyJson(l);
        out["hostKey"] = key;
    }

    // hostedLobby runs first as part of the argument, so a caller without the right key is refused
    // before the store is changed.
    void refreshLobby() { db().RefreshLobby(hostedLobby().id, now()); }
    void closeLobby() { db().CloseLobby(hostedLobby().id); }

    void queryLobbies() {
        int count = static_cast<int>(integer(in, "count", 1, 100, 10));
        json lobbies = json::array();
        for (auto& l : db().ActiveLobbies(activeSince(), count)) lobbies.push_back(lobbyJson(l));
        out["lobbies"] = std::move(lobbies);
    }

    void joinLobby() {
        std::string id = text(in, "id", 64);
        // The store does the check for room and the join in one call, so this code has no gap
        // between them. The first two cases cannot fall through, because refuse throws.
        switch (db().JoinLobby(id, activeSince())) {
            case ServiceStore::JoinResult::NotFound:
                refuse(404, "lobby", Code::NotFound, "Lobby not found");
            case ServiceStore::JoinResult::Full:
                refuse(409, "lobby", Code::LobbyFull, "The lobby is full");
            case ServiceStore::JoinResult::Joined:
                break;
        }
        // Read again after joining so that the reply shows the new player count. The lobby may
        // have been closed in between, hence the second 404.
        auto l = db().LobbyById(id);
        if (!l) refuse(404, "lobby", Code::NotFound, "Lobby not found");
        out["lobby"] = lobbyJson(*l);
    }

    // Reads no input and does not touch the store, so a good answer says nothing about the
    // database.
    void hello() {
        out["service"] = "kestrel-services";
        out["version"] = 1;
    }
};

ServiceCore::ServiceCore(const std::string& databasePath, CoreOptions options)
    : store_(std::make_unique<ServiceStore>(databasePath)), options_(std::move(options)) {}

ServiceCore::~ServiceCore() = default;

// Milliseconds since the epoch, or the clock from the options, which lets a caller control lapses
// and locks. Wall-clock time is needed because stored times are compared across restarts, which a
// steady clock would not allow.
std::int64_t ServiceCore::now() const {
    if (options_.clock) return options_.clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

namespace {
std::string errorBody(const char* kind, int code, const std::string& message) {
    return json{{"error", {{"kind", kind}, {"code", code}, {"message", message}}}}.dump();
}

/// The route as it may appear in a message: printable and short.
std::string shownRoute(std::string_view route) {
    std::string s;
    // The route goes into a JSON string, and dump throws on invalid UTF-8 by default. Replacing
    // bytes outside printable ASCII with '?' prevents that, which matters because the
    // unknown-route reply is built outside the try block in Handle.
    for (char c : route.substr(0, 64))
        s += (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f) ? c
                                                                                             : '?';
    return s;
}
}  // namespace

ServiceReply ServiceCore::Handle(std::string_view route, std::string_view body) {
    using Handler = void (Request::*)();
    static const std::pair<std::string_view, Handler> kRoutes[] = {
        {"/v1/hello", &Request::hello},
        {"/v1/auth/anonymous", &Request::anonymous},
        {"/v1/auth/token", &Request::withToken},
        {"/v1/auth/password", &Request::withPassword},
        {"/v1/auth/signup", &Request::signUp},
        {"/v1/auth/add-credentials", &Request::addCredentials},
        {"/v1/auth/link", &Request::link},
        {"/v1/auth/games-code", &Request::gamesCode},
        {"/v1/auth/name", &Request::playerName},
        {"/v1/auth/set-name", &Request::setPlayerName},
        {"/v1/backend/register", &Request::registerAccount},
        {"/v1/backend/login", &Request::login},
        {"/v1/backend/account", &Request::accountInfo},
        {"/v1/backend/statistics", &Request::updateStatistics},
        {"/v1/backend/leaderboard", &Request::leaderboard},
        {"/v1/economy/config", &Request::economyConfig},
        {"/v1/lobby/create", &Request::createLobby},
        {"/v1/lobby/refresh", &Request::refreshLobby},
        {"/v1/lobby/close", &Request::closeLobby},
        {"/v1/lobby/query", &Request::queryLobbies},
        {"/v1/lobby/join", &Request::joinLobby},
    };
    // Routes must match exactly, so a trailing slash gives 404. The route is settled before the
    // body is looked at, so an unknown route with an oversized body gets 404, not 413.
    Handler handler = nullptr;
    for (auto& [r, h] : kRoutes)
        if (r == route) handler = h;
    if (!handler)
        return {404, errorBody("request", Code::NotFound, "Unknown route " + shownRoute(route))};
    if (body.size() > MaxBodyBytes)
        return {413, errorBody("request", Code::InvalidRequest, "The request is too large")};
    try {
        // An empty body stands for an empty object, so routes without required fields can be
        // called with none. Valid JSON of another kind, such as a list, is refused just below.
        json in = body.empty() ? json::object() : json::parse(body);
        if (!in.is_object())
            return {400,
                    errorBody("request", Code::InvalidRequest, "The request must be an object")};
        // The Request refers to the local input, so it must not outlive this block.
        Request r{*this, in};
        (r.*handler)();
        return {200, r.out.dump()};
    } catch (const Refusal& f) {
        // Refusal does not derive from std::exception, so it needs its own handler. Among the
        // rest, order matters: parse_error derives from json::exception, which derives from
        // std::exception, and the general handler placed first would turn a malformed request into
        // a 500.
        return {f.status, errorBody(f.kind, f.code, f.message)};
    } catch (const json::parse_error&) {
        return {400, errorBody("request", Code::InvalidRequest, "The request is not valid JSON")};
    } catch (const json::exception&) {
        return {400, errorBody("request", Code::InvalidRequest, "The request has a wrong type")};
    } catch (const StoreError& e) {
        // The detail goes to the log, while the caller gets a fixed message and a 503.
        Log::Errorf("Services: database error: {}", e.what());
        return {503, errorBody("request", Code::Internal, "The service database is unavailable")};
    } catch (const std::exception& e) {
        Log::Errorf("Services: internal error: {}", e.what());
        return {500, errorBody("request", Code::Internal, "Internal error")};
    }
}

}  // namespace kestrel::services
