#pragma once

#include "olap/Olap.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace cuberefresh::test {

// What a program asked of a CountingDatabase and its objects.
struct Asked {
    // The database's cube list or dimension list handed out: each a walk over every cube or every
    // dimension of the database.
    int lists = 0;
    // A cube's or a dimension's name read (by Name() or by member name).
    int names = 0;
    // The objects processed, in order.
    QStringList processed;
};

// An OLAP database held in memory that counts what is asked of it. Unlike the repository's, its
// names need not differ in more than letter case, and its lists find a name by walking the list.
class CountingDatabase : public olap::OlapDatabase {
public:
    explicit CountingDatabase(QString name) : name_(std::move(name)) {}

    // A shared dimension.
    void addDimension(const QString& name);
    // A regular cube with these shared dimensions, each of them one of the database's.
    void addCube(const QString& name, const QStringList& sharedDimensions, bool temporary = false);
    // A virtual cube over these cubes.
    void addVirtualCube(const QString& name, const QStringList& sources);

    // Counted also by const calls.
    mutable Asked asked;

    QString Name() const override;
    QString kindText() const override { return QStringLiteral("database"); }
    int ClassType() const override { return olap::ClassTypeDatabase; }
    olap::OlapObjectList<olap::OlapStore> ChildStores() const override;
    olap::OlapObjectList<olap::OlapDimension> Dimensions() const override;
    std::vector<olap::OlapError> takeWarnings() override { return {}; }

private:
    std::shared_ptr<olap::OlapCube> cubeNamed(const QString& name) const;

    QString name_;
    std::vector<std::shared_ptr<olap::OlapStore>> cubes_;
    std::vector<std::shared_ptr<olap::OlapDimension>> dimensions_;
};

} // namespace cuberefresh::test
