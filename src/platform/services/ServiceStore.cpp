/*
 * Keeps the records of the online services in one SQLite database. A read runs directly on the
 * calling thread's own connection, while a write is passed as a lambda to a single writer thread
 * and blocks its caller until the batch holding it has been committed or has failed. A further
 * thread moves the write-ahead log into the database file. The constructor must commit the schema
 * before these threads start, and the destructor stops the writer before the checkpointer, so that
 * the last commits are still copied.
 */
#include "platform/services/ServiceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <unordered_map>

namespace kestrel::services {

namespace {

// Atomic because stores may be created on several threads; an id is handed out once per process.
std::atomic<std::uint64_t> gNextStoreId{1};

/// One thread's connection with its prepared statements.
struct Connection {
    sqlite3* db = nullptr;
    // Keyed by the address of the SQL, not its text. The SQL must therefore outlive the
    // connection, as literals and static strings do; a temporary string's address could be reused
    // and find the wrong statement.
    std::unordered_map<const char*, sqlite3_stmt*> statements;

    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    ~Connection() {
        for (auto& [sql, st] : statements) sqlite3_finalize(st);
        if (db) sqlite3_close(db);
    }
};

[[noreturn]] void fail(sqlite3* db, const char* what) {
    throw StoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // The message is SQLite's allocation, so it is copied before being freed and thrown.
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw StoreError(std::string("database error: ") + msg);
    }
}

/// A cached statement, reset and unbound when the scope ends.
class Stmt {
  public:
    // Prepares the SQL on its first use on this connection and takes it from the cache afterwards.
    // Two live Stmt objects with the same SQL on one connection would share, and disturb, one
    // statement, so end the first scope before opening the second.
    Stmt(Connection& c, const char* sql) : db_(c.db) {
        auto it = c.statements.find(sql);
        if (it == c.statements.end()) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(c.db, sql, -1, &st, nullptr) != SQLITE_OK) fail(c.db, "prepare");
            it = c.statements.emplace(sql, st).first;
        }
        st_ = it->second;
    }
    // The reset also ends the read a SELECT holds open; without it the connection would keep its
    // old snapshot and hold back checkpoints. Clearing the bindings keeps values from leaking into
    // the next use.
    ~Stmt() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away before
        // the statement runs.
        check(sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    /// Empty text becomes NULL (for optional unique columns).
    Stmt& bindOrNull(int i, const std::string& v) {
        // A UNIQUE column accepts many NULLs but only one empty string, so two players without a
        // username can both be stored.
        if (v.empty()) {
            check(sqlite3_bind_null(st_, i));
            return *this;
        }
        return bind(i, v);
    }
    Stmt& bind(int i, std::int64_t v) {
        check(sqlite3_bind_int64(st_, i, v));
        return *this;
    }
    Stmt& bind(int i, int v) { return bind(i, static_cast<std::int64_t>(v)); }

    /// True while a row is there.
    bool step() {
        int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // Thrown as its own type so that callers can turn a duplicate key into a plain false while
        // other errors still surface as StoreError.
        if (rc == SQLITE_CONSTRAINT) throw Constraint();
        fail(db_, "step");
    }
    void run() {
        while (step()) {
        }
    }
    std::string text(int i) const {
        // The text is fetched before its length, because sqlite3_column_bytes then reports the
        // size of that UTF-8 form. NULL reads as an empty string, which undoes bindOrNull.
        auto* p = sqlite3_column_text(st_, i);
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<size_t>(sqlite3_column_bytes(st_, i)))
                 : std::string();
    }
    std::int64_t i64(int i) const { return sqlite3_column_int64(st_, i); }
    int i32(int i) const { return sqlite3_column_int(st_, i); }

    struct Constraint {};

  private:
    void check(int rc) {
        if (rc != SQLITE_OK) fail(db_, "bind");
    }
    sqlite3* db_;
    sqlite3_stmt* st_;
};

