#include "broadbase/Statement.h"

#include "CatalogNames.h"
#include "ColumnTypes.h"
#include "Database.h"
#include "Export.h"
#include "Lexer.h"
#include "Translator.h"
#include "broadbase/ServerError.h"
#include "broadbase/Session.h"

#include <chrono>
#include <cmath>
#include <cstring>

namespace broadbase {

namespace {

bool runsInStorage(sql::StatementKind kind)
{
    using sql::StatementKind;
    return kind != StatementKind::CreateScript && kind != StatementKind::DropScript
           && kind != StatementKind::AlterTablespace;
}

bool changesSchema(sql::StatementKind kind)
{
    using sql::StatementKind;
    return kind == StatementKind::CreateTable || kind == StatementKind::DropTable || kind == StatementKind::CreateView
           || kind == StatementKind::DropView;
}

// Until the export function has run, its statement describes its one result column with this.
constexpr const char* ExportResultPlaceholder = "SELECT '' AS \"EXPORT4INSTALLER\"";

} // namespace

Statement::Statement(Session& session, std::string_view text) : session_(&session), text_(text)
{
    translate();
    session.statements_.insert(this);
}

void Statement::translate()
{
    storage::Database& db = session_->db();
    // The catalogue's look-ups, the compiling and the description are of one state of the tables,
    // whatever other sessions change meanwhile.
    storage::Snapshot snapshot(db);
    CatalogNames names(snapshot, session_->defaultSchema_, *session_->columns_);
    auto translation = std::make_unique<sql::Translation>(sql::translate(text_, names));
    sqlite3_stmt* prepared = nullptr;
    if (runsInStorage(translation->kind)) {
        const std::string sql = translation->kind == sql::StatementKind::ExportForInstaller
                                    ? std::string(ExportResultPlaceholder)
                                    : translation->storageSql;
        storage::Database::SchemaChange schemaChange(db, changesSchema(translation->kind));
        const int rc = sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &prepared, nullptr);
        if (rc != SQLITE_OK)
            throw db.lastError(rc);
        if (prepared == nullptr)
            throw ServerError(Failure::Syntax, "Empty statement");
        // the same text has the same parameters, whatever the tables
        if (stmt_ != nullptr && sqlite3_transfer_bindings(stmt_, prepared) != SQLITE_OK) {
            sqlite3_finalize(prepared);
            throw ServerError(Failure::General, "The statement's parameters changed with the tables it names");
        }
    }
    sqlite3_finalize(stmt_);
    stmt_ = prepared;
    forgetRow();
    translation_ = std::move(translation);
    if (stmt_ != nullptr)
        describe();
}

int Statement::stepAtStart()
{
    storage::Database& db = session_->db();
    // The server's own answers and the export's rows are no translation of the client's text.
    if (serverMade_ || translation_->kind == sql::StatementKind::ExportForInstaller) {
        storage::Database::SchemaChange schemaChange(db, changesSchema(translation_->kind));
        return db.step(stmt_);
    }
    // Other sessions' changes of the tables are waited out as their locks are: the statement is
    // translated again as long as the time-out allows.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(db.busyTimeout());
    for (;;) {
        bool stale = false;
        int rc;
        {
            storage::Database::SchemaChange schemaChange(db, changesSchema(translation_->kind));
            rc = db.stepTranslated(stmt_, stale);
        }
        // SQLITE_SCHEMA: the tables changed again each time the storage compiled the statement
        // anew to check it. Either way nothing of it ran.
        if (!stale && rc != SQLITE_SCHEMA)
            return rc;
        sqlite3_reset(stmt_);
        if (std::chrono::steady_clock::now() >= deadline)
            throw ServerError(Failure::Busy, "Timeout expired: other sessions kept changing the tables that the "
                                             "statement names");
        {
            // The changed definitions are read before the snapshot of the new translation begins,
            // so that it holds for as short a time as it can and the next run most likely finds
            // the tables as they were translated.
            storage::Snapshot reading(db);
        }
        translate();
    }
}

