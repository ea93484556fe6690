#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The reports' per-user settings, all under the application "Zidede Zerodev": the last server in the
// section "Server", and the selections of each report's dialog in its own section ("Cubes",
// "Dimensions", "Roles").
namespace cubereports::settings {

inline const QString Application = QStringLiteral("Zidede Zerodev");

// The server name with which the last report was started; empty when none is stored.
QString lastServer();
void setLastServer(const QString& serverName);

// One stored selection ("X" checked, " " not) of a report's dialog.
QString selection(const QString& section, const QString& key, const QString& defaultValue);
void setSelection(const QString& section, const QString& key, const QString& value);
// A whole dialog's stored selections, each (key, default value), in their order.
QStringList selections(const QString& section, const QList<QPair<QString, QString>>& keysAndDefaults);
// Stores a whole dialog's selections (key, value) in their order.
void setSelections(const QString& section, const QList<QPair<QString, QString>>& selections);

} // namespace cubereports::settings