// Runs at every open, and IF NOT EXISTS leaves existing tables as they are, so a column changed
// here does not reach a database that already has the table. NOCASE folds ASCII letters only:
// "Anna" and "anna" are the same username. The statistics_rank index follows the order Leaderboard
// sorts by.
const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS players (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL DEFAULT '',
  username TEXT UNIQUE COLLATE NOCASE,
  password_hash TEXT NOT NULL DEFAULT '',
  failed_signins INTEGER NOT NULL DEFAULT 0,
  locked_until INTEGER NOT NULL DEFAULT 0,
  created INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS tokens (
  hash TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  linked INTEGER NOT NULL DEFAULT 0,
  created INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS accounts (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  username TEXT UNIQUE COLLATE NOCASE,
  display_name TEXT NOT NULL DEFAULT '',
  password_hash TEXT NOT NULL,
  failed_logins INTEGER NOT NULL DEFAULT 0,
  locked_until INTEGER NOT NULL DEFAULT 0,
  created INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS tickets (
  hash TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id),
  created INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS statistics (
  account_id TEXT NOT NULL REFERENCES accounts(id),
  name TEXT NOT NULL,
  value INTEGER NOT NULL,
  updated INTEGER NOT NULL,
  PRIMARY KEY (account_id, name)
);
CREATE INDEX IF NOT EXISTS statistics_rank ON statistics(name, value DESC, updated ASC);
CREATE TABLE IF NOT EXISTS lobbies (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  join_code TEXT NOT NULL UNIQUE,
  max_players INTEGER NOT NULL,
  player_count INTEGER NOT NULL,
  data TEXT NOT NULL DEFAULT '',
  host_key_hash TEXT NOT NULL,
  refreshed INTEGER NOT NULL,
  created INTEGER NOT NULL,
  closed INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS lobbies_active ON lobbies(closed, refreshed);
CREATE TABLE IF NOT EXISTS economy_items (
  id TEXT PRIMARY KEY,
  type TEXT NOT NULL,
  name TEXT NOT NULL,
  custom_data TEXT NOT NULL DEFAULT '{}',
  position INTEGER NOT NULL
);
)SQL";

// The configuration a fresh database starts with; operators edit the table.
const char* const kEconomySeed = R"SQL(
INSERT OR IGNORE INTO economy_items(id, type, name, custom_data, position) VALUES
  ('COINS', 'CURRENCY', 'Coins', '{"initial":0,"max":1000000}', 1),
  ('GEMS', 'CURRENCY', 'Gems', '{"initial":0,"max":10000}', 2),
  ('BLOCK_PACK', 'INVENTORY_ITEM', 'Block pack', '{"blocks":10}', 3);
)SQL";

}  // namespace

struct ServiceStore::Impl {
    std::uint64_t id = gNextStoreId++;
    // Guards `all` while threads add their connections.
    std::mutex m;
    // Writes go to one writer thread, which commits everything queued meanwhile in one
    // transaction (each write in its own savepoint) and then answers each caller: a
    // caller hears of its write only once it is committed. Threads never queue in
    // SQLite's busy handler; other processes on the same file still meet the busy timeout.
    struct WriteJob {
        std::function<bool(Connection&)> run;  // false: roll its savepoint back
        // Set when the database could not be opened or the whole batch failed; it is written
        // before `done` is fulfilled, so the woken caller can read it without a lock.
        std::exception_ptr commitError;
        std::promise<void> done;  // each caller wakes alone, no herd on one lock
    };
    // Guards `queue` and `writerStopping`.
    std::mutex qm;
    std::condition_variable qcv;
    std::vector<WriteJob*> queue;
    bool writerStopping = false;
    std::thread writerThread;

    // Runs f on the writer thread and returns its result, or rethrows its exception, on the
    // calling thread. f may capture the caller's locals by reference, since the caller stays
    // blocked here meanwhile. f must not call write itself: the writer would wait for a job that
    // only it can run.
    template <class F>
    auto write(F f) -> std::invoke_result_t<F, Connection&> {
        using R = std::invoke_result_t<F, Connection&>;
        std::exception_ptr err;
        // There is no optional<void>, so a bool stands in when f returns nothing.
        std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> result{};
        WriteJob job;
        job.run = [&](Connection& c) {
            try {
                if constexpr (std::is_void_v<R>) {
                    f(c);
                } else {
                    result.emplace(f(c));
                }
                return true;
            } catch (...) {
                // Caught here so that one failing write undoes only its own savepoint and the
                // other writes of the batch go on.
                err = std::current_exception();
                return false;
            }
        };
        auto finished = job.done.get_future();
        {
            std::lock_guard l(qm);
            // The queue holds a pointer into this stack frame, which stays valid because the wait
            // below ends only when the writer has finished with the job.
            queue.push_back(&job);
        }
        qcv.notify_one();
        finished.wait();
        // The write's own error comes first; a commit error matters only to a write that itself
        // succeeded.
        if (err) std::rethrow_exception(err);
        if (job.commitError) std::rethrow_exception(job.commitError);
        if constexpr (!std::is_void_v<R>) return std::move(*result);
    }

    void startWriter() {
        writerThread = std::thread([this] {
            Connection c;
            std::exception_ptr openError;
            try {
                open(c);
            } catch (...) {
                openError = std::current_exception();
            }
            std::unique_lock l(qm);
            for (;;) {
                // The predicate is tested before sleeping, so jobs queued during the previous
                // batch are picked up without another notification.
                qcv.wait(l, [&] { return writerStopping || !queue.empty(); });
                // Stopping ends the thread only once the queue is empty, so writes already queued
                // are still carried out and answered.
                if (queue.empty()) return;
                std::vector<WriteJob*> batch;
                // Takes everything at once and then unlocks, so callers can queue while this batch
                // commits. Three writes that arrive during one commit share the next transaction.
                batch.swap(queue);
                l.unlock();
                // If the connection never opened, each job is answered with that error instead of
                // leaving its caller waiting.
                std::exception_ptr failed = openError;
                if (!failed) {
                    try {
                        // IMMEDIATE takes the write lock at the start, where the busy timeout
                        // applies, instead of upgrading from a read in the middle of the batch.
                        Stmt(c, "BEGIN IMMEDIATE").run();
                        for (auto* job : batch) {
                            Stmt(c, "SAVEPOINT w").run();
                            // ROLLBACK TO undoes the changes but leaves the savepoint on the
                            // stack, so RELEASE must follow in both cases. With jobs A, B and C
                            // where B throws, A and C are committed and B's caller alone gets the
                            // exception.
                            if (!job->run(c)) Stmt(c, "ROLLBACK TO w").run();
                            Stmt(c, "RELEASE w").run();
                        }
                        Stmt(c, "COMMIT").run();
                    } catch (...) {
                        failed = std::current_exception();
                        // Called directly, not through exec, so that a failing rollback cannot
                        // throw out of the thread. Without a rollback the next BEGIN would find a
                        // transaction still open.
                        sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
                    }
                }
                for (auto* job : batch) {
                    // Order matters: once set_value has run, the caller may return and the job is
                    // gone.
                    job->commitError = failed;
                    job->done.set_value();
                }
                l.lock();
            }
        });
    }
    std::vector<std::unique_ptr<Connection>> all;  // closed with the store
    std::string path;

    // Returns the calling thread's connection to this store, opening it on first use. Connections
    // are opened with NOMUTEX and so must not be used by two threads at once. They belong to
    // `all`, not to the thread, and stay open until the store is destroyed even if the thread ends
    // earlier.
    Connection& conn() {
        // Keyed by store id, never reused, so a stale entry of a closed store is never found.
        thread_local std::unordered_map<std::uint64_t, Connection*> mine;
        auto it = mine.find(id);
        if (it != mine.end()) return *it->second;
        auto c = std::make_unique<Connection>();
        open(*c);
        Connection* raw = c.get();
        {
            std::lock_guard l(m);
            all.push_back(std::move(c));
        }
        // Entered only after a successful open, so a failed one is tried again on the next call.
        mine[id] = raw;
        return *raw;
    }

    void open(Connection& c) {
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &c.db, flags, nullptr) != SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails; the message is read from
            // it, and Connection's destructor closes it.
            std::string msg = c.db ? sqlite3_errmsg(c.db) : "out of memory";
            throw StoreError("cannot open the service database: " + msg);
        }
        sqlite3_busy_timeout(c.db, 10000);
        exec(c.db, "PRAGMA journal_mode=WAL");
        // NORMAL in WAL mode: a commit survives the process being killed; only a power
        // loss can take the newest commits.
        exec(c.db, "PRAGMA synchronous=NORMAL");
        // SQLite applies this setting per connection, and the REFERENCES clauses in the schema are
        // enforced only where it is on.
        exec(c.db, "PRAGMA foreign_keys=ON");
        // Checkpoints run on their own thread (below), not inside a request's commit.
        exec(c.db, "PRAGMA wal_autocheckpoint=0");
    }

    // Copies the write-ahead log into the database about once a second without
    // blocking readers or writers; a large log is checkpointed more often.
    std::thread checkpointer;
    std::mutex stopM;
    std::condition_variable stopCv;
    bool stopping = false;

    void startCheckpoints() {
        checkpointer = std::thread([this] {
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                nullptr) != SQLITE_OK) {
                // A failed open can still leave a handle that has to be closed; closing null does
                // nothing.
                sqlite3_close(db);
                return;
            }
            sqlite3_busy_timeout(db, 1000);
            std::unique_lock l(stopM);
            while (!stopping) {
                // Waits half a second or until the destructor notifies. An early wake-up only
                // brings one checkpoint forward, and `stopping` is tested again under the lock on
                // each round.
                stopCv.wait_for(l, std::chrono::milliseconds(500));
                // The lock is dropped so that the destructor can set `stopping` while a checkpoint
                // is running.
                l.unlock();
                int logPages = 0, copied = 0;
                sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages,
                                          &copied);
                l.lock();
            }
            l.unlock();
            // A last pass for commits made since the previous one; the writer has already been
            // joined by then.
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            sqlite3_close(db);
        });
    }
    // Both threads use this object's members, so they are joined before any member is destroyed.
    // joinable is false for a thread that was never started, such as when the constructor threw
    // early or for the checkpointer of ":memory:".
    ~Impl() {
        {
            std::lock_guard l(qm);
            writerStopping = true;
        }
        qcv.notify_all();
        if (writerThread.joinable()) writerThread.join();
        {
            std::lock_guard l(stopM);
            stopping = true;
        }
        stopCv.notify_all();
        if (checkpointer.joinable()) checkpointer.join();
    }
};

