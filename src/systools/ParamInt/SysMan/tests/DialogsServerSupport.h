#pragma once

#include "TestServer.h"

#include <ado/Connection.h>

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// A Broadbase stand-in server in a temporary folder for the dialogs' tests, with the parameter
// table made and the parameter window's connection open, and what the tests read back from it.
namespace dialogs_test {

class DialogsServerTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Opens conn on a server of the test's own making (a folder with its data source).
    void connectTo(const QString& dataSource);
    void createTable();
    void insertRow(const QString& cluster, const QString& property, const QVariant& schema, const QString& value);

    // Every row as "cluster|property|schema|value", in the server's order.
    QStringList rows(const QString& cluster = {});
    // Every script as "SCHEMA.NAME".
    QStringList scripts();
    // A script's stored text; empty when there is none.
    QString scriptText(const QString& schema, const QString& name);

    broadbase::testing::TestServer server;
    ado::Connection conn;
};

// A server without the warehouse's common schema WHSCOM12: the time script cannot be created there.
class ServerWithoutCommonSchema {
public:
    ServerWithoutCommonSchema();
    QString dataSource() const { return dataSource_; }

private:
    QTemporaryDir folder_;
    QString dataSource_;
};

} // namespace dialogs_test
