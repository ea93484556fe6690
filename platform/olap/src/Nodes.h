/*
 * The library's concrete database objects, each implementing one or more public views. Simple
 * nodes keep their values in public fields that their getters return unchanged. Level and
 * dimension nodes instead read through pointers into data held by the DatabaseDocument, so several
 * views (database, cube, partition) can show one level or dimension. Navigation goes back through
 * the document: share turns a node pointer into the shared pointer a caller receives, and list
 * builds an OlapObjectList together with a phrase naming it. Dimension process states are
 * refreshed through the document before they are read.
 */
#pragma once

// The objects of a database as the library hands them out. Each implements one or more of the
// public views; the data they share lives in the document (Document.h).
#include "Document.h"

#include <QList>
#include <QPair>

namespace olap::detail {

// Declared ahead because CubeNode and AggregationNode hold PartitionNode pointers before its
// definition below.
class PartitionNode;

// Gives a dimension's kind text from its data rather than a fixed string; DimensionNode::kindText
// and the processing messages use it.
QString dimensionKindText(const DimensionData& data);
// Builds the custom properties view from the property nodes; owner is a phrase naming the holder,
// which DimensionNode forms as its kind text followed by its quoted name.
OlapCustomProperties customPropertiesOf(const DatabaseDocument& doc,
                                        const std::vector<CustomPropertyNode*>& properties,
                                        const QString& owner);

// Pure value holder: the three public fields are set after construction and returned as they are.
class DataSourceNode final : public OlapDataSource {
public:
    QString Name() const override { return name; }
    QString kindText() const override { return QStringLiteral("data source"); }
    QString Description() const override { return description; }
    QString ConnectionString() const override { return connectionString; }

    QString name, description, connectionString;
};

class RoleNode final : public OlapRole {
public:
    QString Name() const override { return name; }
    QString kindText() const override { return QStringLiteral("role"); }
    QString Description() const override { return description; }
    QString UserList() const override { return userList; }
    QString Permissions(const QString& key) const override;

    QString name, description, userList;
    QList<QPair<QString, QString>> permissions;
};

class MemberPropertyNode final : public OlapMemberProperty {
public:
    QString Name() const override { return name; }
    QString kindText() const override { return QStringLiteral("member property"); }
    QString Caption() const override { return caption; }
    QString Description() const override { return description; }
    QString SourceColumn() const override { return sourceColumn; }

    QString name, caption, description, sourceColumn;
};

// value is a QVariant, so a property may hold any type the document gave it.
class CustomPropertyNode final : public OlapCustomProperty {
public:
    QString Name() const override { return name; }
    QString kindText() const override { return QStringLiteral("custom property"); }
    QVariant Value() const override { return value; }

    QString name;
    QVariant value;
};

class MeasureNode final : public OlapCubeMeasure {
public:
    QString Name() const override { return name; }
    QString kindText() const override { return QStringLiteral("measure"); }
    QString Description() const override { return description; }
    int AggregateFunction() const override { return aggregateFunction; }
    QString DisplayFormat() const override { return displayFormat; }
    QString SourceColumn() const override { return sourceColumn; }
    bool IsInternal() const override { return isInternal; }

    QString name, description;
    // Defaults to 0 until set; the number is passed through AggregateFunction unchanged.
    int aggregateFunction = 0;
    QString displayFormat, sourceColumn;
    bool isInternal = false;
};

class CommandNode final : public OlapCommand {
public:
    // Keeps the document and its cube so that Parent, defined elsewhere, can hand out the cube as
    // a shared OlapStore.
    CommandNode(DatabaseDocument* doc, CubeNode* cube) : doc_(doc), cube_(cube) {}
    QString Name() const override { return name; }
    QString kindText() const override { return QStringLiteral("command"); }
    int CommandType() const override { return commandType; }
    QString Statement() const override { return statement; }
    int SolveOrder() const override { return solveOrder; }
    std::shared_ptr<OlapStore> Parent() const override;