ServiceStore::ServiceStore(std::string path) : path_(std::move(path)), impl_(new Impl) {
    impl_->path = path_;
    // Password and token hashes: readable by the owner only. SQLite gives its journal
    // files the database's mode.
    if (path_ != ":memory:" && !path_.empty()) {
        // Creates the file with mode 0600 before SQLite would create it with a wider one. An
        // existing file keeps its mode and its contents, since O_TRUNC is not given. A failure is
        // ignored here and shows up when SQLite opens the path.
        int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT, 0600);
        if (fd >= 0) ::close(fd);
    }
    auto& c = impl_->conn();
    // Schema and seed are one transaction, so another process opening the same file never sees
    // half of the tables.
    exec(c.db, "BEGIN IMMEDIATE");
    try {
        exec(c.db, kSchema);
        // The seed ignores ids that exist, so an edited row keeps its edits, while a deleted seed
        // row returns at the next open.
        exec(c.db, kEconomySeed);
        exec(c.db, "COMMIT");
    } catch (...) {
        // Errors of the rollback are dropped so that the original exception is the one that
        // leaves.
        sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Started only after the commit, because the writer's statements need the tables to exist.
    impl_->startWriter();
    if (path_ != ":memory:") impl_->startCheckpoints();
}

ServiceStore::~ServiceStore() = default;

