/*
 * Maps cube names to export names without regard to letter case. Every method case-folds its key
 * first, so Add, Item, Contains and Remove agree that "Sales" and "SALES" are one cube.
 */
#include "cubedefwriter/ExportNames.h"

#include "host/Error.h"

namespace tqd {

void ExportNames::Add(const QString& key, const QString& exportName)
{
    entries_.insert(key.toCaseFolded(), exportName);
}

QString ExportNames::Item(const QString& key) const
{
    const auto found = entries_.constFind(key.toCaseFolded());
    // A missing name throws instead of returning an empty export name.
    if (found == entries_.constEnd())
        throw host::Error(NoExportNameNumber,
                          QStringLiteral("The cube '%1' has no export name: it is not a regular cube of the database.")
                              .arg(key),
                          QStringLiteral("EXPORT_DSO_DB_TO_TQD_DOC.altCubeNames"));
    return found.value();
}

bool ExportNames::Contains(const QString& key) const
{
    return entries_.contains(key.toCaseFolded());
}

void ExportNames::Remove(const QString& key)
{
    entries_.remove(key.toCaseFolded());
}

} // namespace tqd