    QString name;
    // Starts at 1 rather than 0 when the document sets no command type.
    int commandType = 1;
    QString statement;
    int solveOrder = 0;

private:
    DatabaseDocument* doc_;
    CubeNode* cube_;
};

// A level as a database, cube or partition dimension shows it. A cube may override whether a
// level of a shared dimension is disabled or aggregatable.
template <class Base>
class LevelNode : public Base {
public:
    // The flags are copied out of the shared LevelData so a cube view can change them on its own
    // node without touching the data other views read; data must stay alive as long as the node.
    LevelNode(DatabaseDocument* doc, const LevelData* data)
        : doc_(doc), data_(data), isDisabled(data->isDisabled), isAggregatable(data->isAggregatable)
    {
    }
    QString Name() const override { return data_->name; }
    QString kindText() const override { return QStringLiteral("level"); }
    QString Description() const override { return data_->description; }
    int ColumnSize() const override { return data_->columnSize; }
    int ColumnType() const override { return data_->columnType; }
    int EstimatedSize() const override { return data_->estimatedSize; }
    int LevelType() const override { return data_->levelType; }
    QString MemberKeyColumn() const override { return data_->memberKeyColumn; }
    QString MemberNameColumn() const override { return data_->memberNameColumn; }
    int Ordering() const override { return data_->ordering; }
    bool UniqueItems() const override { return data_->uniqueItems; }
    // Reads the node's copy, not data_->isDisabled, so a cube's override wins.
    bool IsDisabled() const override { return isDisabled; }
    bool IsAggregatable() const override { return isAggregatable; }
    int SubType() const override { return data_->subType; }
    // The phrase names the list in a form that fits raiseItemNotFound's "'%1' is not among %2"
    // text, e.g. "'Zip' is not among the member properties of the level 'City'."
    OlapObjectList<OlapMemberProperty> MemberProperties() const override
    {
        return doc_->list<OlapMemberProperty>(
            data_->memberProperties, QStringLiteral("the member properties of the level '%1'").arg(data_->name));
    }

    // Gives the builders and other nodes the shared data behind this view.
    const LevelData* data() const { return data_; }

private:
    DatabaseDocument* doc_;
    const LevelData* data_;

public:
    // The level's own flags, or the cube's settings for it.
    bool isDisabled;
    bool isAggregatable;
};

using DatabaseLevelNode = LevelNode<OlapLevel>;
using CubeLevelNode = LevelNode<OlapCubeLevel>;

// A partition's level adds a slice value to the shared level data; the constructor is taken over
// from LevelNode unchanged.
class PartitionLevelNode final : public LevelNode<OlapPartitionLevel> {
public:
    using LevelNode::LevelNode;
    // The slice belongs to this partition's view, so it is kept on the node rather than in
    // LevelData.
    QString SliceValue() const override { return sliceValue; }

    QString sliceValue;
};

// A dimension as a database, cube or partition shows it.
template <class Base>
class DimensionNode : public Base {
public:
    // parent is the store showing this dimension (a database, cube or partition); Parent hands it
    // out and Process names it in its refusal.
    DimensionNode(DatabaseDocument* doc, DimensionData* data, OlapStore* parent)
        : doc_(doc), data_(data), parent_(parent)
    {
    }
    QString Name() const override { return data_->name; }
    // Computed, not fixed, so the text follows the dimension's data (see dimensionKindText).
    QString kindText() const override { return dimensionKindText(*data_); }
    QString Description() const override { return data_->description; }
    int DimensionType() const override { return data_->dimensionType; }
    int SubType() const override { return data_->subType; }
    bool IsShared() const override { return data_->isShared; }
    bool IsTemporary() const override { return data_->isTemporary; }
    std::shared_ptr<OlapDataSource> DataSource() const override;
    QString FromClause() const override { return data_->fromClause; }
    QString JoinClause() const override { return data_->joinClause; }
    // The raw parent pointer is turned into a shared pointer through the document.
    std::shared_ptr<OlapStore> Parent() const override { return doc_->share(parent_); }
    OlapCustomProperties CustomProperties() const override
    {
        // The owner phrase combines kind and name, so property errors can say which dimension they
        // belong to.
        return customPropertiesOf(*doc_, data_->customProperties, QStringLiteral("%1 '%2'").arg(kindText(), Name()));
    }
    int ProcessState() const override
    {
        // The document is asked to refresh the processing states first, with this accessor's name
        // as the source of any error, so the state read is the refreshed one rather than what was
        // loaded at Connect.
        doc_->refreshStates(QStringLiteral("OlapDimension.ProcessState"));
        return data_->process.state;
    }
    QDateTime LastProcessed() const override
    {
        doc_->refreshStates(QStringLiteral("OlapDimension.LastProcessed"));
        // Times are recorded in UTC (see processUnderLock) and handed to callers in local time.
        return data_->process.lastProcessed.toLocalTime();
    }
    OlapObjectList<OlapLevel> Levels() const override
    {
        // Lists the level nodes of this view, which may differ per view in their flags, not the
        // levels of the shared data.
        return doc_->list<OlapLevel>(levels, QStringLiteral("the levels of the %1 '%2'").arg(kindText(), Name()));
    }
    void Process(int processType) override;