// ---- players

bool ServiceStore::CreatePlayer(const PlayerRecord& p, std::int64_t nowMs) {
    // A taken id or username gives false. The constraint error is caught inside the job, so to the
    // writer the job succeeded with nothing inserted and the rest of the batch is unaffected.
    return impl_->write([&](Connection& c) {
        try {
            Stmt s(c,
                   "INSERT INTO players(id, name, username, password_hash, created) "
                   "VALUES(?, ?, ?, ?, ?)");
            s.bind(1, p.id).bind(2, p.name).bindOrNull(3, p.username).bind(4, p.passwordHash);
            s.bind(5, nowMs).run();
            return true;
        } catch (const Stmt::Constraint&) {
            return false;
        }
    });
}

namespace {
// Reads columns by position, so both SELECTs that use it must keep the same column order. A player
// without a username gets an empty one.
std::optional<PlayerRecord> readPlayer(Stmt& s) {
    if (!s.step()) return std::nullopt;
    PlayerRecord p;
    p.id = s.text(0);
    p.name = s.text(1);
    p.username = s.text(2);
    p.passwordHash = s.text(3);
    p.failedSignIns = s.i32(4);
    p.lockedUntilMs = s.i64(5);
    return p;
}
}  // namespace

std::optional<PlayerRecord> ServiceStore::PlayerById(const std::string& id) {
    Stmt s(impl_->conn(),
           "SELECT id, name, username, password_hash, failed_signins, locked_until "
           "FROM players WHERE id = ?");
    s.bind(1, id);
    return readPlayer(s);
}

