/*
 * Implements the nodes behind the public OLAP interfaces; each node keeps a pointer to its
 * DatabaseDocument and reaches related objects through it. Lists of children are made by the
 * document's list or indexedList together with a text that describes the list, and single objects
 * are handed out through share as shared handles. Process calls go on to processDimension or
 * processCube, and each read of a process state first asks the document to refresh the states.
 * Helpers raise the errors that dimensions report and word their kind.
 */
#include "Nodes.h"

#include "Processing.h"

namespace olap::detail {

QString dimensionKindText(const DimensionData& data)
{
    // A private dimension is called private whatever its subType; a shared one with subType 1 is
    // called virtual.
    if (!data.isShared)
        return QStringLiteral("private dimension");
    return data.subType == 1 ? QStringLiteral("virtual dimension") : QStringLiteral("shared dimension");
}

OlapCustomProperties customPropertiesOf(const DatabaseDocument& doc,
                                        const std::vector<CustomPropertyNode*>& properties,
                                        const QString& owner)
{
    std::vector<std::shared_ptr<OlapCustomProperty>> items;
    // Each property is wrapped through the document's share in the order given; the owner text
    // completes the list's description, e.g. "the custom properties of the cube 'Sales'".
    for (CustomPropertyNode* property : properties)
        items.push_back(doc.share<OlapCustomProperty>(property));
    return OlapCustomProperties(std::move(items), QStringLiteral("the custom properties of the ") + owner);
}

void raiseNoDataSource(const QString& dimensionKind, const QString& dimensionName)
{
    // Reported as NoObject, with "OlapDimension.DataSource" as the error's source.
    throw OlapError(ErrorCode::NoObject,
                    QStringLiteral("The %1 '%2' names no data source.").arg(dimensionKind, dimensionName),
                    QStringLiteral("OlapDimension.DataSource"));
}

void raiseProcessOnView(const QString& dimensionKind, const QString& dimensionName, const OlapStore& parent)
{
    // Names both the dimension and its parent store, and points the caller to processing it among
    // the database's dimensions.
    throw OlapError(ErrorCode::ProcessRefused,
                    QStringLiteral("The %1 '%2' of the %3 '%4' cannot be processed on its own: "
                                   "process it among the dimensions of its database.")
                        .arg(dimensionKind, dimensionName, parent.kindText(), parent.Name()),
                    QStringLiteral("OlapDimension.Process"));
}

QString RoleNode::Permissions(const QString& key) const
{
    // The first case-insensitive match wins; no match gives a null QString.
    for (const auto& [name, value] : permissions)
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

std::shared_ptr<OlapStore> CommandNode::Parent() const
{
    return doc_->share<OlapStore>(cube_);
}

void DatabaseDimensionNode::Process(int processType)
{
    // Processing works on the dimension's data and the document, not on this node.
    processDimension(*doc_, *data_, processType);
}

// Database

std::vector<OlapError> DatabaseNode::takeWarnings()
{
    return doc_->takeWarnings();
}

OlapObjectList<OlapStore> DatabaseNode::ChildStores() const
{
    // Cubes, dimensions and roles of the database are listed with an index; data sources are
    // listed without one.
    return doc_->indexedList<OlapStore>(cubes, QStringLiteral("the cubes of the database '%1'").arg(name), cubeIndex_);
}

OlapObjectList<OlapDimension> DatabaseNode::Dimensions() const
{
    return doc_->indexedList<OlapDimension>(dimensions, QStringLiteral("the dimensions of the database '%1'").arg(name),
                                            dimensionIndex_);
}

OlapObjectList<OlapRole> DatabaseNode::Roles() const
{
    return doc_->indexedList<OlapRole>(roles, QStringLiteral("the roles of the database '%1'").arg(name), roleIndex_);
}

OlapObjectList<OlapDataSource> DatabaseNode::DataSources() const
{
    return doc_->list<OlapDataSource>(dataSources, QStringLiteral("the data sources of the database '%1'").arg(name));
}

// Cube

QString CubeNode::kindText() const
{
    // The kind word chosen here appears in every list description and message of this node.
    return isVirtual() ? QStringLiteral("virtual cube") : QStringLiteral("cube");
}

OlapObjectList<OlapStore> CubeNode::ChildStores() const
{
    // A virtual cube's child stores are its source cubes; any other cube's are its partitions.
    if (isVirtual())
        return doc_->list<OlapStore>(sourceCubes, QStringLiteral("the source cubes of the virtual cube '%1'").arg(name));
    return doc_->list<OlapStore>(partitions, QStringLiteral("the partitions of the cube '%1'").arg(name));
}

OlapObjectList<OlapDimension> CubeNode::Dimensions() const
{
    return doc_->list<OlapDimension>(dimensions, QStringLiteral("the dimensions of the %1 '%2'").arg(kindText(), name));
}

OlapObjectList<OlapMeasure> CubeNode::Measures() const
{
    return doc_->list<OlapMeasure>(measures, QStringLiteral("the measures of the %1 '%2'").arg(kindText(), name));
}

OlapObjectList<OlapCommand> CubeNode::Commands() const
{
    return doc_->list<OlapCommand>(commands, QStringLiteral("the commands of the %1 '%2'").arg(kindText(), name));
}

OlapObjectList<OlapRole> CubeNode::Roles() const
{
    return doc_->list<OlapRole>(roles, QStringLiteral("the roles of the %1 '%2'").arg(kindText(), name));
}

OlapObjectList<OlapDataSource> CubeNode::DataSources() const
{
    // A cube has at most one data source, so the list holds zero or one entry.
    std::vector<DataSourceNode*> sources;
    if (dataSource)
        sources.push_back(dataSource);
    return doc_->list<OlapDataSource>(sources, QStringLiteral("the data sources of the %1 '%2'").arg(kindText(), name));
}

int CubeNode::ProcessState() const
{
    // refreshStates is called with the member's name before the stored state is returned.
    doc_->refreshStates(QStringLiteral("OlapStore.ProcessState"));
    return process.state;
}

QDateTime CubeNode::LastProcessed() const
{
    doc_->refreshStates(QStringLiteral("OlapStore.LastProcessed"));
    // The stored time is converted to local time on each read.
    return process.lastProcessed.toLocalTime();
}

void CubeNode::Process(int processType)
{
    processCube(*doc_, *this, processType);
}

QString CubeNode::DataSourceName() const
{
    // No data source gives a null QString.
    return dataSource ? dataSource->name : QString();
}

OlapCustomProperties CubeNode::CustomProperties() const
{
    return customPropertiesOf(*doc_, customProperties, QStringLiteral("%1 '%2'").arg(kindText(), name));
}

// Partition and aggregation

std::shared_ptr<OlapStore> AggregationNode::Parent() const
{
    return doc_->share<OlapStore>(partition_);
}

OlapObjectList<OlapStore> PartitionNode::ChildStores() const
{
    return doc_->list<OlapStore>(aggregations, QStringLiteral("the aggregations of the partition '%1'").arg(name));
}

OlapObjectList<OlapDimension> PartitionNode::Dimensions() const
{
    return doc_->list<OlapDimension>(dimensions, QStringLiteral("the dimensions of the partition '%1'").arg(name));
}

OlapObjectList<OlapDataSource> PartitionNode::DataSources() const
{
    return doc_->list<OlapDataSource>(dataSources, QStringLiteral("the data sources of the partition '%1'").arg(name));
}

int PartitionNode::ProcessState() const
{
    doc_->refreshStates(QStringLiteral("OlapStore.ProcessState"));
    return process.state;
}

QDateTime PartitionNode::LastProcessed() const
{
    doc_->refreshStates(QStringLiteral("OlapStore.LastProcessed"));
    return process.lastProcessed.toLocalTime();
}

QString PartitionNode::DataSourceName() const
{
    // The first of the partition's data sources gives the name; none gives a null QString.
    return dataSources.empty() ? QString() : dataSources.front()->name;
}

} // namespace olap::detail