    DimensionData* data() const { return data_; }
    // Filled after construction by whoever builds the view; one node per level as this view shows
    // it.
    std::vector<OlapLevel*> levels;

protected:
    DatabaseDocument* doc_;
    DimensionData* data_;
    OlapStore* parent_;
};

// The database's own view of a dimension; it overrides Process, whereas the cube and partition
// views keep the refusing Process defined at the end of this file.
class DatabaseDimensionNode final : public DimensionNode<OlapDatabaseDimension> {
public:
    using DimensionNode::DimensionNode;
    void Process(int processType) override;
};

using CubeDimensionNode = DimensionNode<OlapCubeDimension>;
using PartitionDimensionNode = DimensionNode<OlapPartitionDimension>;

// Root store of one document; its public lists are filled after construction.
class DatabaseNode final : public OlapDatabase {
public:
    explicit DatabaseNode(DatabaseDocument* doc) : doc_(doc) {}
    QString Name() const override { return name; }
    QString kindText() const override { return QStringLiteral("database"); }
    int ClassType() const override { return ClassTypeDatabase; }
    QString Description() const override { return description; }
    OlapObjectList<OlapStore> ChildStores() const override;
    OlapObjectList<OlapDimension> Dimensions() const override;
    OlapObjectList<OlapRole> Roles() const override;
    OlapObjectList<OlapDataSource> DataSources() const override;
    std::vector<OlapError> takeWarnings() override;

    QString name, description;
    std::vector<CubeNode*> cubes;
    std::vector<DatabaseDimensionNode*> dimensions; // shared ones first, then the private ones
    std::vector<RoleNode*> roles;
    std::vector<DataSourceNode*> dataSources;

private:
    DatabaseDocument* doc_;
    // The long lists are looked up by name per object by the reports and the export.
    mutable std::shared_ptr<const NameIndex> cubeIndex_, dimensionIndex_, roleIndex_;
};

class CubeNode final : public OlapCube {
public:
    CubeNode(DatabaseDocument* doc, DatabaseNode* database) : doc_(doc), database_(database) {}
    QString Name() const override { return name; }
    QString kindText() const override;
    int ClassType() const override { return ClassTypeCube; }
    QString Description() const override { return description; }
    int SubType() const override { return subType; }
    bool IsTemporary() const override { return isTemporary; }
    // The database is handed out through the document as a shared OlapStore.
    std::shared_ptr<OlapStore> Parent() const override { return doc_->share<OlapStore>(database_); }
    OlapObjectList<OlapStore> ChildStores() const override;
    OlapObjectList<OlapDimension> Dimensions() const override;
    OlapObjectList<OlapMeasure> Measures() const override;
    OlapObjectList<OlapCommand> Commands() const override;
    OlapObjectList<OlapRole> Roles() const override;
    OlapObjectList<OlapDataSource> DataSources() const override;
    QString AggregationPrefix() const override { return aggregationPrefix; }
    QString FromClause() const override { return fromClause; }
    QString JoinClause() const override { return joinClause; }
    int OlapMode() const override { return olapMode; }
    double EstimatedRows() const override { return estimatedRows; }
    double EstimatedSize() const override { return estimatedSize; }
    int ProcessState() const override;
    QDateTime LastProcessed() const override;
    void Process(int processType) override;
    QString DataSourceName() const override;
    QString FactTable() const override { return factTable; }
    OlapCustomProperties CustomProperties() const override;

    // subType 1 marks a virtual cube; processCube then checks its sourceCubes instead of its
    // shared dimensions.
    bool isVirtual() const { return subType == 1; }