Statement::Statement(Session& session, std::vector<ColumnInfo> columns, const std::vector<ResultRow>& rows)
    : session_(&session), translation_(std::make_unique<sql::Translation>()), serverMade_(true)
{
    // The rows become a query of literal values, so that they are read like any other result.
    std::string sql;
    for (const ResultRow& row : rows) {
        sql += sql.empty() ? "VALUES (" : ", (";
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const ResultValue& value = i < row.size() ? row[i] : ResultValue();
            sql += i == 0 ? "" : ", ";
            if (const long long* n = std::get_if<long long>(&value))
                sql += std::to_string(*n);
            else if (const std::string* text = std::get_if<std::string>(&value))
                sql += sql::quoteText(*text);
            else
                sql += "NULL";
        }
        sql += ")";
    }
    if (rows.empty()) {
        sql = "SELECT NULL";
        for (std::size_t i = 1; i < columns.size(); ++i)
            sql += ", NULL";
        sql += " LIMIT 0";
    }
    storage::Database& db = session.db();
    const int rc = sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK)
        throw db.lastError(rc);
    columns_ = std::move(columns);
    session.statements_.insert(this);
}

Statement::~Statement()
{
    if (session_ != nullptr)
        session_->statements_.erase(this);
    sqlite3_finalize(stmt_);
}

void Statement::detach()
{
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    forgetRow();
    session_ = nullptr;
    cursorOpen_ = pendingRow_ = false;
}

void Statement::checkAttached() const
{
    if (session_ == nullptr)
        throw ServerError(Failure::General, "The statement's session has ended");
}

void Statement::describe()
{
    const int count = sqlite3_column_count(stmt_);
    columns_.assign(static_cast<std::size_t>(count), ColumnInfo{});
    expressions_.clear();
    for (int i = 0; i < count; ++i) {
        ColumnInfo& info = columns_[static_cast<std::size_t>(i)];
        const char* name = sqlite3_column_name(stmt_, i);
        info.name = name ? name : "";
        const char* table = sqlite3_column_table_name(stmt_, i);
        const char* origin = sqlite3_column_origin_name(stmt_, i);
        if (table != nullptr) {
            // Storage names of clients' tables are schema.table; the catalogue's own show none.
            if (const char* dot = std::strchr(table, '.')) {
                info.schema.assign(table, dot);
                info.table = dot + 1;
            }
            int notNull = 0;
            if (origin != nullptr
                && sqlite3_table_column_metadata(session_->db().handle(), "main", table, origin, nullptr,
                                                 nullptr, &notNull, nullptr, nullptr)
                       == SQLITE_OK)
                info.nullable = notNull == 0;
        }
        const char* declared = sqlite3_column_decltype(stmt_, i);
        if (declared != nullptr)
            info.type = types::fromDeclaration(types::userDeclaration(declared));
        else
            expressions_.push_back(i);
    }
    describeExpressions();
}

void Statement::describeExpressions()
{
    for (int i : expressions_) {
        ColumnInfo& info = columns_[static_cast<std::size_t>(i)];
        // The first value of this run tells the type, when there is one.
        switch (pendingRow_ ? sqlite3_column_type(stmt_, i) : SQLITE_NULL) {
        case SQLITE_INTEGER: info.type = {ColumnType::BigInt, 19, 0}; break;
        case SQLITE_FLOAT: info.type = {ColumnType::Real, 15, 0}; break;
        case SQLITE_BLOB: info.type = {ColumnType::Binary, 1073741823, 0}; break;
        case SQLITE_TEXT: {
            const long long length = sqlite3_column_bytes(stmt_, i);
            info.type = {ColumnType::Text, length > 255 ? length : 255, 0};
            break;
        }
        default: info.type = {ColumnType::Text, 255, 0}; break;
        }
    }
}

