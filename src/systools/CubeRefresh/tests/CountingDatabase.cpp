/*
 * An in-memory OLAP database for tests whose cubes and dimensions count each name read, each list
 * handed out and each Process call in one shared Asked record. Dimensions and regular cubes are
 * added first. A virtual cube then finds its sources by walking the cubes already added, by exact
 * name. Every object holds a reference to the database's asked member, so the database must
 * outlive the objects it hands out.
 */
#include "CountingDatabase.h"

namespace cuberefresh::test {

namespace {

// A dimension as the database (View OlapDatabaseDimension) or a cube (OlapCubeDimension) sees it.
template <class View>
class CountingDimension : public View {
public:
    // One template serves both views, so a dimension reached from the database and one reached
    // through a cube count and record alike.
    CountingDimension(Asked& asked, QString name) : asked_(asked), name_(std::move(name)) {}

    QString Name() const override
    {
        // Counted even in a const call, because asked_ is a reference to the database's record.
        ++asked_.names;
        return name_;
    }
    QString kindText() const override { return QStringLiteral("shared dimension"); }
    QString Description() const override { return {}; }
    int DimensionType() const override { return 0; }
    int SubType() const override { return 0; }
    bool IsShared() const override { return true; }
    bool IsTemporary() const override { return false; }
    std::shared_ptr<olap::OlapDataSource> DataSource() const override { return nullptr; }
    QString FromClause() const override { return {}; }
    QString JoinClause() const override { return {}; }
    std::shared_ptr<olap::OlapStore> Parent() const override { return nullptr; }
    olap::OlapCustomProperties CustomProperties() const override { return {}; }
    int ProcessState() const override { return 0; }
    QDateTime LastProcessed() const override { return {}; }
    olap::OlapObjectList<olap::OlapLevel> Levels() const override { return {}; }
    // Only the name is recorded; the processing argument is ignored.
    void Process(int) override { asked_.processed.append(name_); }

private:
    Asked& asked_;
    QString name_;
};

class CountingCube : public olap::OlapCube {
public:
    CountingCube(Asked& asked, QString name, int subType, bool temporary)
        : asked_(asked), name_(std::move(name)), subType_(subType), temporary_(temporary)
    {
    }

    QString Name() const override
    {
        ++asked_.names;
        return name_;
    }
    // Sub-type 1 marks a virtual cube, as addVirtualCube sets it; addCube uses 0.
    QString kindText() const override { return subType_ == 1 ? QStringLiteral("virtual cube") : QStringLiteral("cube"); }
    int ClassType() const override { return olap::ClassTypeCube; }
    int SubType() const override { return subType_; }
    bool IsTemporary() const override { return temporary_; }
    olap::OlapObjectList<olap::OlapStore> ChildStores() const override
    {
        // For a virtual cube the child stores are its source cubes; a regular cube has none.
        return olap::OlapObjectList<olap::OlapStore>(sources, QStringLiteral("the source cubes"));
    }
    olap::OlapObjectList<olap::OlapDimension> Dimensions() const override
    {
        return olap::OlapObjectList<olap::OlapDimension>(dimensions, QStringLiteral("the cube's dimensions"));
    }
    // No measures: the run logs that it does not process the cube, which shows that it took it up.
    olap::OlapObjectList<olap::OlapMeasure> Measures() const override { return {}; }
    void Process(int) override { asked_.processed.append(name_); }
    QString DataSourceName() const override { return {}; }
    QString FactTable() const override { return {}; }
    olap::OlapCustomProperties CustomProperties() const override { return {}; }

    std::vector<std::shared_ptr<olap::OlapStore>> sources;
    std::vector<std::shared_ptr<olap::OlapDimension>> dimensions;

private:
    Asked& asked_;
    QString name_;
    int subType_;
    bool temporary_;
};

} // namespace

void CountingDatabase::addDimension(const QString& name)
{
    dimensions_.push_back(std::make_shared<CountingDimension<olap::OlapDatabaseDimension>>(asked, name));
}

void CountingDatabase::addCube(const QString& name, const QStringList& sharedDimensions, bool temporary)
{
    auto cube = std::make_shared<CountingCube>(asked, name, 0, temporary);
    for (const QString& dimension : sharedDimensions)
        cube->dimensions.push_back(std::make_shared<CountingDimension<olap::OlapCubeDimension>>(asked, dimension));
    cubes_.push_back(cube);
}

void CountingDatabase::addVirtualCube(const QString& name, const QStringList& sources)
{
    auto cube = std::make_shared<CountingCube>(asked, name, 1, false);
    for (const QString& source : sources)
        cube->sources.push_back(cubeNamed(source));
    cubes_.push_back(cube);
}

std::shared_ptr<olap::OlapCube> CountingDatabase::cubeNamed(const QString& name) const
{
    for (const auto& cube : cubes_) {
        // The cast holds because only CountingCube objects go into cubes_. Each comparison goes
        // through Name() and so adds to the names count.
        if (static_cast<const CountingCube&>(*cube).Name() == name)
            return olap::as<olap::OlapCube>(cube);
    }
    return nullptr;
}

QString CountingDatabase::Name() const
{
    return name_;
}

olap::OlapObjectList<olap::OlapStore> CountingDatabase::ChildStores() const
{
    // Only the database's own lists are counted; a cube's dimension or source lists are not.
    ++asked.lists;
    return olap::OlapObjectList<olap::OlapStore>(cubes_, QStringLiteral("the cubes of the database"));
}

olap::OlapObjectList<olap::OlapDimension> CountingDatabase::Dimensions() const
{
    ++asked.lists;
    return olap::OlapObjectList<olap::OlapDimension>(dimensions_, QStringLiteral("the dimensions of the database"));
}

} // namespace cuberefresh::test
