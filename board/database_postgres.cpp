// PostgreSQL through libpq: a pool of connections, each with every statement prepared
// once by name; a connection that broke (the server restarted) is opened anew, and a
// transaction that found it cut at its start begins again on the new one.
#include <libpq-fe.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

#include "board/database.h"

namespace {

// "?" placeholders become PostgreSQL's $1, $2, ... (no statement has a literal "?").
std::string Numbered(const char* sql)
{
    std::string out;
    int n = 0;
    for (const char* p = sql; *p; ++p) {
        if (*p == '?')
            out += "$" + std::to_string(++n);
        else
            out += *p;
    }
    return out;
}

class PgConnection final : public Connection
{
public:
    explicit PgConnection(const std::string& url) : url(url) { Open(); }
    ~PgConnection() override { PQfinish(conn); }

    bool Broken() const { return conn == nullptr || PQstatus(conn) != CONNECTION_OK; }

    void Open()
    {
        PQfinish(conn);
        prepared.clear();
        conn = PQconnectdb(url.c_str());
        if (PQstatus(conn) != CONNECTION_OK) {
            const std::string why = PQerrorMessage(conn);
            PQfinish(conn);
            conn = nullptr;
            throw DatabaseError("cannot connect to PostgreSQL: " + why);
        }
        Plain("SET client_min_messages TO warning");
    }

    void Plain(const char* sql)
    {
        PGresult* r = PQexec(conn, sql);
        Check(r, "statement");
        PQclear(r);
    }

    Rows Run(const Statement& statement, const std::vector<Param>& params) override
    {
        if (prepared.count(statement.name) == 0) {
            const std::string sql =
                Numbered(statement.postgres ? statement.postgres : statement.sql);
            PGresult* r = PQprepare(conn, statement.name, sql.c_str(), 0, nullptr);
            Check(r, statement.name);
            PQclear(r);
            prepared.insert(statement.name);
        }
        std::vector<const char*> values;
        std::vector<int> lengths, formats;
        for (const Param& p : params) {
            values.push_back(p.value ? p.value->data() : nullptr);
            lengths.push_back(p.value ? static_cast<int>(p.value->size()) : 0);
            formats.push_back(p.binary ? 1 : 0);
        }
        // Results in binary only for statements that read a recording alone.
        const bool binaryResult =
            std::string(statement.name).find("recording") != std::string::npos;
        PGresult* r =
            PQexecPrepared(conn, statement.name, static_cast<int>(params.size()), values.data(),
                           lengths.data(), formats.data(), binaryResult ? 1 : 0);
        Check(r, statement.name);
        Rows rows;
        const int n = PQntuples(r), columns = PQnfields(r);
        for (int i = 0; i < n; ++i) {
            Row row;
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(r, i, c))
                    row.emplace_back();
                else
                    row.emplace_back(
                        std::string(PQgetvalue(r, i, c), size_t(PQgetlength(r, i, c))));
            }
            rows.push_back(std::move(row));
        }
        PQclear(r);
        return rows;
    }

private:
    void Check(PGresult* r, const char* what)
    {
        const ExecStatusType s = PQresultStatus(r);
        if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK)
            return;
        const std::string why = PQresultErrorMessage(r);
        PQclear(r);
        throw DatabaseError(std::string("postgresql: ") + what + ": " + why);
    }

    std::string url;
    PGconn* conn = nullptr;
    std::set<std::string> prepared;
};

class PgDatabase final : public Database
{
public:
    PgDatabase(const std::string& url, int size) : url(url)
    {
        for (int i = 0; i < std::max(1, size); ++i)
            idle.push_back(std::make_unique<PgConnection>(url));
    }

    void Transaction(const std::function<void(Connection&)>& work) override
    {
        std::unique_ptr<PgConnection> c = Take();
        try {
            Begin(*c);
            work(*c);
            c->Plain("COMMIT");
        } catch (...) {
            try {
                if (!c->Broken())
                    c->Plain("ROLLBACK");
            } catch (...) {
            }
            Give(std::move(c));
            throw;
        }
        Give(std::move(c));
    }

    void Migrate() override
    {
        Transaction([](Connection& c) {
            auto& pg = static_cast<PgConnection&>(c);
            // One node migrates at a time; the others wait for it here.
            pg.Plain("SELECT pg_advisory_xact_lock(8765021)");
            pg.Plain("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY "
                     "KEY, name TEXT NOT NULL)");
            static const Statement applied{"migration_applied",
                                           "SELECT 1 FROM schema_migrations WHERE version = ?"};
            static const Statement note{
                "migration_note", "INSERT INTO schema_migrations (version, name) VALUES (?, ?)"};
            for (const Migration& m : Migrations()) {
                if (!c.Run(applied, {Number(m.version)}).empty())
                    continue;
                pg.Plain(m.sql);
                c.Run(note, {Number(m.version), Text(m.name)});
            }
        });
    }

    const char* Kind() const override { return "postgresql"; }

private:
    // A connection that sat in the pool while the server restarted is cut, and libpq
    // finds that out only when it is next used: at BEGIN, before anything of the
    // transaction has run. Then it is opened anew and BEGIN asked once more, so that a
    // restart costs a request nothing. (A connection cut in the middle of a transaction
    // is not retried: what the work had read or done is gone with it.)
    static void Begin(PgConnection& c)
    {
        if (c.Broken())
            c.Open();
        try {
            c.Plain("BEGIN");
        } catch (const DatabaseError&) {
            if (!c.Broken())
                throw;
            c.Open();
            c.Plain("BEGIN");
        }
    }

    std::unique_ptr<PgConnection> Take()
    {
        std::unique_lock<std::mutex> hold(lock);
        ready.wait(hold, [this] { return !idle.empty(); });
        std::unique_ptr<PgConnection> c = std::move(idle.back());
        idle.pop_back();
        return c;
    }
    void Give(std::unique_ptr<PgConnection> c)
    {
        std::lock_guard<std::mutex> hold(lock);
        idle.push_back(std::move(c));
        ready.notify_one();
    }

    std::string url;
    std::mutex lock;
    std::condition_variable ready;
    std::vector<std::unique_ptr<PgConnection>> idle;
};

} // namespace

std::unique_ptr<Database> OpenPostgresDatabase(const std::string& url, int connections)
{
    return std::make_unique<PgDatabase>(url, connections);
}