// The column's NOCASE collation applies to the comparison, so "ANNA" finds the player "anna".
std::optional<PlayerRecord> ServiceStore::PlayerByUsername(const std::string& username) {
    Stmt s(impl_->conn(),
           "SELECT id, name, username, password_hash, failed_signins, locked_until "
           "FROM players WHERE username = ?");
    s.bind(1, username);
    return readPlayer(s);
}

bool ServiceStore::SetPlayerCredentials(const std::string& id, const std::string& username,
                                        const std::string& passwordHash) {
    // False means the username belongs to another player, compared without regard to case. An
    // unknown id changes no row and still gives true.
    return impl_->write([&](Connection& c) {
        try {
            Stmt s(c, "UPDATE players SET username = ?, password_hash = ? WHERE id = ?");
            s.bind(1, username).bind(2, passwordHash).bind(3, id).run();
            return true;
        } catch (const Stmt::Constraint&) {
            return false;
        }
    });
}

void ServiceStore::SetPlayerName(const std::string& id, const std::string& name) {
    return impl_->write([&](Connection& c) {
        Stmt s(c, "UPDATE players SET name = ? WHERE id = ?");
        s.bind(1, name).bind(2, id).run();
    });
}

std::string ServiceStore::SetPlayerNameIfEmpty(const std::string& id, const std::string& name) {
    // Returns the name that holds afterwards. Update and read run in one job, so if two callers
    // offer different names, the first one processed wins and both get that name back. An unknown
    // id gives an empty string.
    return impl_->write([&](Connection& c) {
        {
            Stmt s(c, "UPDATE players SET name = ? WHERE id = ? AND name = ''");
            s.bind(1, name).bind(2, id).run();
        }
        Stmt q(c, "SELECT name FROM players WHERE id = ?");
        q.bind(1, id);
        return q.step() ? q.text(0) : std::string();
    });
}

void ServiceStore::SetPlayerSignInFailures(const std::string& id, int failures,
                                           std::int64_t lockedUntilMs) {
    return impl_->write([&](Connection& c) {
        // Stores both values as given; counting failures and choosing the lock time are left to
        // the caller.
        Stmt s(c, "UPDATE players SET failed_signins = ?, locked_until = ? WHERE id = ?");
        s.bind(1, failures).bind(2, lockedUntilMs).bind(3, id).run();
    });
}

