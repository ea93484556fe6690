/*
 * Keeps the tool's per-user choices in the host application's settings: the last server name under
 * a fixed section and key, and report selections read or written one key at a time or as a batch.
 */
#include "cubereports/ReportSettings.h"

#include "host/UserSettings.h"

namespace cubereports::settings {

namespace {
const QString ServerSection = QStringLiteral("Server");
const QString LastServerKey = QStringLiteral("Last Server");
} // namespace

QString lastServer()
{
    return host::UserSettings(Application).value(ServerSection, LastServerKey);
}

void setLastServer(const QString& serverName)
{
    host::UserSettings(Application).setValue(ServerSection, LastServerKey, serverName);
}

QString selection(const QString& section, const QString& key, const QString& defaultValue)
{
    return host::UserSettings(Application).value(section, key, defaultValue);
}

// Each call makes its own host::UserSettings object, so the batch forms let a caller read or write
// many keys at one go; frmInfo relies on the returned list lining up with keysAndDefaults entry
// for entry.
QStringList selections(const QString& section, const QList<QPair<QString, QString>>& keysAndDefaults)
{
    return host::UserSettings(Application).values(section, keysAndDefaults);
}

void setSelection(const QString& section, const QString& key, const QString& value)
{
    host::UserSettings(Application).setValue(section, key, value);
}

void setSelections(const QString& section, const QList<QPair<QString, QString>>& selections)
{
    host::UserSettings(Application).setValues(section, selections);
}

} // namespace cubereports::settings
