#pragma once

#include "ado/Recordset.h"
#include "ado/Types.h"

#include <QString>
#include <QVariantList>
#include <cstdint>
#include <memory>

namespace ado {

class ConnectionCore;

// A connection to a database server through an ODBC data source, used the way ADO's connection over
// the ODBC provider is used: set the connection string
// ("Provider=MSDASQL.1;Persist Security Info=False;Data Source=" + data source name), open it with the
// user and password given apart, run statements, close it. Every failure raises ado::AdoError.
// The password goes to the driver and is not kept, logged or shown.
class Connection {
public:
    Connection();
    ~Connection(); // closes the connection, rolling back an unfinished transaction
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setConnectionString(const QString& connectionString);
    QString connectionString() const;

    // Opens the connection. An empty connectionString keeps the one already set; a non-empty one
    // replaces it. Only its "Data Source" entry is used: that names the data source.
    void open(const QString& connectionString = QString(), const QString& user = QString(),
              const QString& password = QString());
    // Closes every recordset of this connection and the connection itself; an unfinished transaction
    // is rolled back. Closing a closed connection does nothing.
    void close();
    ObjectState state() const;
    bool isOpen() const { return state() == ObjectState::Open; }

    // Runs one statement. Each parameter fills one "?" of the statement, in order: a null QVariant
    // gives NULL, any other value its text. Without parameters the text is sent as it stands, so that
    // a "?" inside a script body means nothing special. A statement that returns rows gives an open
    // forward-only recordset; any other gives a closed one and sets *recordsAffected (-1 when the
    // driver does not know).
    Recordset execute(const QString& commandText, const QVariantList& parameters = {},
                      std::int64_t* recordsAffected = nullptr);
    // Runs a query with the cursor type asked for.
    Recordset openRecordset(const QString& commandText, CursorType cursorType = CursorType::ForwardOnly,
                            const QVariantList& parameters = {});

    // One transaction at a time: beginTrans turns automatic commit off until commitTrans or
    // rollbackTrans ends it. Returns the nesting level, which is always 1.
    int beginTrans();
    void commitTrans();
    void rollbackTrans();
    bool inTransaction() const;

private:
    ConnectionCore& openCore() const;
    Recordset run(const QString& commandText, const QVariantList& parameters, CursorType cursorType,
                  std::int64_t* recordsAffected);
    QString connectionString_;
    std::shared_ptr<ConnectionCore> core_;
};

} // namespace ado
