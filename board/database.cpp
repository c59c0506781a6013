// Choosing the database from its URL.
#include "board/database.h"

// Picks the database by the URL's prefix alone and hands the opened object to the caller, who owns
// it.
std::unique_ptr<Database> OpenSqliteDatabase(const std::string& path);
std::unique_ptr<Database> OpenPostgresDatabase(const std::string& url, int connections);

std::unique_ptr<Database> OpenDatabase(const std::string& url, int connections)
{
    // "sqlite:a.db" opens a.db; a bare "sqlite:" falls through to the error.
    if (url.compare(0, 7, "sqlite:") == 0 && url.size() > 7)
        return OpenSqliteDatabase(url.substr(7));
    if (url.compare(0, 13, "postgresql://") == 0 || url.compare(0, 11, "postgres://") == 0)
        return OpenPostgresDatabase(url, connections);
    throw DatabaseError("the database is sqlite:PATH or postgresql://...: " + url);
}