void Statement::changeAsOne()
{
    // A view in the storage and its text in the catalogue change together or not at all.
    storage::Database& db = session_->db();
    session_->changeCatalog([&] {
        const int rc = stepAtStart();
        if (rc != SQLITE_DONE) {
            ServerError error = failureOf(rc);
            sqlite3_reset(stmt_);
            throw error;
        }
        sqlite3_reset(stmt_);
        if (translation_->kind == sql::StatementKind::CreateView)
            storage::catalog::putView(db, translation_->schema, translation_->name, translation_->body);
        else if (translation_->kind == sql::StatementKind::DropView)
            storage::catalog::dropView(db, translation_->schema, translation_->name);
    });
}

void Statement::runExport()
{
    // The export reads one consistent state of the server; its answer becomes this statement's rows.
    storage::Database& db = session_->db();
    const bool own = !session_->inTransaction();
    if (own)
        db.exec("BEGIN");
    std::vector<std::string> lines;
    try {
        lines = exporting::exportForInstaller(db, session_->folder(), translation_->arguments);
    } catch (...) {
        if (own) {
            try {
                db.exec("ROLLBACK");
            } catch (const ServerError&) {
                // the export's failure is the one to report
            }
        }
        throw;
    }
    if (own)
        db.exec("COMMIT");
    std::string query;
    for (const std::string& line : lines)
        query += (query.empty() ? "SELECT " : " UNION ALL SELECT ") + sql::quoteText(line)
                 + (query.empty() ? " AS \"EXPORT4INSTALLER\"" : "");
    sqlite3_stmt* result = nullptr;
    const int rc = sqlite3_prepare_v2(db.handle(), query.data(), static_cast<int>(query.size()), &result, nullptr);
    if (rc != SQLITE_OK)
        throw db.lastError(rc);
    sqlite3_finalize(stmt_);
    stmt_ = result;
    forgetRow();
}

StatementKind Statement::kind() const
{
    switch (translation_->kind) {
    case sql::StatementKind::Query: return StatementKind::Query;
    case sql::StatementKind::ExportForInstaller: return StatementKind::Query;
    case sql::StatementKind::Insert: return StatementKind::Insert;
    case sql::StatementKind::Update: return StatementKind::Update;
    case sql::StatementKind::Delete: return StatementKind::Delete;
    default: return StatementKind::Other;
    }
}

int Statement::parameterCount() const
{
    return stmt_ ? sqlite3_bind_parameter_count(stmt_) : 0;
}

void Statement::bindNull(int index)
{
    checkAttached();
    sqlite3_bind_null(stmt_, index);
}

