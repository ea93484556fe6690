#include "Database.h"

#include "ColumnTypes.h"
#include "ReadAhead.h"
#include "Translator.h"
#include "broadbase/OwnerFiles.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <optional>
#include <thread>

namespace broadbase::storage {

namespace {

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool isClientTable(const char* name)
{
    return name != nullptr && std::strchr(name, '.') != nullptr;
}

bool isSchemaTable(const char* name)
{
    return name != nullptr && (std::strcmp(name, "sqlite_master") == 0 || std::strcmp(name, "sqlite_schema") == 0);
}

// The numbers behind AUTOINCREMENT columns of clients' tables.
bool isSequenceTable(const char* name)
{
    return name != nullptr && std::strcmp(name, "sqlite_sequence") == 0;
}

// "Value too long" from the failing length check that CREATE TABLE added: BBLEN:<n>:<column>.
ServerError lengthCheckError(std::string_view message)
{
    const std::string_view marker = "CHECK constraint failed: ";
    std::string_view check = message.substr(marker.size());
    check.remove_prefix(sql::LengthCheckPrefix.size());
    const std::size_t colon = check.find(':');
    const std::string length(check.substr(0, colon));
    const std::string column(colon == std::string_view::npos ? std::string_view() : check.substr(colon + 1));
    return ServerError(Failure::ValueTooLong,
                       "Value too long for column " + column + ": at most " + length + " characters");
}

// A value that its column cannot hold, from the checks that CREATE TABLE added and from the decimal
// function: <marker><type>:<column>.
std::optional<ServerError> valueError(std::string_view message)
{
    const std::string_view check = "CHECK constraint failed: ";
    if (startsWith(message, check))
        message.remove_prefix(check.size());
    struct Kind {
        std::string_view marker;
        Failure failure;
        const char* text;
    };
    static constexpr Kind kinds[] = {
        {types::RangeMarker, Failure::OutOfRange, "Numeric value out of range"},
        {types::ValueMarker, Failure::NotANumber, "Invalid number"},
        {types::ExactFormMarker, Failure::OutOfRange, "Numeric value not rounded to the scale"},
        {types::InexactMarker, Failure::OutOfRange, "Numeric value cannot be computed exactly"},
        {types::TextMarker, Failure::NotAText, "Invalid character value"},
        {types::DateFormMarker, Failure::NotADateTime, "Invalid datetime format"},
        {types::DateRangeMarker, Failure::DateTimeOverflow, "Datetime field overflow"},
    };
    for (const Kind& kind : kinds) {
        if (!startsWith(message, kind.marker))
            continue;
        message.remove_prefix(kind.marker.size());
        const std::size_t colon = message.find(':');
        const std::string type(message.substr(0, colon));
        const std::string column(colon == std::string_view::npos ? std::string_view() : message.substr(colon + 1));
        return ServerError(kind.failure, std::string(kind.text) + " for column " + column + " of type " + type);
    }
    return std::nullopt;
}

} // namespace

Database::Database(const std::filesystem::path& file, bool create, int busyTimeoutMs)
{
    files::restrictServerToOwner(file);
    // One thread at a time uses a connection: the driver locks a connection (and its session) for
    // each call, and the tools have one thread. The storage need not lock each of its own calls.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    // A scan of a table larger than the session's cache reads its file in pieces, not page by page.
    int rc = sqlite3_open_v2(file.c_str(), &db_, flags, readAheadLayer());
    if (rc != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw ServerError(Failure::ServerNotFound, "Could not open the server's storage " + file.string()
                                                       + ": " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
    // A double-quoted name is always a name, never a text that happens to be quoted.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    setBusyTimeout(busyTimeoutMs);
    sqlite3_set_authorizer(db_, &Database::authorize, this);
    types::registerStorageFunctions(db_);
    try {
        // Several processes share the file: the write-ahead log lets readers go on while one
        // writes. A commit is safe from crashes of the programs; only a power loss may cost the
        // last commits. A session keeps up to 2 MB of the pages it read (the storage's usual
        // cache): the driver lives in its clients' processes, and a client may hold many sessions.
        exec("PRAGMA foreign_keys = ON; PRAGMA synchronous = NORMAL; PRAGMA cache_size = -2000;");
    } catch (...) {
        sqlite3_close(db_);
        throw;
    }
}

Database::~Database()
{
    for (auto& [sql, prepared] : prepared_)
        sqlite3_finalize(prepared.stmt);
    sqlite3_close_v2(db_);
#ifdef __GLIBC__
    // The C library keeps what the connection freed (its cache of pages above all) for the
    // process's later use, scattered among what is still in use; hand it back to the system, so
    // that a client whose sessions ended does not go on holding their memory.
    malloc_trim(0);
#endif
}

void Database::setBusyTimeout(int ms)
{
    busyTimeoutMs_ = ms;
    sqlite3_busy_timeout(db_, ms);
}

int Database::step(sqlite3_stmt* stmt)
{
    const bool upgrading = sqlite3_txn_state(db_, "main") == SQLITE_TXN_READ && !sqlite3_stmt_readonly(stmt);
    int rc = sqlite3_step(stmt);
    if (!upgrading || rc != SQLITE_BUSY)
        return rc;
    // Nothing is written before the write lock is taken, so the statement can simply run again.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs_);
    std::chrono::milliseconds pause(1);
    while (rc == SQLITE_BUSY && std::chrono::steady_clock::now() < deadline) {
        sqlite3_reset(stmt);
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
        rc = sqlite3_step(stmt);
    }
    return rc;
}

int Database::stepTranslated(sqlite3_stmt* stmt, bool& stale)
{
    steppingTranslated_ = true;
    translationStale_ = false;
    const int rc = step(stmt);
    steppingTranslated_ = false;
    stale = translationStale_;
    return rc;
}

void Database::exec(const char* sql)
{
    Internal internal(*this);
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw lastError(rc);
}

ServerError Database::lastError(int rc) const
{
    const std::string message = sqlite3_errmsg(db_);
    const int primary = rc & 0xFF;
    if (rc == SQLITE_BUSY_SNAPSHOT)
        return ServerError(Failure::Serialization, "Another session changed the data this transaction read; "
                                                   "roll back and try again");
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return ServerError(Failure::Busy, "Timeout expired: the server is busy with another session's work");
    if (primary == SQLITE_AUTH)
        return ServerError(Failure::AccessDenied, "Statement not allowed: it reaches the server's own catalogue");
    if (rc == SQLITE_CONSTRAINT_CHECK
        && startsWith(message, "CHECK constraint failed: " + std::string(sql::LengthCheckPrefix)))
        return lengthCheckError(message);
    if (rc == SQLITE_CONSTRAINT_CHECK || primary == SQLITE_ERROR) {
        if (std::optional<ServerError> error = valueError(message))
            return *error;
    }
    if (primary == SQLITE_CONSTRAINT)
        return ServerError(Failure::Constraint, "Constraint violated: " + message);
    if (startsWith(message, "no such table: "))
        return ServerError(Failure::TableNotFound,
                           "Table or view " + message.substr(std::strlen("no such table: ")) + " does not exist");
    if (startsWith(message, "no such view: "))
        return ServerError(Failure::TableNotFound,
                           "Table or view " + message.substr(std::strlen("no such view: ")) + " does not exist");
    if (startsWith(message, "view ") && message.find(" already exists") != std::string::npos)
        return ServerError(Failure::TableExists, "View " + message.substr(5));
    if (startsWith(message, "no such column: "))
        return ServerError(Failure::ColumnNotFound,
                           "Column " + message.substr(std::strlen("no such column: ")) + " does not exist");
    if (startsWith(message, "table ") && message.find(" already exists") != std::string::npos)
        return ServerError(Failure::TableExists, "Table " + message.substr(6));
    if (message.find(" values were supplied") != std::string::npos
        || message.find(" values for ") != std::string::npos)
        return ServerError(Failure::ColumnCountMismatch, message);
    if (startsWith(message, "use DROP VIEW")) {
        const std::size_t view = message.find("view ", 4);
        const std::string name = view == std::string::npos ? std::string() : message.substr(view + 5);
        if (name.empty() || startsWith(name, "SYSTEM."))
            return ServerError(Failure::AccessDenied, "Dictionary views cannot be dropped");
        return ServerError(Failure::AccessDenied, "Statement not allowed: " + name + " is a view; DROP VIEW drops it");
    }
    if (primary == SQLITE_ERROR)
        return ServerError(Failure::Syntax, message);
    if (primary == SQLITE_TOOBIG)
        return ServerError(Failure::ValueTooLong, message);
    return ServerError(Failure::General, "Storage error: " + message);
}

int Database::authorize(void* self, int action, const char* a1, const char* a2, const char*, const char* inner)
{
    auto* db = static_cast<Database*>(self);
    if (db->internalDepth_ > 0)
        return SQLITE_OK;
    if (db->steppingTranslated_) {
        // a client's statement is being compiled again while it runs: the tables changed
        db->translationStale_ = true;
        return SQLITE_DENY;
    }
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // inner names the dictionary view through which a catalogue table is read
        if (isClientTable(a1) || isSequenceTable(a1) || (action == SQLITE_READ && isClientTable(inner)))
            return SQLITE_OK;
        return (db->schemaDepth_ > 0 && isSchemaTable(a1)) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_CREATE_TABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_VIEW:
        return isClientTable(a1) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_CREATE_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TRIGGER:
        // the indexes that a client table's PRIMARY KEY and UNIQUE constraints bring with them, made
        // and dropped with the table, and the triggers with which tables made by an earlier server
        // keep their exact numbers, dropped with the table (a2 names it)
        return (db->schemaDepth_ > 0 && isClientTable(a2)) ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

Query::Query(Database& db, const char* sql) : db_(db), internal_(db)
{
    auto [kept, added] = db.prepared_.try_emplace(sql);
    if (!kept->second.inUse && kept->second.stmt != nullptr) {
        stmt_ = kept->second.stmt;
    } else {
        int rc = sqlite3_prepare_v3(db.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
        if (rc != SQLITE_OK) {
            if (added)
                db.prepared_.erase(kept);
            throw db_.lastError(rc);
        }
        if (kept->second.inUse)
            return; // the same statement runs already (a query inside a query): this one is its own
        kept->second.stmt = stmt_;
    }
    kept->second.inUse = true;
    kept_ = &kept->second;
}

Query::~Query()
{
    if (kept_ == nullptr) {
        sqlite3_finalize(stmt_);
    } else {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        kept_->inUse = false;
    }
    snapshot_.reset(); // after the statement: the snapshot's end must not find it still reading
}

Query& Query::bind(int index, std::string_view text)
{
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

Query& Query::bind(int index, long long value)
{
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

bool Query::step()
{
    int rc = db_.step(stmt_);
    if (rc == SQLITE_SCHEMA && !snapshot_ && sqlite3_stmt_readonly(stmt_) != 0
        && sqlite3_get_autocommit(db_.handle()) != 0 && sqlite3_txn_state(db_.handle(), nullptr) == SQLITE_TXN_NONE) {
        // Another session changed the tables each time the storage compiled the statement anew,
        // for the compiling and the run that checks it each read the storage at an instant of
        // their own. Within one snapshot the tables hold still: nothing of the statement ran yet.
        // (The server's own writes run in transactions that hold the write lock: no one changes
        // the tables under them.)
        sqlite3_reset(stmt_);
        snapshot_ = std::make_unique<Snapshot>(db_);
        rc = db_.step(stmt_);
    }
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    ServerError error = db_.lastError(rc);
    sqlite3_reset(stmt_);
    throw error;
}

void Query::run()
{
    while (step()) {
    }
}

std::string Query::text(int column) const
{
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                : std::string();
}

long long Query::integer(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

Snapshot::Snapshot(Database& db)
    : db_(db), own_(sqlite3_get_autocommit(db.handle()) != 0
                    && sqlite3_txn_state(db.handle(), nullptr) == SQLITE_TXN_NONE)
{
    if (own_)
        Query(db_, "BEGIN").run();
    try {
        // The first read begins the snapshot; a statement that reads a table (here the pragma's
        // eponymous table) also makes the storage compare its copy of the table definitions with
        // the snapshot's and read them anew when they differ, so that what is compiled from now
        // on is compiled against the tables of this instant.
        Query version(db_, "SELECT schema_version FROM pragma_schema_version");
        version.step();
        schemaVersion_ = version.integer(0);
    } catch (...) {
        end();
        throw;
    }
}

Snapshot::~Snapshot()
{
    end();
}

void Snapshot::end()
{
    if (!own_)
        return;
    own_ = false;
    // It only read: a rollback loses nothing where the commit fails.
    try {
        Query(db_, "COMMIT").run();
    } catch (const ServerError&) {
        Database::Internal internal(db_);
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

} // namespace broadbase::storage
