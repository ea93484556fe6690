#pragma once

#include "olap/OlapCustomProperties.h"
#include "olap/OlapObjectList.h"

#include <QDateTime>
#include <QVariant>

namespace olap {

class OlapDataSource;
class OlapLevel;
class OlapMemberProperty;
class OlapStore;

// A dimension as a database, a cube or a partition sees it. The database's dimensions hold the
// shared dimensions and, after them, the private dimensions of its cubes, each named after its
// cube: the cube's name, "^" and the dimension's own name.
class OlapDimension : public OlapObject {
public:
    static constexpr const char* ViewName = "OlapDimension";

    virtual QString Description() const = 0;
    virtual int DimensionType() const = 0;
    // 1 for a virtual dimension.
    virtual int SubType() const = 0;
    virtual bool IsShared() const = 0;
    virtual bool IsTemporary() const = 0;
    // Raises NoObject when the dimension names no data source.
    virtual std::shared_ptr<OlapDataSource> DataSource() const = 0;
    virtual QString FromClause() const = 0;
    virtual QString JoinClause() const = 0;
    // The database, cube or partition that this view belongs to.
    virtual std::shared_ptr<OlapStore> Parent() const = 0;
    virtual OlapCustomProperties CustomProperties() const = 0;
    virtual int ProcessState() const = 0;
    virtual QDateTime LastProcessed() const = 0;
    virtual OlapObjectList<OlapLevel> Levels() const = 0;
    // Shared dimensions of the database only; a private dimension is processed with its cube.
    virtual void Process(int processType) = 0;

    // Reads "IsShared", "IsTemporary" or "Name" by the member's name, matched without regard to
    // case, for callers that name the member at run time. Any other name gives an empty value.
    QVariant valueByName(const QString& member) const;
};

class OlapDatabaseDimension : public OlapDimension {
public:
    static constexpr const char* ViewName = "OlapDatabaseDimension";
};

class OlapCubeDimension : public OlapDimension {
public:
    static constexpr const char* ViewName = "OlapCubeDimension";
};

class OlapPartitionDimension : public OlapDimension {
public:
    static constexpr const char* ViewName = "OlapPartitionDimension";
};

// The levels of a database dimension are plain OlapLevel objects; those of a cube or partition
// dimension also offer their own view. A cube may disable a level of a shared dimension or keep
// it from aggregation for itself.
class OlapLevel : public OlapObject {
public:
    static constexpr const char* ViewName = "OlapLevel";

    virtual QString Description() const = 0;
    virtual int ColumnSize() const = 0;
    virtual int ColumnType() const = 0;
    virtual int EstimatedSize() const = 0;
    virtual int LevelType() const = 0;
    virtual QString MemberKeyColumn() const = 0;
    virtual QString MemberNameColumn() const = 0;
    virtual int Ordering() const = 0;
    virtual bool UniqueItems() const = 0;
    virtual bool IsDisabled() const = 0;
    virtual bool IsAggregatable() const = 0;
    virtual int SubType() const = 0;
    virtual OlapObjectList<OlapMemberProperty> MemberProperties() const = 0;
};

class OlapCubeLevel : public OlapLevel {
public:
    static constexpr const char* ViewName = "OlapCubeLevel";
};

class OlapPartitionLevel : public OlapLevel {
public:
    static constexpr const char* ViewName = "OlapPartitionLevel";
    // The member of this level that the partition's data is sliced to; empty when none.
    virtual QString SliceValue() const = 0;
};

class OlapMemberProperty : public OlapObject {
public:
    static constexpr const char* ViewName = "OlapMemberProperty";

    virtual QString Caption() const = 0;
    virtual QString Description() const = 0;
    virtual QString SourceColumn() const = 0;
};

} // namespace olap