// ---- tokens

void ServiceStore::AddToken(const std::string& hash, const std::string& playerId, bool linked,
                            std::int64_t nowMs) {
    // The foreign key rejects a token for a player that does not exist, so the player must be
    // created first.
    return impl_->write([&](Connection& c) {
        Stmt s(c, "INSERT INTO tokens(hash, player_id, linked, created) VALUES(?, ?, ?, ?)");
        s.bind(1, hash).bind(2, playerId).bind(3, linked ? 1 : 0).bind(4, nowMs).run();
    });
}

std::optional<TokenRecord> ServiceStore::TokenByHash(const std::string& hash) {
    Stmt s(impl_->conn(), "SELECT hash, player_id, linked, created FROM tokens WHERE hash = ?");
    s.bind(1, hash);
    if (!s.step()) return std::nullopt;
    return TokenRecord{s.text(0), s.text(1), s.i32(2) != 0, s.i64(3)};
}

void ServiceStore::LinkToken(const std::string& hash) {
    return impl_->write([&](Connection& c) {
        // The flag is only ever raised here; linking a token twice changes nothing more.
        Stmt s(c, "UPDATE tokens SET linked = 1 WHERE hash = ?");
        s.bind(1, hash).run();
    });
}

// ---- accounts

bool ServiceStore::CreateAccount(const AccountRecord& a, std::int64_t nowMs) {
    // False when the id, the email or a non-empty username is taken; the result does not tell
    // which one clashed.
    return impl_->write([&](Connection& c) {
        try {
            Stmt s(
                c,
                "INSERT INTO accounts(id, email, username, display_name, password_hash, created) "
                "VALUES(?, ?, ?, ?, ?, ?)");
            s.bind(1, a.id).bind(2, a.email).bindOrNull(3, a.username).bind(4, a.displayName);
            s.bind(5, a.passwordHash).bind(6, nowMs).run();
            return true;
        } catch (const Stmt::Constraint&) {
            return false;
        }
    });
}

namespace {
// Relies on the column order shared by the two account SELECTs, as readPlayer does for players.
std::optional<AccountRecord> readAccount(Stmt& s) {
    if (!s.step()) return std::nullopt;
    AccountRecord a;
    a.id = s.text(0);
    a.email = s.text(1);
    a.username = s.text(2);
    a.displayName = s.text(3);
    a.passwordHash = s.text(4);
    a.failedLogins = s.i32(5);
    a.lockedUntilMs = s.i64(6);
    return a;
}
}  // namespace

std::optional<AccountRecord> ServiceStore::AccountByEmail(const std::string& email) {
    Stmt s(impl_->conn(),
           "SELECT id, email, username, display_name, password_hash, failed_logins, locked_until "
           "FROM accounts WHERE email = ?");
    s.bind(1, email);
    return readAccount(s);
}

std::optional<AccountRecord> ServiceStore::AccountById(const std::string& id) {
    Stmt s(impl_->conn(),
           "SELECT id, email, username, display_name, password_hash, failed_logins, locked_until "
           "FROM accounts WHERE id = ?");
    s.bind(1, id);
    return readAccount(s);
}

void ServiceStore::SetAccountLoginFailures(const std::string& id, int failures,
                                           std::int64_t lockedUntilMs) {
    return impl_->write([&](Connection& c) {
        Stmt s(c, "UPDATE accounts SET failed_logins = ?, locked_until = ? WHERE id = ?");
        s.bind(1, failures).bind(2, lockedUntilMs).bind(3, id).run();
    });
}

void ServiceStore::AddTicket(const std::string& hash, const std::string& accountId,
                             std::int64_t nowMs) {
    return impl_->write([&](Connection& c) {
        Stmt s(c, "INSERT INTO tickets(hash, account_id, created) VALUES(?, ?, ?)");
        s.bind(1, hash).bind(2, accountId).bind(3, nowMs).run();
    });
}

