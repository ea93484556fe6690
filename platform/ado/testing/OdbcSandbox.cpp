/*
 * Keeps a per-process ODBC configuration in a temporary folder and points the driver manager at
 * it. The constructor makes the folder, writes empty driver and data source files and sets the
 * environment variables, so instance() must run before any ODBC call. Each add or remove call
 * changes an in-memory list of sections and then rewrites the whole matching INI file from that
 * list, so the file always mirrors the list. Names, keys and values are checked before the list
 * changes, so a refused input leaves both the list and the file as they were.
 */
#include "OdbcSandbox.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <stdexcept>

namespace ado::testing {

class OdbcSandbox::Private {
public:
    // The XXXXXX part is replaced with a unique suffix; QTemporaryDir removes the folder and its
    // files when the Private object is destroyed.
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/qvyx-odbc-XXXXXX")};
    QList<Section> drivers;
    QList<Section> dataSources;
    // Counts SQLite databases made so far, so each new one gets its own file name.
    int databases = 0;
};

OdbcSandbox& OdbcSandbox::instance()
{
    // A function-local static is built on the first call only and destroyed at process exit. If
    // the constructor throws, the next call tries to build it again.
    static OdbcSandbox sandbox;
    return sandbox;
}

OdbcSandbox::OdbcSandbox() : d(new Private)
{
    if (!d->dir.isValid())
        throw std::runtime_error("cannot create the temporary ODBC folder");
    // The system files (the driver list) sit in a folder of their own, apart from the data sources,
    // so that the driver manager does not find every data source twice.
    QDir(folder()).mkpath(QStringLiteral("system"));
    // Both files exist, even when empty, before the driver manager first looks for them.
    writeIni(driversFile(), {});
    writeIni(dataSourcesFile(), {});
    // ODBCSYSINI names the folder, ODBCINSTINI a file name inside it, and ODBCINI the full path of
    // the data source file. qputenv changes this process's environment, which child processes
    // inherit.
    qputenv("ODBCSYSINI", QFile::encodeName(folder() + QStringLiteral("/system")));
    qputenv("ODBCINSTINI", "odbcinst.ini");
    qputenv("ODBCINI", QFile::encodeName(dataSourcesFile()));
}

OdbcSandbox::~OdbcSandbox()
{
    delete d;
}

QString OdbcSandbox::folder() const
{
    return d->dir.path();
}

QString OdbcSandbox::driversFile() const
{
    return folder() + QStringLiteral("/system/odbcinst.ini");
}

QString OdbcSandbox::dataSourcesFile() const
{
    return folder() + QStringLiteral("/odbc.ini");
}

void OdbcSandbox::checkName(const QString& text)
{
    // Names and values go into an INI file line by line: a bracket or line break would make new
    // sections or entries.
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('[') || c == QLatin1Char(']'))
            throw std::invalid_argument("ODBC sandbox: a name or value holds a bracket or line break");
    }
}

void OdbcSandbox::writeIni(const QString& path, const QList<Section>& sections)
{
    // QSaveFile writes to a temporary file and renames it only on commit(), so a reader never sees
    // a half-written file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("ODBC sandbox: cannot write " + path.toStdString());
    QByteArray text;
    for (const Section& section : sections) {
        // For example, a section "SQLite3" holding Description=SQLite3 writes "[SQLite3]", then
        // "Description = SQLite3", one line per attribute, then a blank line.
        text += '[' + section.name.toUtf8() + "]\n";
        for (const auto& [key, value] : section.attributes)
            text += key.toUtf8() + " = " + value.toUtf8() + '\n';
        text += '\n';
    }
    file.write(text);
    if (!file.commit())
        throw std::runtime_error("ODBC sandbox: cannot write " + path.toStdString());
}

namespace {

// Matches names without regard to case and keeps the old position. Adding "list_one" after
// "LIST_ONE" replaces that section, and the name becomes "list_one".
template <typename List>
void replaceSection(List& list, typename List::value_type section)
{
    for (auto& existing : list) {
        if (existing.name.compare(section.name, Qt::CaseInsensitive) == 0) {
            existing = std::move(section);
            return;
        }
    }
    list.append(std::move(section));
}

} // namespace

void OdbcSandbox::addDriver(const QString& name, const QString& library, const Attributes& attributes)
{
    // The default Description and Driver entries come first; the caller's attributes follow them.
    Attributes all{{QStringLiteral("Description"), name}, {QStringLiteral("Driver"), library}};
    all += attributes;
    // Every check runs before the list changes, so a refused input leaves the list and the file
    // untouched.
    checkName(name);
    for (const auto& [key, value] : all) {
        checkName(key);
        checkName(value);
    }
    replaceSection(d->drivers, Section{name, all});
    writeIni(driversFile(), d->drivers);
}

void OdbcSandbox::addDataSource(const QString& name, const QString& driver, const Attributes& attributes)
{
    // Driver holds the name of a section in the driver file, not a library path.
    Attributes all{{QStringLiteral("Driver"), driver}};
    all += attributes;
    checkName(name);
    for (const auto& [key, value] : all) {
        checkName(key);
        checkName(value);
    }
    replaceSection(d->dataSources, Section{name, all});
    writeIni(dataSourcesFile(), d->dataSources);
}

void OdbcSandbox::removeDataSource(const QString& name)
{
    // An absent name removes nothing, and the file is rewritten unchanged.
    d->dataSources.removeIf([&](const Section& s) { return s.name.compare(name, Qt::CaseInsensitive) == 0; });
    writeIni(dataSourcesFile(), d->dataSources);
}

QString OdbcSandbox::sqliteDriverLibrary()
{
    // The path comes from a compile-time macro.
    return QStringLiteral(QVYX_SQLITE_ODBC_DRIVER);
}

QString OdbcSandbox::addSqliteDataSource(const QString& name)
{
    if (!QFile::exists(sqliteDriverLibrary()))
        throw std::runtime_error("Debian's SQLite ODBC driver (package libsqliteodbc) is not installed");
    // Each call replaces the same "SQLite3" section, so registering again does no harm.
    addDriver(QStringLiteral("SQLite3"), sqliteDriverLibrary());
    // The counter gives sqlite-1.db, sqlite-2.db and so on. Any file left at that path is removed
    // first, so no file exists there before the first connection.
    const QString database = folder() + QStringLiteral("/sqlite-%1.db").arg(++d->databases);
    QFile::remove(database);
    addDataSource(name, QStringLiteral("SQLite3"), {{QStringLiteral("Database"), database}});
    return database;
}

} // namespace ado::testing
