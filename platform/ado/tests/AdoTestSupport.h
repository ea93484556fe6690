#pragma once

#include "OdbcSandbox.h"
#include "ado/AdoError.h"
#include "ado/Connection.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace ado {

// Names the cursor in test output.
inline void PrintTo(CursorType cursor, std::ostream* os)
{
    *os << (cursor == CursorType::Static ? "Static" : "ForwardOnly");
}

} // namespace ado

namespace adotest {

inline const QString ConnectionPrefix =
    QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Data Source=");

// A fresh data source on an empty SQLite database, with a connection open on it.
class SqliteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int counter = 0;
        // unixODBC takes data source names of at most 32 characters.
        dataSource = QStringLiteral("ado_test_%1").arg(++counter);
        database = ado::testing::OdbcSandbox::instance().addSqliteDataSource(dataSource);
        conn.open(ConnectionPrefix + dataSource, QStringLiteral("admin"), QStringLiteral("secret"));
    }

    // A table t(id INTEGER, name VARCHAR(50), note TEXT) holding the given rows (id, name, note).
    void makeTable(const QList<QVariantList>& rows)
    {
        conn.execute(QStringLiteral("CREATE TABLE t (id INTEGER, name VARCHAR(50), note TEXT)"));
        for (const QVariantList& row : rows)
            conn.execute(QStringLiteral("INSERT INTO t VALUES (?, ?, ?)"), row);
    }

    QString dataSource;
    QString database;
    ado::Connection conn;
};

// Runs the action and gives back the AdoError it raised; fails the test when it raised none.
inline ado::AdoError adoErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ado::AdoError& error) {
        return error;
    }
    ADD_FAILURE() << "expected an AdoError";
    return ado::AdoError(QString(), 0, QString(), QString());
}

} // namespace adotest
