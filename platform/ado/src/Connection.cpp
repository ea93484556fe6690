/*
 * Connection holds a connection string and a ConnectionCore that it shares with the recordsets it
 * opens. open reads only the "Data Source" entry, connects a fresh core and installs it only once
 * the connect succeeds. run sends one statement, reports how many rows it affected and wraps any
 * result in a RecordsetImpl. The transaction calls check the core's flag before they change it,
 * and close shuts the core and all its recordsets down.
 */
#include "ado/Connection.h"

#include "ConnectionCore.h"
#include "ConnectionString.h"
#include "RecordsetImpl.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <vector>

namespace ado {

using detail::check;
using detail::connectionSource;
using detail::layerError;

namespace {

// Clears a copy of a secret before its memory goes back to the heap.
void wipe(QByteArray& secret)
{
    if (!secret.isEmpty())
        explicit_bzero(secret.data(), static_cast<std::size_t>(secret.size()));
}

// ODBC takes statement text as a non-const SQLCHAR pointer, so the caller passes its own UTF-8
// copy, which must outlive the call.
SQLCHAR* sqlText(QByteArray& text)
{
    return reinterpret_cast<SQLCHAR*>(text.data());
}

// Sends one statement and gives back its handle, ready to read rows from when it returned any.
detail::Handle runStatement(const ConnectionCore& core, const QString& commandText, const QVariantList& parameters)
{
    // The Handle owns the statement, so a failing check below frees it when the exception leaves
    // this function.
    detail::Handle statement = core.allocateStatement();
    const SQLHSTMT stmt = statement.get();
    QByteArray text = commandText.toUtf8();
    SQLRETURN rc;
    // Without parameters the text runs directly; with them it is prepared first, and each "?" gets
    // a binding.
    if (parameters.isEmpty()) {
        rc = SQLExecDirect(stmt, sqlText(text), static_cast<SQLINTEGER>(text.size()));
    } else {
        check(SQLPrepare(stmt, sqlText(text), static_cast<SQLINTEGER>(text.size())), SQL_HANDLE_STMT, stmt);
        // The values and their lengths must stay where they are until the statement has run.
        std::vector<QByteArray> values(static_cast<std::size_t>(parameters.size()));
        std::vector<SQLLEN> lengths(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            const QVariant& parameter = parameters[static_cast<qsizetype>(i)];
            // A null QVariant binds as SQL NULL and leaves its value empty; any other value is
            // sent as its string form in UTF-8.
            if (parameter.isNull()) {
                lengths[i] = SQL_NULL_DATA;
            } else {
                values[i] = parameter.toString().toUtf8();
                lengths[i] = static_cast<SQLLEN>(values[i].size());
            }
            // An empty or NULL value still declares a size of 1, and a value over 4000 bytes is
            // declared long text: a 5000-byte value binds as SQL_LONGVARCHAR with size 5000.
            const SQLULEN size = std::max<SQLULEN>(static_cast<SQLULEN>(values[i].size()), 1);
            // ODBC numbers parameters from 1, hence i + 1.
            check(SQLBindParameter(stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR,
                                   size > 4000 ? SQL_LONGVARCHAR : SQL_VARCHAR, size, 0,
                                   values[i].data(), static_cast<SQLLEN>(values[i].size()), &lengths[i]),
                  SQL_HANDLE_STMT, stmt);
        }
        // rc is checked only after both branches, so that SQL_NO_DATA can pass through.
        rc = SQLExecute(stmt);
    }
    // A statement that touched no rows answers "no data"; that is no failure.
    if (rc != SQL_NO_DATA)
        check(rc, SQL_HANDLE_STMT, stmt);
    return statement;
}

} // namespace

Connection::Connection() = default;

Connection::~Connection()
{
    // A destroyed connection disconnects, and it also closes every recordset still open on it.
    close();
}

// Moving the shared_ptr leaves the other connection with no core, so its state is Closed.
Connection::Connection(Connection&& other) noexcept
    : connectionString_(std::move(other.connectionString_)), core_(std::move(other.core_))
{
}

Connection& Connection::operator=(Connection&& other) noexcept
{
    if (this != &other) {
        // The connection this object held is shut down before another is taken over, instead of
        // being silently dropped.
        close();
        connectionString_ = std::move(other.connectionString_);
        core_ = std::move(other.core_);
    }
    return *this;
}

void Connection::setConnectionString(const QString& connectionString)
{
    if (state() == ObjectState::Open)
        throw layerError(QStringLiteral("Operation is not allowed when the object is open."), connectionSource());
    connectionString_ = connectionString;
}

QString Connection::connectionString() const
{
    return connectionString_;
}

void Connection::open(const QString& connectionString, const QString& user, const QString& password)
{
    if (state() == ObjectState::Open)
        throw layerError(QStringLiteral("Operation is not allowed when the object is open."), connectionSource());
    // An empty argument keeps the string given earlier to setConnectionString.
    if (!connectionString.isEmpty())
        connectionString_ = connectionString;
    // A missing entry gives a null QString, which goes to the driver manager as an empty name.
    const QString dataSource = detail::connectionStringValue(connectionString_, QStringLiteral("Data Source"));

    // The new core stays local until it connects, so a failed open leaves this object Closed with
    // no half-made core.
    auto core = std::make_shared<ConnectionCore>();
    // The password's UTF-8 copy is wiped on both the failing and the succeeding path.
    QByteArray secret = password.toUtf8();
    try {
        core->connect(dataSource.toUtf8(), user.toUtf8(), secret);
    } catch (...) {
        wipe(secret);
        throw;
    }
    wipe(secret);
    core_ = std::move(core);
}

void Connection::close()
{
    if (core_) {
        // Closing the core, and not just dropping the pointer, matters: recordsets hold shared
        // copies of it and would otherwise keep the connection alive.
        core_->close();
        core_.reset();
    }
}

ObjectState Connection::state() const
{
    return core_ && core_->connected() ? ObjectState::Open : ObjectState::Closed;
}

ConnectionCore& Connection::openCore() const
{
    if (state() != ObjectState::Open)
        throw layerError(QStringLiteral("Operation is not allowed when the object is closed."), connectionSource());
    return *core_;
}

Recordset Connection::run(const QString& commandText, const QVariantList& parameters, CursorType cursorType,
                          std::int64_t* recordsAffected)
{
    ConnectionCore& core = openCore();
    detail::Handle statement = runStatement(core, commandText, parameters);
    SQLSMALLINT columns = 0;
    check(SQLNumResultCols(statement.get(), &columns), SQL_HANDLE_STMT, statement.get());
    // The affected count is asked for only when the statement returned no columns: an UPDATE
    // touching 3 rows gives 3, while a SELECT, or a failed SQLRowCount, gives -1.
    SQLLEN rows = -1;
    if (columns == 0 && !SQL_SUCCEEDED(SQLRowCount(statement.get(), &rows)))
        rows = -1;
    if (recordsAffected)
        *recordsAffected = rows;
    // With no result the statement handle is freed here, when it goes out of scope.
    if (columns == 0)
        return Recordset();
    // The recordset takes the statement and a shared copy of the core, which registers it for
    // closing.
    return Recordset(std::make_unique<RecordsetImpl>(core_, std::move(statement), cursorType));
}

Recordset Connection::execute(const QString& commandText, const QVariantList& parameters,
                              std::int64_t* recordsAffected)
{
    return run(commandText, parameters, CursorType::ForwardOnly, recordsAffected);
}

Recordset Connection::openRecordset(const QString& commandText, CursorType cursorType, const QVariantList& parameters)
{
    return run(commandText, parameters, cursorType, nullptr);
}

int Connection::beginTrans()
{
    ConnectionCore& core = openCore();
    if (core.inTransaction())
        throw layerError(QStringLiteral("Only one transaction can be open at a time on this connection."),
                         connectionSource());
    core.beginTransaction();
    // Always 1, since only one transaction can be open at a time.
    return 1;
}

void Connection::commitTrans()
{
    ConnectionCore& core = openCore();
    if (!core.inTransaction())
        throw layerError(QStringLiteral("No transaction is open on this connection."), connectionSource());
    // When the commit fails, the core keeps its flag set, so rollbackTrans can still be called.
    core.endTransaction(SQL_COMMIT);
}

void Connection::rollbackTrans()
{
    ConnectionCore& core = openCore();
    if (!core.inTransaction())
        throw layerError(QStringLiteral("No transaction is open on this connection."), connectionSource());
    core.endTransaction(SQL_ROLLBACK);
}

bool Connection::inTransaction() const
{
    // The short-circuit dereferences core_ only when it exists and is connected.
    return state() == ObjectState::Open && core_->inTransaction();
}

} // namespace ado
