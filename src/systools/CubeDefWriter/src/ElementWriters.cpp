// The element writers of the TQD document: one per element, each sending its progress line,
// writing its start line (or its one empty-element line), its children one level deeper, and its
// end line. The order of elements and attributes is the import program's format.
#include "cubedefwriter/EXPORT_DSO_DB_TO_TQD_DOC.h"

#include "cubedefwriter/NameMapping.h"
#include "cubedefwriter/ValueForms.h"

namespace tqd {

namespace {

// The text of one tag: its element name and its attributes, each value given in its final form.
class Tag {
public:
    explicit Tag(const char* element)
    {
        text_.reserve(256);
        text_ += u'<';
        text_ += QLatin1String(element);
    }

    Tag& attribute(const char* name, const QString& value)
    {
        text_ += u' ';
        text_ += QLatin1String(name);
        text_ += u"=\"";
        text_ += value;
        text_ += u'"';
        return *this;
    }
    // Escaped text, the form of most values.
    Tag& text(const char* name, const QString& value) { return attribute(name, EscapeAttribute(value)); }

    QString start() { return std::move(text_ += u'>'); }
    QString empty() { return std::move(text_ += u"/>"); }

private:
    QString text_;
};

QString endTag(const char* element)
{
    return QStringLiteral("</") + QLatin1String(element) + QLatin1Char('>');
}

QString quotedName(const char* what, const QString& name)
{
    return QLatin1String(what) + QStringLiteral(" '") + name + QLatin1Char('\'');
}

// The "SchemaLayout" custom property as text; empty when the object has none.
QString schemaLayout(const olap::OlapCustomProperties& properties)
{
    const auto property = properties.Item(QStringLiteral("SchemaLayout"));
    return property ? VariantText(property->Value()) : QString();
}

// The ten attributes of a level, shared by the levels of shared and private dimensions.
Tag& levelAttributes(Tag& tag, const olap::OlapLevel& level)
{
    return tag.text("name", level.Name())
        .text("description", level.Description())
        .attribute("column_size", NumberText(static_cast<std::int16_t>(level.ColumnSize())))
        .attribute("column_type", NumberText(static_cast<std::int16_t>(level.ColumnType())))
        .attribute("estimated_size", NumberText(static_cast<std::int32_t>(level.EstimatedSize())))
        .text("type", LevelTypeText(level.LevelType()))
        .text("member_key_column", level.MemberKeyColumn())
        .text("member_name_column", level.MemberNameColumn())
        .text("ordering", OrderingText(level.Ordering()))
        .text("unique_items", BooleanText(level.UniqueItems()));
}

} // namespace

void EXPORT_DSO_DB_TO_TQD_DOC::writeLibrary(const DimensionSelection& dimensions)
{
    WriteProgress(QStringLiteral("Exporting library"));
    writeLine(Tag("library").start());
    increaseDepth();
    writeDataSources();
    writeSharedDimensions(dimensions);
    writeVirtualDimensions();
    writeRoles();
    decreaseDepth();
    writeLine(endTag("library"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeDataSources()
{
    WriteProgress(QStringLiteral("Exporting data sources"));
    dataSourceList_ = database_->DataSources();
    writeLine(Tag("data_sources").start());
    increaseDepth();
    for (int i = 1; i <= dataSourceList_.Count(); ++i) {
        currentDataSource_ = dataSourceList_.Item(i);
        writeDataSource();
    }
    decreaseDepth();
    writeLine(endTag("data_sources"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeDataSource()
{
    const auto& source = *currentDataSource_;
    WriteProgress(QStringLiteral("Exporting ") + quotedName("data source", source.Name()));
    writeLine(Tag("data_source")
                  .text("name", source.Name())
                  .text("description", source.Description())
                  .text("connection_string", source.ConnectionString())
                  .empty());
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeSharedDimensions(const DimensionSelection& dimensions)
{
    WriteProgress(QStringLiteral("Exporting shared dimensions"));
    writeLine(Tag("shared_dimensions").start());
    increaseDepth();
    for (const auto& dimension : dimensions)
        if (BelongsToSharedDimensions(*dimension))
            writeSharedDimension(olap::as<olap::OlapDatabaseDimension>(dimension));
    decreaseDepth();
    writeLine(endTag("shared_dimensions"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeSharedDimension(const std::shared_ptr<olap::OlapDatabaseDimension>& dimension)
{
    WriteProgress(QStringLiteral("Exporting ") + quotedName("shared dimension", dimension->Name()));
    writeLine(Tag("shared_dimension")
                  .text("name", dimension->Name())
                  .text("description", dimension->Description())
                  .text("type", DimensionTypeText(dimension->DimensionType()))
                  .text("data_source", dimension->DataSource()->Name())
                  .text("from_clause", dimension->FromClause())
                  .text("join_clause", dimension->JoinClause())
                  .text("schema_layout", schemaLayout(dimension->CustomProperties()))
                  .start());
    increaseDepth();
    writeLevels(dimension->Levels());
    decreaseDepth();
    writeLine(endTag("shared_dimension"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeVirtualDimensions()
{
    WriteProgress(QStringLiteral("Exporting virtual dimensions"));
    dimensionList_ = database_->Dimensions();
    writeLine(Tag("virtual_dimensions").start());
    increaseDepth();
    for (int i = 1; i <= dimensionList_.Count(); ++i) {
        const auto dimension = olap::as<olap::OlapDatabaseDimension>(dimensionList_.Item(i));
        if (BelongsToVirtualDimensions(*dimension, *selectedDimensionNames_))
            writeVirtualDimension(*dimension);
    }
    decreaseDepth();
    writeLine(endTag("virtual_dimensions"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeVirtualDimension(const olap::OlapDatabaseDimension& dimension)
{
    WriteProgress(QStringLiteral("Exporting ") + quotedName("virtual dimension", dimension.Name()));
    writeLine(Tag("virtual_dimension")
                  .text("name", dimension.Name())
                  .text("description", dimension.Description())
                  .text("type", DimensionTypeText(dimension.DimensionType()))
                  .start());
    increaseDepth();
    writeLevels(dimension.Levels());
    decreaseDepth();
    writeLine(endTag("virtual_dimension"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeLevels(const olap::OlapObjectList<olap::OlapLevel>& levels)
{
    WriteProgress(QStringLiteral("Exporting shared dimension levels"));
    writeLine(Tag("levels").start());
    increaseDepth();
    for (int i = 1; i <= levels.Count(); ++i)
        writeLevel(*levels.Item(i));
    decreaseDepth();
    writeLine(endTag("levels"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeLevel(const olap::OlapLevel& level)
{
    WriteProgress(QStringLiteral("Exporting ") + quotedName("shared dimension level", level.Name()));
    Tag tag("level");
    writeLine(levelAttributes(tag, level).start());
    const auto properties = level.MemberProperties();
    if (properties.Count() >= 1) {
        increaseDepth();
        writeMemberProperties(properties);
        decreaseDepth();
    }
    writeLine(endTag("level"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeMemberProperties(const olap::OlapObjectList<olap::OlapMemberProperty>& properties)
{
    WriteProgress(QStringLiteral("Exporting Member properties"));
    writeLine(Tag("member_properties").start());
    increaseDepth();
    for (int i = 1; i <= properties.Count(); ++i) {
        const auto property = properties.Item(i);
        writeLine(Tag("member_property")
                      .text("caption", property->Caption())
                      .text("description", property->Description())
                      .text("name", property->Name())
                      .text("source_column", property->SourceColumn())
                      .empty());
    }
    decreaseDepth();
    writeLine(endTag("member_properties"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeRoles()
{
    WriteProgress(QStringLiteral("Exporting roles"));
    roleList_ = database_->Roles();
    writeLine(Tag("roles").start());
    increaseDepth();
    for (int i = 1; i <= roleList_.Count(); ++i) {
        currentRole_ = roleList_.Item(i);
        writeRole();
    }
    decreaseDepth();
    writeLine(endTag("roles"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeRole()
{
    const auto& role = *currentRole_;
    WriteProgress(QStringLiteral("Exporting ") + quotedName("role", role.Name()));
    writeLine(Tag("role")
                  .text("name", role.Name())
                  .text("description", role.Description())
                  .text("user_list", export_role_groups_and_users_ ? role.UserList() : QString())
                  .start());
    writeLine(endTag("role"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeCubes(const CubeSelection& cubes)
{
    WriteProgress(QStringLiteral("Exporting cubes"));
    writeLine(Tag("cubes").start());
    increaseDepth();
    for (const auto& cube : cubes) {
        if (!IsRegularCube(*cube))
            continue;
        currentCube_ = cube;
        writeCube();
    }
    decreaseDepth();
    writeLine(endTag("cubes"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeCube()
{
    const auto& cube = *currentCube_;
    const QString name = cube.Name();
    WriteProgress(QStringLiteral("Exporting ") + quotedName("cube", name));
    const ExportNames& names = exportNames();
    writeLine(Tag("cube")
                  .text("name", MapCubeName(name, names))
                  .text("description", cube.Description())
                  .text("data_source", cube.DataSourceName())
                  .text("fact_table", cube.FactTable())
                  .text("aggregation_prefix", MapCubeAggregationPrefix(cube.AggregationPrefix(), name, names))
                  .text("from_clause", cube.FromClause())
                  .text("join_clause", cube.JoinClause())
                  .text("olap_mode", OlapModeText(cube.OlapMode()))
                  .text("schema_layout", schemaLayout(cube.CustomProperties()))
                  .text("estimated_rows", GeneralNumberText(cube.EstimatedRows()))
                  .start());
    increaseDepth();
    writeCubeDimensions(cube.Dimensions());
    writeCubeMeasures(cube.Measures());
    writeCubeCalculatedMembers(cube.Commands());
    writeCubePartitions(cube.ChildStores());
    writeCubeRoles(cube.Roles());
    decreaseDepth();
    writeLine(endTag("cube"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeCubeDimensions(const olap::OlapObjectList<olap::OlapDimension>& dimensions)
{
    WriteProgress(QStringLiteral("Exporting cube dimensions"));
    writeLine(Tag("cube_dimensions").start());
    increaseDepth();
    for (int i = 1; i <= dimensions.Count(); ++i) {
        const auto dimension = dimensions.Item(i);
        if (DimensionIsShared(*dimension))
            writeCubeDimensionReference(*dimension);
        else
            writeCubeDimension(*dimension);
    }
    decreaseDepth();
    writeLine(endTag("cube_dimensions"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeCubeDimensionReference(const olap::OlapDimension& dimension)
{
    WriteProgress(QStringLiteral("Exporting ") + quotedName("cube dimension", dimension.Name()));
    writeLine(Tag("cube_dimension_reference").text("name", dimension.Name()).start());
    increaseDepth();
    WriteProgress(QStringLiteral("Exporting cube dimension levels"));
    writeLine(Tag("cube_levels_reference").start());
    increaseDepth();
    const auto levels = dimension.Levels();
    for (int i = 1; i <= levels.Count(); ++i) {
        const auto level = levels.Item(i);
        WriteProgress(QStringLiteral("Exporting ") + quotedName("cube dimension level", level->Name()));
        writeLine(Tag("cube_level_reference")
                      .text("name", level->Name())
                      .text("member_key_column", level->MemberKeyColumn())
                      .text("member_name_column", level->MemberNameColumn())
                      .text("disabled", BooleanText(level->IsDisabled()))
                      .empty());
    }
    decreaseDepth();
    writeLine(endTag("cube_levels_reference"));
    decreaseDepth();
    writeLine(endTag("cube_dimension_reference"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeCubeDimension(const olap::OlapDimension& dimension)
{
    WriteProgress(QStringLiteral("Exporting ") + quotedName("cube dimension", dimension.Name()));
    const QString cubeName = dimension.Parent()->Name();
    writeLine(Tag("cube_dimension")
                  .text("name", MapPrivateDimensionName(dimension.Name(), cubeName, exportNames()))
                  .text("description", dimension.Description())
                  .text("type", DimensionTypeText(dimension.DimensionType()))
                  .text("data_source", dimension.DataSource()->Name())
                  .text("from_clause", dimension.FromClause())
                  .text("join_clause", dimension.JoinClause())
                  .start());
    increaseDepth();
    WriteProgress(QStringLiteral("Exporting cube dimension levels"));
    writeLine(Tag("cube_levels").start());
    increaseDepth();
    const auto levels = dimension.Levels();
    for (int i = 1; i <= levels.Count(); ++i) {
        const auto level = levels.Item(i);
        WriteProgress(QStringLiteral("Exporting ") + quotedName("cube dimension level", level->Name()));
        Tag tag("cube_level");
        writeLine(levelAttributes(tag, *level).empty());
    }
    decreaseDepth();
    writeLine(endTag("cube_levels"));
    decreaseDepth();
    writeLine(endTag("cube_dimension"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeCubeMeasures(const olap::OlapObjectList<olap::OlapMeasure>& measures)
{
    WriteProgress(QStringLiteral("Exporting cube measures"));
    writeLine(Tag("cube_measures").start());
    increaseDepth();
    for (int i = 1; i <= measures.Count(); ++i) {
        const auto measure = measures.Item(i);
        WriteProgress(QStringLiteral("Exporting ") + quotedName("cube measure", measure->Name()));
        writeLine(Tag("cube_measure")
                      .text("name", measure->Name())
                      .text("description", measure->Description())
                      .text("aggregate_function", AggregateFunctionText(measure->AggregateFunction()))
                      .text("format", measure->DisplayFormat())
                      .text("source_column", measure->SourceColumn())
                      .text("internal", BooleanText(measure->IsInternal()))
                      .empty());
    }
    decreaseDepth();
    writeLine(endTag("cube_measures"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeCubeCalculatedMembers(const olap::OlapObjectList<olap::OlapCommand>& commands)
{
    WriteProgress(QStringLiteral("Exporting cube calculated members"));
    writeLine(Tag("cube_calculated_members").start());
    increaseDepth();
    for (int i = 1; i <= commands.Count(); ++i) {
        const auto command = commands.Item(i);
        if (command->CommandType() != 1)
            continue;
        WriteProgress(QStringLiteral("Exporting ") + quotedName("cube calculated member", command->Name()));
        const QString cubeName = command->Parent()->Name();
        writeLine(Tag("cube_calculated_member")
                      .text("name", command->Name())
                      .text("statement", MapCalculatedMemberStatement(command->Statement(), cubeName, exportNames()))
                      .empty());
    }
    decreaseDepth();
    writeLine(endTag("cube_calculated_members"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeCubePartitions(const olap::OlapObjectList<olap::OlapStore>& partitions)
{
    WriteProgress(QStringLiteral("Exporting cube partitions"));
    writeLine(Tag("cube_partitions").start());
    increaseDepth();
    if (export_partitions_) {
        for (int i = 1; i <= partitions.Count(); ++i) {
            const auto partition = olap::as<olap::OlapPartition>(partitions.Item(i));
            if (!partition->IsTemporary())
                writeCubePartition(*partition);
        }
    }
    decreaseDepth();
    writeLine(endTag("cube_partitions"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeCubePartition(const olap::OlapPartition& partition)
{
    const QString name = partition.Name();
    WriteProgress(QStringLiteral("Exporting ") + quotedName("cube partition", name));
    const QString cubeName = olap::as<olap::OlapCube>(partition.Parent())->Name();
    const ExportNames& names = exportNames();
    writeLine(Tag("cube_partition")
                  .text("name", MapPartitionName(name, cubeName, names))
                  .text("fact_table", partition.FactTable())
                  .text("aggregation_prefix",
                        MapPartitionAggregationPrefix(partition.AggregationPrefix(), name, cubeName, names))
                  .text("datasource", partition.DataSourceName())
                  .text("from_clause", partition.FromClause())
                  .text("join_clause", partition.JoinClause())
                  .text("olap_mode", OlapModeText(partition.OlapMode()))
                  .text("readwrite", BooleanText(partition.IsReadWrite()))
                  .start());
    increaseDepth();
    writePartitionDimensions(partition.Dimensions());
    decreaseDepth();
    writeLine(endTag("cube_partition"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writePartitionDimensions(const olap::OlapObjectList<olap::OlapDimension>& dimensions)
{
    WriteProgress(QStringLiteral("Exporting partition dimensions"));
    writeLine(Tag("partition_dimensions").start());
    increaseDepth();
    for (int i = 1; i <= dimensions.Count(); ++i) {
        const auto dimension = olap::as<olap::OlapPartitionDimension>(dimensions.Item(i));
        WriteProgress(QStringLiteral("Exporting ") + quotedName("partition dimension", dimension->Name()));
        writeLine(Tag("partition_dimension").text("name", RenameByCubePrefix(dimension->Name(), exportNames())).start());
        increaseDepth();
        WriteProgress(QStringLiteral("Exporting partition dimension levels"));
        writeLine(Tag("partition_levels").start());
        increaseDepth();
        const auto levels = dimension->Levels();
        for (int j = 1; j <= levels.Count(); ++j) {
            const auto level = olap::as<olap::OlapPartitionLevel>(levels.Item(j));
            WriteProgress(QStringLiteral("Exporting ") + quotedName("partition dimension level", level->Name()));
            writeLine(Tag("partition_level")
                          .text("name", level->Name())
                          .text("member_key_column", level->MemberKeyColumn())
                          .text("slice_value", level->SliceValue())
                          .empty());
        }
        decreaseDepth();
        writeLine(endTag("partition_levels"));
        decreaseDepth();
        writeLine(endTag("partition_dimension"));
    }
    decreaseDepth();
    writeLine(endTag("partition_dimensions"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeCubeRoles(const olap::OlapObjectList<olap::OlapRole>& roles)
{
    WriteProgress(QStringLiteral("Exporting cube roles"));
    writeLine(Tag("cube_roles").start());
    increaseDepth();
    for (int i = 1; i <= roles.Count(); ++i) {
        const auto role = roles.Item(i);
        WriteProgress(QStringLiteral("Exporting ") + quotedName("cube role", role->Name()));
        writeLine(Tag("cube_role")
                      .text("name", role->Name())
                      .text("permissions", role->Permissions(QStringLiteral("Access")))
                      .empty());
    }
    decreaseDepth();
    writeLine(endTag("cube_roles"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeVirtualCubes()
{
    WriteProgress(QStringLiteral("Exporting virtual cubes"));
    writeLine(Tag("virtual_cubes").start());
    increaseDepth();
    for (int i = 1; i <= cubeList_.Count(); ++i) {
        const auto cube = olap::as<olap::OlapCube>(cubeList_.Item(i));
        if (cube->SubType() == 1 && AllSourceCubesSelected(*cube, *selectedCubeNames_))
            writeVirtualCube(*cube);
    }
    decreaseDepth();
    writeLine(endTag("virtual_cubes"));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeVirtualCube(const olap::OlapStore& virtualCube)
{
    WriteProgress(QStringLiteral("Exporting ") + quotedName("virtual cube", virtualCube.Name()));
    writeLine(Tag("virtual_cube").text("name", virtualCube.Name()).start());
    increaseDepth();

    writeLine(Tag("dimension_references").start());
    increaseDepth();
    const auto dimensions = virtualCube.Dimensions();
    for (int i = 1; i <= dimensions.Count(); ++i)
        writeLine(Tag("dimension_reference")
                      .attribute("name", RenameByCubePrefix(dimensions.Item(i)->Name(), exportNames()))
                      .empty());
    decreaseDepth();
    writeLine(endTag("dimension_references"));

    writeLine(Tag("measure_references").start());
    increaseDepth();
    const auto measures = virtualCube.Measures();
    for (int i = 1; i <= measures.Count(); ++i) {
        const auto measure = measures.Item(i);
        writeLine(Tag("measure_reference")
                      .attribute("name", measure->Name())
                      .text("source_column", MapMeasureSourceColumn(measure->SourceColumn(), exportNames()))
                      .empty());
    }
    decreaseDepth();
    writeLine(endTag("measure_references"));

    writeCubeRoles(virtualCube.Roles());
    decreaseDepth();
    writeLine(endTag("virtual_cube"));
}

} // namespace tqd
