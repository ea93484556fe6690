#include "ConnectionCore.h"

#include "RecordsetImpl.h"

#include <QByteArray>
#include <climits>

namespace ado {

using detail::check;

void ConnectionCore::connect(const QByteArray& dataSource, const QByteArray& user, const QByteArray& password)
{
    for (const QByteArray* part : {&dataSource, &user, &password}) {
        if (part->size() > SHRT_MAX)
            throw detail::layerError(QStringLiteral("The data source name, user or password is too long."),
                                     detail::connectionSource());
    }
    if (dataSource.size() > SQL_MAX_DSN_LENGTH) {
        // The driver manager refuses such a name with a message that does not say why.
        throw AdoError(QStringLiteral("IM010"), 0,
                       QStringLiteral("The data source name \"%1\" is longer than the %2 characters that the ODBC "
                                      "driver manager accepts.")
                           .arg(QString::fromUtf8(dataSource))
                           .arg(SQL_MAX_DSN_LENGTH),
                       detail::connectionSource());
    }
    env_ = detail::allocateEnvironment();
    dbc_ = detail::allocate(SQL_HANDLE_DBC, env_);
    // The data source, user and password go to the driver as they are; the arguments are separate, so
    // no character in them can change how the others are read.
    auto text = [](const QByteArray& bytes) {
        return reinterpret_cast<SQLCHAR*>(const_cast<char*>(bytes.constData()));
    };
    const SQLRETURN rc = SQLConnect(dbc_.get(), text(dataSource), static_cast<SQLSMALLINT>(dataSource.size()),
                                    text(user), static_cast<SQLSMALLINT>(user.size()), text(password),
                                    static_cast<SQLSMALLINT>(password.size()));
    if (!SQL_SUCCEEDED(rc)) {
        AdoError error = detail::diagnosticError(SQL_HANDLE_DBC, dbc_.get(), rc);
        dbc_.reset();
        env_.reset();
        throw error;
    }
    connected_ = true;
}

void ConnectionCore::close() noexcept
{
    // Statements go before the connection that owns them.
    while (!recordsets_.empty())
        (*recordsets_.begin())->close();
    if (connected_) {
        if (inTransaction_)
            SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), SQL_ROLLBACK);
        SQLDisconnect(dbc_.get());
    }
    inTransaction_ = false;
    connected_ = false;
    dbc_.reset();
    env_.reset();
}

void ConnectionCore::setAutoCommit(bool on)
{
    const auto value = reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF));
    check(SQLSetConnectAttr(dbc_.get(), SQL_ATTR_AUTOCOMMIT, value, SQL_IS_UINTEGER), SQL_HANDLE_DBC, dbc_.get());
}

void ConnectionCore::beginTransaction()
{
    setAutoCommit(false);
    inTransaction_ = true;
}

void ConnectionCore::endTransaction(SQLSMALLINT completion)
{
    // A failed commit leaves the transaction open, so that the caller can still roll it back.
    check(SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), completion), SQL_HANDLE_DBC, dbc_.get());
    inTransaction_ = false;
    setAutoCommit(true);
}

} // namespace ado
