#include "cubedefwriter/ExportNames.h"

#include "host/Error.h"

namespace tqd {

qsizetype ExportNames::indexOf(const QString& key) const
{
    for (qsizetype i = 0; i < entries_.size(); ++i)
        if (entries_[i].first.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ExportNames::Add(const QString& key, const QString& exportName)
{
    const qsizetype at = indexOf(key);
    if (at >= 0)
        entries_[at].second = exportName;
    else
        entries_.append({key, exportName});
}

QString ExportNames::Item(const QString& key) const
{
    const qsizetype at = indexOf(key);
    if (at < 0)
        throw host::Error(NoExportNameNumber,
                          QStringLiteral("The cube '%1' has no export name: it is not a regular cube of the database.")
                              .arg(key),
                          QStringLiteral("EXPORT_DSO_DB_TO_TQD_DOC.altCubeNames"));
    return entries_[at].second;
}

bool ExportNames::Contains(const QString& key) const
{
    return indexOf(key) >= 0;
}

void ExportNames::Remove(const QString& key)
{
    const qsizetype at = indexOf(key);
    if (at >= 0)
        entries_.removeAt(at);
}

} // namespace tqd