    QString name;
    int subType = 0;
    bool isTemporary = false;
    QString description;
    // Null when the cube names no data source.
    DataSourceNode* dataSource = nullptr;
    QString factTable, aggregationPrefix, fromClause, joinClause;
    int olapMode = 0;
    double estimatedRows = 0;
    double estimatedSize = 0;
    // Processing state of the cube; processCube marks it together with the cube's private
    // dimensions and partitions.
    ProcessInfo process;
    std::vector<CustomPropertyNode*> customProperties;
    std::vector<CubeDimensionNode*> dimensions;
    std::vector<MeasureNode*> measures;
    std::vector<CommandNode*> commands;
    std::vector<RoleNode*> roles;
    std::vector<PartitionNode*> partitions;
    // Filled only for a virtual cube; processCube refuses while any of them has state 0.
    std::vector<CubeNode*> sourceCubes; // of a virtual cube

private:
    DatabaseDocument* doc_;
    DatabaseNode* database_;
};

// Store with only a name; its parent is the partition it was built under.
class AggregationNode final : public OlapStore {
public:
    AggregationNode(DatabaseDocument* doc, PartitionNode* partition) : doc_(doc), partition_(partition) {}
    QString Name() const override { return name; }
    QString kindText() const override { return QStringLiteral("aggregation"); }
    int ClassType() const override { return ClassTypeAggregation; }
    std::shared_ptr<OlapStore> Parent() const override;

    QString name;

private:
    DatabaseDocument* doc_;
    PartitionNode* partition_;
};

// A partition store, child of its cube; processing its cube marks its process info as well.
class PartitionNode final : public OlapPartition {
public:
    PartitionNode(DatabaseDocument* doc, CubeNode* cube) : doc_(doc), cube_(cube) {}
    QString Name() const override { return name; }
    QString kindText() const override { return QStringLiteral("partition"); }
    int ClassType() const override { return ClassTypePartition; }
    bool IsTemporary() const override { return isTemporary; }
    std::shared_ptr<OlapStore> Parent() const override { return doc_->share<OlapStore>(cube_); }
    OlapObjectList<OlapStore> ChildStores() const override;
    OlapObjectList<OlapDimension> Dimensions() const override;
    OlapObjectList<OlapDataSource> DataSources() const override;
    QString AggregationPrefix() const override { return aggregationPrefix; }
    QString FromClause() const override { return fromClause; }
    QString JoinClause() const override { return joinClause; }
    int OlapMode() const override { return olapMode; }
    int ProcessState() const override;
    QDateTime LastProcessed() const override;
    QString DataSourceName() const override;
    QString FactTable() const override { return factTable; }
    bool IsReadWrite() const override { return isReadWrite; }

    // Returns the owning cube as a node, where Parent gives only the OlapStore view.
    CubeNode* cube() const { return cube_; }

    QString name;
    bool isTemporary = false;
    QString factTable, aggregationPrefix, fromClause, joinClause;
    int olapMode = 0;
    bool isReadWrite = false;
    ProcessInfo process;
    // A partition lists its own data sources rather than a single pointer as the cube does.
    std::vector<DataSourceNode*> dataSources;
    std::vector<AggregationNode*> aggregations;
    std::vector<PartitionDimensionNode*> dimensions;

private:
    DatabaseDocument* doc_;
    CubeNode* cube_;
};

// Declared noreturn so DataSource can call it as its last step for a missing source without
// returning a value.
[[noreturn]] void raiseNoDataSource(const QString& dimensionKind, const QString& dimensionName);
[[noreturn]] void raiseProcessOnView(const QString& dimensionKind, const QString& dimensionName,
                                     const OlapStore& parent);

template <class Base>
std::shared_ptr<OlapDataSource> DimensionNode<Base>::DataSource() const
{
    // A dimension without a data source raises an error rather than handing out an empty pointer.
    if (!data_->dataSource)
        raiseNoDataSource(kindText(), Name());
    return doc_->share<OlapDataSource>(data_->dataSource);
}

template <class Base>
void DimensionNode<Base>::Process(int)
{
    // Any view other than the database one refuses processing outright; the processing type is not
    // even checked, so its parameter is unnamed.
    raiseProcessOnView(kindText(), Name(), *parent_);
}

} // namespace olap::detail
