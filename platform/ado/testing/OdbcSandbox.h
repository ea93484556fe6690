#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace ado::testing {

// A private ODBC configuration for one test process: a temporary folder holding the driver list
// (odbcinst.ini) and the data sources (odbc.ini), with the driver manager pointed at it through
// ODBCSYSINI and ODBCINI, so that tests never see or change the machine's own ODBC set-up.
//
// The driver manager reads where its system files are only once per process, so there is one sandbox
// per process and it must be made before the process's first ODBC call: call instance() first thing
// (a test fixture's SetUp or SetUpTestSuite). Drivers and data sources can be added at any time;
// the driver manager reads the files anew on each connection. Child processes inherit the set-up.
class OdbcSandbox {
public:
    using Attributes = QList<QPair<QString, QString>>;

    static OdbcSandbox& instance();

    QString folder() const;               // the sandbox's folder; also a place for data files
    QString driversFile() const;          // odbcinst.ini
    QString dataSourcesFile() const;      // odbc.ini

    // Registers a driver under a name: library is the path of its shared library.
    void addDriver(const QString& name, const QString& library, const Attributes& attributes = {});
    // Adds or replaces a data source that uses a registered driver.
    void addDataSource(const QString& name, const QString& driver, const Attributes& attributes = {});
    void removeDataSource(const QString& name);

    // Debian's SQLite ODBC driver, registered as "SQLite3" on first use.
    static QString sqliteDriverLibrary();
    // Adds a data source on a new, empty SQLite database in the sandbox; returns the database's path.
    QString addSqliteDataSource(const QString& name);

    OdbcSandbox(const OdbcSandbox&) = delete;
    OdbcSandbox& operator=(const OdbcSandbox&) = delete;

private:
    OdbcSandbox();
    ~OdbcSandbox();
    struct Section {
        QString name;
        Attributes attributes;
    };
    static void writeIni(const QString& path, const QList<Section>& sections);
    static void checkName(const QString& text);

    class Private;
    Private* d;
};

} // namespace ado::testing