// Takes the hash of the ticket, as AddTicket stored it; an unknown one gives nullopt.
std::optional<std::string> ServiceStore::TicketAccount(const std::string& hash) {
    Stmt s(impl_->conn(), "SELECT account_id FROM tickets WHERE hash = ?");
    s.bind(1, hash);
    if (!s.step()) return std::nullopt;
    return s.text(0);
}

// ---- statistics

void ServiceStore::UpsertStatistics(const std::string& accountId,
                                    const std::vector<std::pair<std::string, std::int32_t>>& values,
                                    std::int64_t nowMs) {
    // All values share one job, so either the whole list is stored or none of it. A name that
    // occurs twice ends with its later value. Each upsert also moves `updated`, which Leaderboard
    // uses to break ties.
    return impl_->write([&](Connection& c) {
        for (auto& [name, value] : values) {
            Stmt s(c,
                   "INSERT INTO statistics(account_id, name, value, updated) VALUES(?, ?, ?, ?) "
                   "ON CONFLICT(account_id, name) DO UPDATE SET value = excluded.value, "
                   "updated = excluded.updated");
            s.bind(1, accountId).bind(2, name).bind(3, static_cast<std::int64_t>(value));
            s.bind(4, nowMs).run();
        }
    });
}

std::optional<std::int32_t> ServiceStore::Statistic(const std::string& accountId,
                                                    const std::string& name) {
    Stmt s(impl_->conn(), "SELECT value FROM statistics WHERE account_id = ? AND name = ?");
    s.bind(1, accountId).bind(2, name);
    // No value stored is nullopt, which callers can tell apart from a stored 0.
    if (!s.step()) return std::nullopt;
    return static_cast<std::int32_t>(s.i64(0));
}

// `start` counts from zero: start 10 with count 10 gives places 11 to 20. Among equal values the
// one updated earlier ranks higher, and the account id settles what is left, so that the order
// stays the same from page to page. SQLite treats a negative LIMIT as no limit, so the caller has
// to bound `count`.
std::vector<StatisticRow> ServiceStore::Leaderboard(const std::string& name, int start, int count) {
    Stmt s(impl_->conn(),
           "SELECT s.account_id, a.display_name, s.value FROM statistics s "
           "JOIN accounts a ON a.id = s.account_id WHERE s.name = ? "
           "ORDER BY s.value DESC, s.updated ASC, s.account_id ASC LIMIT ? OFFSET ?");
    s.bind(1, name).bind(2, count).bind(3, start);
    std::vector<StatisticRow> out;
    while (s.step()) out.push_back({s.text(0), s.text(1), static_cast<std::int32_t>(s.i64(2))});
    return out;
}

// ---- lobbies

