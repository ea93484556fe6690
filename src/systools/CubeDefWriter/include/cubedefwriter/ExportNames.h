#pragma once

#include <QHash>
#include <QString>

namespace tqd {

// The export names of the cubes: keyed by the cube's name as the server gives it, each holding the
// name the cube gets in the document. Keys match without regard to letter case; an export name may
// be empty. Every operation costs the same however many cubes there are.
class ExportNames {
public:
    // Adds an entry; a key that is already there (in any case) is replaced in place.
    void Add(const QString& key, const QString& exportName);
    // The export name of the cube; a cube without an entry raises host::Error.
    QString Item(const QString& key) const;
    bool Contains(const QString& key) const;
    void Remove(const QString& key);
    int Count() const { return int(entries_.size()); }

private:
    // Export names by the case-folded key.
    QHash<QString, QString> entries_;
};

// The number and source of the error raised for a cube name without an export name.
inline constexpr unsigned NoExportNameNumber = 5;

} // namespace tqd
