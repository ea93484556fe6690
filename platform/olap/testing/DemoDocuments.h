#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

// A name as long as users' own can be: the name, a blank, and letters up to length characters.
inline QString nameMadeLong(const QString& name, int length)
{
    QString longName = name + QLatin1Char(' ');
    for (char letter = 'a'; longName.size() < length; letter = letter == 'z' ? 'a' : char(letter + 1))
        longName += QLatin1Char(letter);
    return longName.left(length);
}

// The demo documents with the names of their databases, cubes and shared dimensions made as long as
// users' own can be (each name goes on with letters to length characters); every place that names
// one of them by its whole name follows, so that the databases hold together as before.
inline QList<std::pair<QString, QByteArray>> demoDocumentsWithNamesOfLength(int length)
{
    QList<std::pair<QString, QByteArray>> documents = demoDocuments();
    for (auto& [file, json] : documents) {
        const QJsonObject database = QJsonDocument::fromJson(json).object();
        QStringList names = {database.value(QStringLiteral("name")).toString()};
        for (const char* kind : {"cubes", "dimensions"}) {
            for (const QJsonValue& object : database.value(QLatin1String(kind)).toArray())
                names << object.toObject().value(QStringLiteral("name")).toString();
        }
        // A name in the document, as JSON writes it, quotes included.
        const auto quoted = [](const QString& text) {
            return QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
        };
        for (const QString& name : names) {
            const QByteArray longName = quoted(nameMadeLong(name, length));
            json.replace(quoted(name), longName);
            // A cube's private dimension is named after the cube: cube^dimension.
            json.replace(quoted(name).chopped(1) + '^', longName.chopped(1) + '^');
        }
    }
    return documents;
}

} // namespace olap::testing
