#pragma once

#include "Odbc.h"

#include <set>

namespace ado {

class RecordsetImpl;

// What a connection and its recordsets share: the ODBC handles and the list of recordsets still open,
// so that closing the connection can close them first (their statements belong to it).
class ConnectionCore {
public:
    ~ConnectionCore() { close(); }

    bool connected() const { return connected_; }
    SQLHDBC dbc() const { return dbc_.get(); }

    // Connects to the data source; the text arguments are UTF-8. Leaves the core closed on failure.
    void connect(const QByteArray& dataSource, const QByteArray& user, const QByteArray& password);
    void close() noexcept;
    // A new statement handle on this connection.
    detail::Handle allocateStatement() const { return detail::allocate(SQL_HANDLE_STMT, dbc_); }

    bool inTransaction() const { return inTransaction_; }
    void beginTransaction();
    void endTransaction(SQLSMALLINT completion);

    void attach(RecordsetImpl* recordset) { recordsets_.insert(recordset); }
    void detach(RecordsetImpl* recordset) { recordsets_.erase(recordset); }

private:
    void setAutoCommit(bool on);

    detail::Handle env_;
    detail::Handle dbc_;
    bool connected_ = false;
    bool inTransaction_ = false;
    std::set<RecordsetImpl*> recordsets_;
};

} // namespace ado
