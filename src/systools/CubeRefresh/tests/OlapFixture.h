#pragma once

#include "TimeStamp.h"

#include "olap/Olap.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace cuberefresh::test {

// An OLAP repository in a temporary folder, named by QUORVYX_OLAP_ROOT while the object lives,
// with a folder for the log files and name lists of a test.
class TemporaryRepository {
public:
    TemporaryRepository();
    ~TemporaryRepository();
    TemporaryRepository(const TemporaryRepository&) = delete;
    TemporaryRepository& operator=(const TemporaryRepository&) = delete;

    QString root() const { return dir_.path() + QStringLiteral("/olap"); }
    // A path in the test's own folder, outside the repository.
    QString file(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
    void write(const QString& server, const QString& fileName, const QByteArray& json);
    void writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const;

private:
    QTemporaryDir dir_;
    QByteArray previousRoot_;
    bool hadRoot_;
};

// "Shop": shared dimensions Time and Store, Broken (its processing fails), Scratch (temporary) and
// Unused; regular cubes Sales (Time, Store and the private Pay), Stock (Store; its processing
// fails), Empty (no dimensions), Plain (no measures), Draft (temporary); virtual cubes Both (over
// Sales and Stock, listed first), SalesView (over Sales) and EmptyView (over Empty).
QByteArray shopDocument();
// "Retail": everything processes. Shared dimensions Time, Store, Unused and Scratch (temporary);
// regular cubes Sales (Time, Store), Stock (Store) and Café (Time), Draft (temporary); the virtual
// cube Both over Sales and Stock.
QByteArray retailDocument();
// "Other": one regular cube "SALES" without dimensions.
QByteArray otherDocument();

// A fresh connection's view of the repository, as another program would see it.
std::shared_ptr<olap::OlapDatabase> openDatabase(const QString& server, const QString& database);
int cubeState(const QString& server, const QString& database, const QString& cube);
int dimensionState(const QString& server, const QString& database, const QString& dimension);

// The names of objects of the OLAP library, in their order.
template <class Objects>
QStringList namesOf(const Objects& objects)
{
    QStringList names;
    for (const auto& object : objects)
        names.append(object->Name());
    return names;
}

// The stamp of every line in these tests: 5 March 2024, 14:07:09, written the American way.
StampClock pinnedClock();
inline const QString stampText = QStringLiteral("3/5/24 2:07:09 PM ");
QStringList stamped(const QStringList& messages);

// The lines of a log file: Windows-1252 text, every line ended by CR LF (checked).
QStringList logLines(const QByteArray& bytes);

} // namespace cuberefresh::test