bool ServiceStore::CreateLobby(const LobbyRecord& l) {
    // False when the id or join code is already in use. Closing a lobby keeps its row, so the
    // codes of closed lobbies still count as taken.
    return impl_->write([&](Connection& c) {
        try {
            Stmt s(c,
                   "INSERT INTO lobbies(id, name, join_code, max_players, player_count, data, "
                   "host_key_hash, refreshed, created) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
            s.bind(1, l.id).bind(2, l.name).bind(3, l.joinCode).bind(4, l.maxPlayers);
            s.bind(5, l.playerCount).bind(6, l.data).bind(7, l.hostKeyHash);
            s.bind(8, l.refreshedMs).bind(9, l.createdMs).run();
            return true;
        } catch (const Stmt::Constraint&) {
            return false;
        }
    });
}

namespace {
// The order here must match the column numbers in readLobby.
const char* const kLobbyColumns =
    "id, name, join_code, max_players, player_count, data, host_key_hash, refreshed, created";
// Unlike readPlayer it does not step; the caller must already stand on a row.
LobbyRecord readLobby(Stmt& s) {
    LobbyRecord l;
    l.id = s.text(0);
    l.name = s.text(1);
    l.joinCode = s.text(2);
    l.maxPlayers = s.i32(3);
    l.playerCount = s.i32(4);
    l.data = s.text(5);
    l.hostKeyHash = s.text(6);
    l.refreshedMs = s.i64(7);
    l.createdMs = s.i64(8);
    return l;
}
}  // namespace

std::optional<LobbyRecord> ServiceStore::LobbyById(const std::string& id) {
    // Static because the statement cache keeps the address of this text. The query skips closed
    // lobbies but does not look at `refreshed`, so one that is no longer active is still found.
    static const std::string sql =
        std::string("SELECT ") + kLobbyColumns + " FROM lobbies WHERE id = ? AND closed = 0";
    Stmt s(impl_->conn(), sql.c_str());
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    return readLobby(s);
}

void ServiceStore::RefreshLobby(const std::string& id, std::int64_t nowMs) {
    return impl_->write([&](Connection& c) {
        // The closed test keeps a late refresh from touching a lobby that has been closed.
        Stmt s(c, "UPDATE lobbies SET refreshed = ? WHERE id = ? AND closed = 0");
        s.bind(1, nowMs).bind(2, id).run();
    });
}

void ServiceStore::CloseLobby(const std::string& id) {
    return impl_->write([&](Connection& c) {
        Stmt s(c, "UPDATE lobbies SET closed = 1 WHERE id = ?");
        s.bind(1, id).run();
    });
}

ServiceStore::JoinResult ServiceStore::JoinLobby(const std::string& id,
                                                 std::int64_t activeSinceMs) {
    // One UPDATE both tests for a free place and takes it, so a lobby cannot be overfilled. With 3
    // of 4 places taken, the first of two joins makes it 4 and gets Joined; the second matches no
    // row and gets Full.
    return impl_->write([&](Connection& c) {
        {
            Stmt s(c,
                   "UPDATE lobbies SET player_count = player_count + 1 WHERE id = ? AND closed = 0 "
                   "AND refreshed >= ? AND player_count < max_players");
            s.bind(1, id).bind(2, activeSinceMs).run();
        }
        // Reports the rows changed by the latest INSERT, UPDATE or DELETE on this connection, so
        // it must be read before any other write.
        if (sqlite3_changes(c.db) > 0) return JoinResult::Joined;
        // Nothing was updated: if the lobby is still open and active, it can only have been full.
        // No other write can come between, since both statements run in one transaction.
        Stmt q(c, "SELECT 1 FROM lobbies WHERE id = ? AND closed = 0 AND refreshed >= ?");
        q.bind(1, id).bind(2, activeSinceMs);
        return q.step() ? JoinResult::Full : JoinResult::NotFound;
    });
}

std::vector<LobbyRecord> ServiceStore::ActiveLobbies(std::int64_t activeSinceMs, int count) {
    // The bound on `refreshed` is inclusive, as in JoinLobby, so a lobby listed for a given time
    // limit also passes the join's test for that limit.
    static const std::string sql =
        std::string("SELECT ") + kLobbyColumns +
        " FROM lobbies WHERE closed = 0 AND refreshed >= ? "
        "ORDER BY created DESC, rowid DESC LIMIT ?";  // newest first, also within one ms
    Stmt s(impl_->conn(), sql.c_str());
    s.bind(1, activeSinceMs).bind(2, count);
    std::vector<LobbyRecord> out;
    while (s.step()) out.push_back(readLobby(s));
    return out;
}

// ---- economy

std::vector<EconomyItemRecord> ServiceStore::EconomyItems() {
    // The id settles the order of items that share a position, which the table does not forbid.
    Stmt s(impl_->conn(),
           "SELECT id, type, name, custom_data FROM economy_items ORDER BY position, id");
    std::vector<EconomyItemRecord> out;
    while (s.step()) out.push_back({s.text(0), s.text(1), s.text(2), s.text(3)});
    return out;
}

}  // namespace kestrel::services