void Statement::bindText(int index, std::string_view value)
{
    checkAttached();
    sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Statement::bindInteger(int index, long long value)
{
    checkAttached();
    sqlite3_bind_int64(stmt_, index, value);
}

void Statement::bindReal(int index, double value)
{
    checkAttached();
    // The storage keeps a NaN as NULL, which no later check could tell from a NULL given; a value
    // that is no number is refused here, as a column refuses an infinity.
    if (std::isnan(value))
        throw ServerError(Failure::NotANumber,
                          "Invalid number for parameter " + std::to_string(index) + ": NaN is no number");
    sqlite3_bind_double(stmt_, index, value);
}

void Statement::bindBlob(int index, std::string_view bytes)
{
    checkAttached();
    sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

void Statement::execute()
{
    checkAttached();
    closeCursor();
    rowCount_ = -1;
    const sql::StatementKind translated = translation_->kind;
    const bool reads = translated == sql::StatementKind::Query || translated == sql::StatementKind::ExportForInstaller;
    // The server's own answers (the catalogue functions' rows) read no table: they neither begin the
    // client's transaction nor count as what it has read.
    if (!serverMade_)
        session_->beginIfNeeded(!reads);
    if (stmt_ == nullptr) {
        session_->runServerStatement(*translation_);
        return;
    }
    if (translated == sql::StatementKind::CreateView || translated == sql::StatementKind::DropView) {
        changeAsOne();
        return;
    }
    if (translated == sql::StatementKind::ExportForInstaller)
        runExport();
    const int rc = stepAtStart();
    newRow();
    if (reads && !serverMade_)
        session_->noteRead();
    if (rc == SQLITE_ROW) {
        cursorOpen_ = true;
        pendingRow_ = true;
        describeExpressions();
        return;
    }
    if (rc == SQLITE_DONE) {
        if (sqlite3_column_count(stmt_) > 0) {
            cursorOpen_ = true; // a query without rows still has its (empty) cursor
            atEnd_ = true;
            describeExpressions();
            return;
        }
        using sql::StatementKind;
        const StatementKind kind = translation_->kind;
        if (kind == StatementKind::Insert || kind == StatementKind::Update || kind == StatementKind::Delete)
            rowCount_ = sqlite3_changes64(session_->db().handle());
        sqlite3_reset(stmt_);
        return;
    }
    ServerError error = failureOf(rc);
    sqlite3_reset(stmt_);
    session_->afterFailure();
    throw error;
}

ServerError Statement::failureOf(int rc) const
{
    // The storage drops no table while any statement of the same connection reads: what holds the
    // table is then this connection's own open cursor, not another session's lock.
    if (translation_->kind == sql::StatementKind::DropTable && (rc & 0xFF) == SQLITE_LOCKED)
        return ServerError(Failure::CursorOpen, "Invalid cursor state: a cursor of this connection is open, and no "
                                                "table is dropped while it reads; close the cursor first");
    return session_->db().lastError(rc);
}

int Statement::columnCount() const
{
    return static_cast<int>(columns_.size());
}

const ColumnInfo& Statement::column(int index)
{
    return columns_.at(static_cast<std::size_t>(index));
}

bool Statement::fetch()
{
    checkAttached();
    if (!cursorOpen_)
        return false;
    if (pendingRow_) {
        pendingRow_ = false;
        return true;
    }
    if (atEnd_)
        return false;
    const int rc = sqlite3_step(stmt_);
    newRow();
    if (rc == SQLITE_ROW)
        return true;
    atEnd_ = true;
    if (rc == SQLITE_DONE)
        return false;
    ServerError error = session_->db().lastError(rc);
    sqlite3_reset(stmt_);
    session_->afterFailure();
    throw error;
}

void Statement::forgetRow()
{
    rowValues_.clear(); // a value of row 0 is of none
}

void Statement::newRow()
{
    ++row_;
}

sqlite3_value* Statement::value(int column) const
{
    const auto index = static_cast<std::size_t>(column);
    if (index >= rowValues_.size()) {
        const int count = sqlite3_column_count(stmt_);
        if (column < 0 || column >= count)
            return sqlite3_column_value(stmt_, column); // the storage's NULL
        rowValues_.resize(static_cast<std::size_t>(count));
    }
    RowValue& value = rowValues_[index];
    if (value.row != row_) {
        value.value = sqlite3_column_value(stmt_, column);
        value.row = row_;
    }
    return value.value;
}

ValueType Statement::type(int column) const
{
    switch (sqlite3_value_type(value(column))) {
    case SQLITE_INTEGER: return ValueType::Integer;
    case SQLITE_FLOAT: return ValueType::Real;
    case SQLITE_TEXT: return ValueType::Text;
    case SQLITE_BLOB: return ValueType::Blob;
    default: return ValueType::Null;
    }
}

std::string_view Statement::text(int column) const
{
    return text(column, type(column));
}

std::string_view Statement::text(int column, ValueType type) const
{
    // For a blob the bytes themselves; text() then bytes() is the order that keeps both valid.
    sqlite3_value* v = value(column);
    const void* data = type == ValueType::Blob ? sqlite3_value_blob(v) : sqlite3_value_text(v);
    const int size = sqlite3_value_bytes(v);
    return data ? std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string_view();
}

long long Statement::integer(int column) const
{
    return sqlite3_value_int64(value(column));
}

double Statement::real(int column) const
{
    return sqlite3_value_double(value(column));
}

void Statement::closeCursor()
{
    if (stmt_ != nullptr && (cursorOpen_ || pendingRow_))
        sqlite3_reset(stmt_);
    forgetRow();
    cursorOpen_ = false;
    pendingRow_ = false;
    atEnd_ = false;
}

} // namespace broadbase
