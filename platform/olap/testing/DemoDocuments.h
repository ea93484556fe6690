#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <utility>

namespace olap::testing {

// The database documents of the demo OLAP server (platform/olap/demo), as file name and content, in
// the order of their names: the tests that want the demo's own names write them into their repository.
inline QList<std::pair<QString, QByteArray>> demoDocuments()
{
    QList<std::pair<QString, QByteArray>> documents;
    const QDir demo(QStringLiteral(QVYX_OLAP_DEMO_DIR));
    for (const QString& name : demo.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(demo.filePath(name));
        documents.append({name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()});
    }
    return documents;
}

} // namespace olap::testing
