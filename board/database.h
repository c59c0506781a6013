// The board's database, SQLite or PostgreSQL behind one small interface: named prepared
// statements with text or binary parameters, rows of text (or binary) values, and
// transactions. Nothing else talks SQL; no statement is ever built from a value.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A failure of the database (connection lost, constraint, disk); the request that met it
// is answered with 503 and nothing of it is taken as accepted.
struct DatabaseError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

struct Param
{
    std::optional<std::string> value; // nullopt: NULL
    bool binary = false;              // a BYTEA / BLOB
};
inline Param Text(std::string v)
{
    return Param{std::move(v), false};
}
inline Param Number(long long v)
{
    return Param{std::to_string(v), false};
}
inline Param Blob(std::string v)
{
    return Param{std::move(v), true};
}
inline Param Null()
{
    return Param{std::nullopt, false};
}

using Row = std::vector<std::optional<std::string>>;
using Rows = std::vector<Row>;

// The statements, by name; SQL with "?" placeholders, the same text for both databases
// unless `postgres` differs (the job claim with SKIP LOCKED).
struct Statement
{
    const char* name;
    const char* sql;
    const char* postgres = nullptr;
};

class Connection
{
public:
    virtual ~Connection() = default;
    // Runs a prepared statement; throws DatabaseError.
    virtual Rows Run(const Statement& statement, const std::vector<Param>& params) = 0;
};

class Database
{
public:
    virtual ~Database() = default;
    // Runs `work` on a connection of its own inside one transaction, committed when it
    // returns, rolled back when it throws (and the exception passed on). A lost
    // connection is opened anew for the next call.
    virtual void Transaction(const std::function<void(Connection&)>& work) = 0;
    // Applies the migrations not yet applied, in order.
    virtual void Migrate() = 0;
    virtual const char* Kind() const = 0;
};

// "sqlite:PATH" (WAL mode) or "postgresql://..." / "postgres://..."; `connections` for
// PostgreSQL. Throws DatabaseError when it cannot be opened.
std::unique_ptr<Database> OpenDatabase(const std::string& url, int connections);

// The migrations in the tree (board/migrations/NNN_*.sql), in order.
struct Migration
{
    int version;
    const char* name;
    const char* sql;
};
const std::vector<Migration>& Migrations();
