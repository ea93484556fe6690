#pragma once

#include "frmGeneric.h"

#include "TestServer.h"
#include "WindowEvents.h"

#include "ado/AdoError.h"
#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "parammodel/CompoModule.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Helpers of the logon and parameter window tests: a Broadbase stand-in server in a temporary
// folder, per-user settings of their own, and what the tests read back from the server.
namespace paramwindow_test {

inline const QString ConnectionPrefix = QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Data Source=");

inline QString dataSourceOf(const broadbase::testing::TestServer& server)
{
    return QString::fromStdString(server.dataSource());
}
inline QString adminUser()
{
    return QString::fromStdString(broadbase::testing::TestServer::user());
}
inline QString adminPassword()
{
    return QString::fromStdString(broadbase::testing::TestServer::password());
}

// Per-user settings in a folder of the test's own, so that tests never share them; afterwards the
// settings go back to the test programs' usual place.
class IsolatedSettings {
public:
    IsolatedSettings() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_.path()); }
    ~IsolatedSettings()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    IsolatedSettings(const IsolatedSettings&) = delete;
    IsolatedSettings& operator=(const IsolatedSettings&) = delete;
    QString folder() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
};

using host::testsupport::whenModalShows;

class BroadbaseTest : public ::testing::Test {
protected:
    void SetUp() override { admin.open(ConnectionPrefix + dsn(), adminUser(), adminPassword()); }

    QString dsn() const { return dataSourceOf(server); }

    void createTable() { admin.execute(parammodel::CompoModule::CreateParameterTableSql); }

    void insertRow(const QVariant& cluster, const QString& property, const QVariant& schema, const QString& value)
    {
        admin.execute(QStringLiteral("INSERT INTO GENERIC.PARAMETERS VALUES (?, ?, ?, ?)"),
                      {cluster, property, schema, value});
    }

    // The seven rows of a cluster as a save writes them, with a schema row set when schema is given.
    void insertCluster(const QString& name, const QString& host = QString(), const QString& schema = QString())
    {
        const QList<std::pair<QString, QString>> values = {
            {"HOSTNAME", host}, {"PASSWORD", "pw"}, {"REMOTE_OS", "NT"}, {"USE_FTP", "NO"},
            {"USERNAME", "u"},  {"INTERVAL", "15"}, {"TIMEOUT", "90"},
        };
        for (const auto& [key, value] : values)
            insertRow(name, key, QString(""), value);
        if (!schema.isEmpty()) {
            insertRow(name, "QUOR_VYX_READ_DIRECTORY", schema, "/in/" + schema.toLower());
            insertRow(name, "FILE_POOL_DIRECTORY", schema, "");
            insertRow(name, "SELECTED", schema, "True");
        }
    }

    // Every row as "cluster|property|schema|value", in the server's order.
    QStringList rows()
    {
        QStringList all;
        ado::Recordset rs = admin.openRecordset(QStringLiteral("SELECT * FROM GENERIC.PARAMETERS"));
        for (; !rs.eof(); rs.moveNext()) {
            QStringList row;
            for (int i = 0; i < 4; ++i) {
                const QVariant value = rs.field(i).value();
                row << (value.isNull() ? QStringLiteral("NULL") : value.toString());
            }
            all << row.join('|');
        }
        return all;
    }

    QStringList genericScripts()
    {
        QStringList names;
        ado::Recordset rs = admin.openRecordset(
            QStringLiteral("SELECT SCRIPT_NAME FROM SYSTEM.DBA_SCRIPTS WHERE SCHEMA_NAME = 'GENERIC'"));
        for (; !rs.eof(); rs.moveNext())
            names << rs.field(0).value().toString();
        names.sort();
        return names;
    }

    // A parameter window on this server, loaded as the logon dialog loads it.
    std::unique_ptr<frmGeneric> openWindow()
    {
        auto window = std::make_unique<frmGeneric>();
        window->cnBBconn().open(ConnectionPrefix + dsn(), adminUser(), adminPassword());
        window->setServerName(dsn());
        window->Form_Start();
        return window;
    }

    IsolatedSettings settings;
    broadbase::testing::TestServer server;
    ado::Connection admin;
};

} // namespace paramwindow_test
