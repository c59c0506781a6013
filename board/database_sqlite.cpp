// SQLite: one connection in WAL mode behind a lock (one writer at a time is SQLite's
// own rule); statements prepared once and kept.
#include <sqlite3.h>

#include <map>
#include <mutex>

#include "board/database.h"

namespace {

// Runs the board's statements on one shared SQLite handle, which the database class opens, sets up
// and closes, and the connection class only borrows. A transaction takes the lock, begins, lets
// the caller's work run statements through the connection, then commits or rolls back. Statements
// are prepared on first use and kept by name until the connection goes, so they have to be
// finalized before the handle is closed.
class SqliteConnection final : public Connection
{
public:
    explicit SqliteConnection(sqlite3* db) : db(db) {}
    ~SqliteConnection() override
    {
        for (auto& p : prepared)
            sqlite3_finalize(p.second);
    }

    Rows Run(const Statement& statement, const std::vector<Param>& params) override
    {
        sqlite3_stmt* s = Prepared(statement);
        // An earlier run that threw may have left the statement in mid-step, and SQLite refuses to
        // bind to it until it is reset.
        sqlite3_reset(s);
        // Bindings outlive a reset; cleared, a parameter not given this time is NULL, not the last
        // caller's value.
        sqlite3_clear_bindings(s);
        for (size_t i = 0; i < params.size(); ++i) {
            // SQLite counts parameters from 1.
            const int at = static_cast<int>(i) + 1;
            const Param& p = params[i];
            int rc;
            if (!p.value)
                rc = sqlite3_bind_null(s, at);
            else if (p.binary)
                rc = sqlite3_bind_blob64(s, at, p.value->data(), p.value->size(), SQLITE_TRANSIENT);
            else
                rc = sqlite3_bind_text64(s, at, p.value->data(), p.value->size(), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
            if (rc != SQLITE_OK)
                Fail(statement.name);
        }
        Rows rows;
        for (;;) {
            const int rc = sqlite3_step(s);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                Fail(statement.name);
            Row row;
            const int columns = sqlite3_column_count(s);
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(s, c) == SQLITE_NULL) {
                    row.emplace_back();
                    continue;
                }
                // Asked as a blob, a number is converted to text first, so 42 arrives as "42". The
                // size is read after that, to be the converted value's length.
                const void* data = sqlite3_column_blob(s, c);
                const int size = sqlite3_column_bytes(s, c);
                row.emplace_back(std::string(static_cast<const char*>(data), size_t(size)));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(s);
        return rows;
    }

    void Plain(const char* sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string text = message ? message : "unknown error";
            sqlite3_free(message);
            throw DatabaseError("sqlite: " + text);
        }
    }

private:
    // sqlite3_errmsg tells of the latest call on the handle, so call this straight after the one
    // that failed.
    [[noreturn]] void Fail(const char* what)
    {
        throw DatabaseError(std::string("sqlite: ") + what + ": " + sqlite3_errmsg(db));
    }

    sqlite3_stmt* Prepared(const Statement& statement)
    {
        // The name alone is the key: two statements sharing a name would both run the SQL prepared
        // first.
        auto found = prepared.find(statement.name);
        if (found != prepared.end())
            return found->second;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db, statement.sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) !=
            SQLITE_OK)
            Fail(statement.name);
        prepared[statement.name] = s;
        return s;
    }

    sqlite3* db;
    std::map<std::string, sqlite3_stmt*> prepared;
};

class SqliteDatabase final : public Database
{
public:
    explicit SqliteDatabase(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK) {
            // A failed open usually still gives a handle, which holds the reason and must be
            // closed; the text is copied before that.
            const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            db = nullptr;
            throw DatabaseError("cannot open the SQLite database " + path + ": " + why);
        }
        // Waits up to 5 seconds for a lock held by another connection before giving up as busy.
        sqlite3_busy_timeout(db, 5000);
        connection = std::make_unique<SqliteConnection>(db);
        connection->Plain("PRAGMA journal_mode=WAL");
        connection->Plain("PRAGMA synchronous=FULL");
        // SQLite keeps this setting per connection, not in the file, so it is made at each open.
        connection->Plain("PRAGMA foreign_keys=ON");
    }
    ~SqliteDatabase() override
    {
        // sqlite3_close refuses while prepared statements remain, and members are destroyed only
        // after this body.
        connection.reset();
        sqlite3_close(db);
    }

    void Transaction(const std::function<void(Connection&)>& work) override
    {
        // Held for the whole of `work`, which therefore must not call Transaction or Migrate on
        // this database: the mutex is not recursive.
        std::lock_guard<std::mutex> hold(lock);
        // IMMEDIATE takes the write lock now, so work that reads and then writes cannot lose its
        // turn between the two.
        connection->Plain("BEGIN IMMEDIATE");
        try {
            work(*connection);
            connection->Plain("COMMIT");
        } catch (...) {
            // Some errors make SQLite roll back by itself, and then ROLLBACK fails; that is
            // dropped so the first exception reaches the caller.
            try {
                connection->Plain("ROLLBACK");
            } catch (...) {
            }
            throw;
        }
    }

    void Migrate() override
    {
        std::lock_guard<std::mutex> hold(lock);
        connection->Plain("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER "
                          "PRIMARY KEY, name TEXT NOT NULL)");
        static const Statement applied{"migration_applied",
                                       "SELECT 1 FROM schema_migrations WHERE version = ?"};
        static const Statement note{"migration_note",
                                    "INSERT INTO schema_migrations (version, name) VALUES (?, ?)"};
        for (const Migration& m : Migrations()) {
            // One transaction for each migration: if the third fails, the first two stay applied
            // and noted. The check is made under the write lock, so two processes cannot both
            // apply one.
            connection->Plain("BEGIN IMMEDIATE");
            try {
                if (connection->Run(applied, {Number(m.version)}).empty()) {
                    connection->Plain(m.sql);
                    connection->Run(note, {Number(m.version), Text(m.name)});
                }
                connection->Plain("COMMIT");
            } catch (...) {
                connection->Plain("ROLLBACK");
                throw;
            }
        }
    }

    const char* Kind() const override { return "sqlite"; }

private:
    sqlite3* db = nullptr;
    std::mutex lock;
    std::unique_ptr<SqliteConnection> connection;
};

} // namespace

std::unique_ptr<Database> OpenSqliteDatabase(const std::string& path)
{
    return std::make_unique<SqliteDatabase>(path);
}
