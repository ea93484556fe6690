#pragma once

#include "broadbase/ServerError.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace broadbase::storage {

// One connection to the SQLite file of a server. Statements that come from clients may only reach
// the clients' tables (their storage names hold a dot) and the dictionary views; the catalogue's
// own tables are open to the server's code alone, inside an Internal scope.
class Database {
public:
    // Opens the file; create makes it when it does not exist. busyTimeoutMs: how long a statement
    // waits for another process's lock before it fails.
    Database(const std::filesystem::path& file, bool create, int busyTimeoutMs);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return db_; }
    void setBusyTimeout(int ms);
    int busyTimeout() const { return busyTimeoutMs_; }
    // Steps a statement. One that writes while the connection holds a read snapshot cannot use the
    // storage's own waiting (two such sessions would wait for each other): it tries again until the
    // busy time-out has passed, so that it too waits its turn for the write lock.
    int step(sqlite3_stmt* stmt);
    // Steps a client's statement at the start of a run. The storage compiles a statement again by
    // itself when the tables changed since it was compiled (it compares the catalogue's version in
    // the transaction that the step begins, so a change by any other session or process is seen).
    // A client's statement must not be compiled again from its old translation, which was made for
    // the tables as they were: that compiling is refused, nothing of the statement runs, and
    // `stale` tells the caller to translate the statement again.
    int stepTranslated(sqlite3_stmt* stmt, bool& stale);
    // Runs statements of the server's own (no results).
    void exec(const char* sql);
    // The storage's last error as the server reports it.
    ServerError lastError(int rc) const;

    // While one is alive, statements may use the catalogue's own tables.
    class Internal {
    public:
        explicit Internal(Database& db) : db_(db) { ++db_.internalDepth_; }
        ~Internal() { --db_.internalDepth_; }
        Internal(const Internal&) = delete;
        Internal& operator=(const Internal&) = delete;

    private:
        Database& db_;
    };

    // While one is alive, statements may read and write the storage's own list of tables, as
    // creating and dropping a table does.
    class SchemaChange {
    public:
        explicit SchemaChange(Database& db, bool active) : db_(db), active_(active) { db_.schemaDepth_ += active_; }
        ~SchemaChange() { db_.schemaDepth_ -= active_; }
        SchemaChange(const SchemaChange&) = delete;
        SchemaChange& operator=(const SchemaChange&) = delete;

    private:
        Database& db_;
        int active_;
    };

private:
    friend class Query;
    // The server's own statements stay prepared for the connection's life: preparing them costs
    // more than running them. The storage prepares one again by itself after the catalogue changed.
    struct Prepared {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };
    std::unordered_map<std::string, Prepared> prepared_;

    static int authorize(void* self, int action, const char* a1, const char* a2, const char* dbName,
                         const char* inner);

    sqlite3* db_ = nullptr;
    int busyTimeoutMs_ = 0;
    int internalDepth_ = 0;
    int schemaDepth_ = 0;
    bool steppingTranslated_ = false;
    bool translationStale_ = false;
};

class Snapshot;

// A statement of the server's own on the catalogue, prepared and run inside an Internal scope.
class Query {
public:
    Query(Database& db, const char* sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(int index, std::string_view text);
    Query& bind(int index, long long value);
    // Steps once: true when a row is there.
    bool step();
    // Steps to the end.
    void run();
    std::string text(int column) const;
    long long integer(int column) const;

private:
    Database& db_;
    Database::Internal internal_;
    sqlite3_stmt* stmt_ = nullptr;
    Database::Prepared* kept_ = nullptr; // the connection's prepared statement in use, if stmt_ is one
    std::unique_ptr<Snapshot> snapshot_;   // held while the query's rows are read, when it needed one
};

// The storage as it is at one instant. While one is alive, the connection's statements read one
// state of the tables and the catalogue, and the storage compiles them against the table
// definitions of that state: another session or process that makes a table anew meanwhile changes
// nothing of what they see. Outside a transaction it begins one that only reads, and ends it with
// its life; inside one (the client's, or a statement's that is still being read) it adds nothing.
class Snapshot {
public:
    explicit Snapshot(Database& db);
    ~Snapshot();
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    Database& database() const { return db_; }
    // The storage's schema version in this state: it changes whenever any table or view is made,
    // dropped or changed.
    long long schemaVersion() const { return schemaVersion_; }

private:
    void end();

    Database& db_;
    bool own_ = false;
    long long schemaVersion_ = 0;
};

} // namespace broadbase::storage
