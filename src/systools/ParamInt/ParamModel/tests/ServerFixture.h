#pragma once

#include "parammodel/CompoModule.h"

#include "TestServer.h"

#include <ado/Connection.h>
#include <ado/Recordset.h>

#include <QStringList>
#include <gtest/gtest.h>

namespace storagetest {

// One row of the parameter table as the server holds it; a null QString stands for NULL.
using TableRow = QStringList;

// A Broadbase stand-in server in a temporary folder, with a connection to it open as its
// administrator, and what the tests read back from it.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn.open(QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Data Source=")
                      + QString::fromStdString(server.dataSource()),
                  QString::fromStdString(server.user()), QString::fromStdString(server.password()));
    }

    void createTable() { conn.execute(parammodel::CompoModule::CreateParameterTableSql); }

    // Every row, in the order the server keeps them.
    QList<TableRow> rows()
    {
        QList<TableRow> all;
        ado::Recordset rs =
            conn.openRecordset(QStringLiteral("SELECT \"Cluster\", \"Property\", \"Schema\", \"Value\" FROM GENERIC.PARAMETERS"));
        for (; !rs.eof(); rs.moveNext()) {
            TableRow row;
            for (int i = 0; i < 4; ++i) {
                const QVariant value = rs.field(i).value();
                row << (value.isNull() ? QString() : value.toString());
            }
            all << row;
        }
        return all;
    }

    // The names of the scripts in schema GENERIC.
    QStringList genericScripts()
    {
        QStringList names;
        ado::Recordset rs = conn.openRecordset(
            QStringLiteral("SELECT SCRIPT_NAME FROM SYSTEM.DBA_SCRIPTS WHERE SCHEMA_NAME = 'GENERIC'"));
        for (; !rs.eof(); rs.moveNext())
            names << rs.field(0).value().toString();
        names.sort();
        return names;
    }

    // The stored text of one script of schema GENERIC; a null QString when there is none.
    QString scriptText(const QString& name)
    {
        ado::Recordset rs = conn.openRecordset(
            QStringLiteral("SELECT TEXT FROM SYSTEM.DBA_SCRIPTS_TEXT WHERE SCHEMA_NAME = 'GENERIC' AND SCRIPT_NAME = ?"),
            ado::CursorType::ForwardOnly, {name});
        return rs.eof() ? QString() : rs.field(0).value().toString();
    }

    broadbase::testing::TestServer server;
    ado::Connection conn;
};

} // namespace storagetest
