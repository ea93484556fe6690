// The cube report: its list of cubes, its section tree, and the reading of the checked cubes from
// the server into the cube structure model.
#include "cubereports/MetaSelCube.h"

#include "cubereports/Counters.h"
#include "cubereports/FuncModule.h"
#include "cubereports/RegionalText.h"
#include "cubemodel/CubeModel.h"
#include "host/Error.h"
#include "olap/Olap.h"

#include <cmath>
#include <exception>
#include <optional>

namespace cubereports {

namespace {

// The objects a Get member is given must be there; a missing one ends the member like any error.
template <class... Objects>
void requireObjects(const Objects&... objects)
{
    // A null object among the arguments throws host::Error 91 before anything is read.
    if ((!objects || ...))
        throw host::Error(91, QStringLiteral("The object to read from the OLAP server is missing."), QStringLiteral("CubeReports"));
}

} // namespace

MetaSelCube::MetaSelCube() = default;
MetaSelCube::~MetaSelCube() = default;

// Four list columns, given as their captions, their alignments and their widths, in that order.
ListColumns MetaSelCube::listColumns() const
{
    return {{QStringLiteral("Database"), QStringLiteral("Cube"), QStringLiteral("Size"), QStringLiteral("Status")},
            {AlignLeft, AlignLeft, AlignRight, AlignLeft},
            {1600, 3200, 800, 1600}};
}

TreeTable MetaSelCube::BuildInfoTree() const
{
    // A parent of 0 makes a top-level row with an empty parent key. Any other parent gives the key
    // of the row it sits under, so Data Sources hangs under Partitions and Level Name under
    // Dimension.
    auto row = [](int n, const QString& caption, int parent) {
        return TreeRow{treeKey(n), caption, parent ? treeKey(parent) : QString(), false};
    };
    return {row(cinCubeRoles, QStringLiteral("Connected Roles"), 0),
            row(cinpart, QStringLiteral("Partitions"), 0),
            row(cinDS, QStringLiteral("Data Sources"), cinpart),
            row(cinDim, QStringLiteral("Dimension"), 0),
            row(cinDimLevelName, QStringLiteral("Level Name"), cinDim),
            row(cinMsr, QStringLiteral("Measures"), 0),
            row(cinCalcMbr, QStringLiteral("Calculated Members"), 0)};
}

// Databases in the server's order and, within each, its cubes in the database's order. A failure
// ends the listing silently with the rows made so far; a list too long for the report's counters is
// refused with its own error instead of being cut short.
void MetaSelCube::LoadList()
{
    try {
        const auto databases = server().ChildStores();
        const int databaseCount = count16(databases.Count(), QStringLiteral("databases"));
        // The step is worked out only once a database is being visited, so an empty server never
        // divides by zero. With 7 databases, 90/7 = 12.86 rounds to 13, and the bar moves 91 in
        // all.
        std::optional<int> step;
        for (int i = 1; i <= databaseCount; ++i) {
            if (applicationMode()) {
                if (!step)
                    step = int(std::nearbyint(90.0 / databaseCount));
                addProgress(float(*step));
                letEventsRun();
            }
            // Items are numbered from 1.
            const auto database = databases.Item(i);
            if (applicationMode())
                showStatusNow(QStringLiteral("Opening database: ") + database->Name() +
                              QStringLiteral("\r\nThis may take a while"));
            const auto cubes = database->ChildStores();
            const int cubeCount = cubes.Count();
            for (int j = 1; j <= cubeCount; ++j) {
                const auto cube = cubes.Item(j);
                // Temporary cubes are left out before the row count is checked.
                if (!IsReported(*cube))
                    continue;
                // The count is checked before each row is added, including the rows already in
                // listTable_; a row that would take the count past MaxCount16 throws instead of
                // being added.
                count16(int(listTable_.size()) + 1, QStringLiteral("cubes"));
                listTable_.push_back({database->Name(), cube->Name(), SizeInMB(*cube) + QStringLiteral(" MB"),
                                      ProcessedText(cube->ProcessState()), false});
            }
        }
    } catch (const CounterOverflow&) {
        // Rethrown so that an overflow reaches the caller; the handler below ends the listing
        // silently with the rows made so far.
        throw;
    } catch (const std::exception&) {
    }
}

void MetaSelCube::RetrieveDetails()
{
    // A new model replaces the old one, and cubeLists_, from which GetCubeDetails takes each
    // database's cube list, is emptied before any row is read.
    cubes_ = cubemodel::Cubes::create();
    cubeLists_.clear();
    // The reader passes each row's database and object names to GetCubeDetails, which adds the
    // cube it reads to cubes_.
    retrieveCheckedRows(QStringLiteral("cubes"), QStringLiteral("Retrieving Cube information"),
                        [this](const ListRow& row) { GetCubeDetails(row.database, row.object); });
}

// A cube that cannot be read is left out of the page.
void MetaSelCube::GetCubeDetails(const QString& databaseName, const QString& cubeName)
{
    try {
        auto cube = cubemodel::clsCube::create();
        // The database is found by name among the server's child stores, and the cube by name in
        // the list that cubeLists_ gives for that database.
        const auto database = server().ChildStores().Item(databaseName);
        const auto store =
            cubeLists_.of(*database, [](const olap::OlapStore& db) { return db.ChildStores(); }).Item(cubeName);
        cube->setCubeDatabase(databaseName);
        // The name is set before the section readers run, because GetDimensionInfo builds the
        // prefix it strips from it.
        cube->setCubeName(store->Name());
        cube->setCubeSize(SizeInMB(*store));
        cube->setCubeDate(store->ProcessState() != 0 ? regionalDateTimeText(store->LastProcessed())
                                                     : QStringLiteral("Not processed"));
        cube->setCubeLastTime(QStringLiteral("N/A"));
        cube->setCubeResult(QStringLiteral("N/A"));
        // Each section reader catches its own errors, so a section that fails still leaves the
        // cube on the page with whatever was read of it.
        if (chosen(cinCubeRoles))
            GetCubeRoles(store, cube);
        if (chosen(cinpart))
            GetCubePartitions(store, cube);
        if (chosen(cinDim))
            GetCubeDimensions(store, cube);
        if (chosen(cinMsr))
            GetCubeMeasures(store, cube);
        if (chosen(cinCalcMbr))
            GetCubeCalcMbrs(store, cube);
        // This is reached only when nothing above threw; an error before it drops the whole cube.
        cubes_->Add(cube);
    } catch (const std::exception&) {
    }
}

void MetaSelCube::GetCubeRoles(const std::shared_ptr<olap::OlapStore>& obj,
                               const std::shared_ptr<cubemodel::clsCube>& tempCube)
{
    try {
        requireObjects(obj, tempCube);
        const auto roles = obj->Roles();
        // A failing role ends the loop; the roles added before it stay.
        for (int i = 1; i <= roles.Count(); ++i) {
            const auto role = olap::as<olap::OlapRole>(roles.Item(i));
            auto model = cubemodel::clsRole::create();
            model->setRoleName(role->Name());
            tempCube->Roles()->Add(model);
        }
    } catch (const std::exception&) {
    }
}

bool MetaSelCube::GetCubePartitions(const std::shared_ptr<olap::OlapStore>& obj,
                                    const std::shared_ptr<cubemodel::clsCube>& tempCube)
{
    try {
        requireObjects(obj, tempCube);
        // A virtual cube has no partitions: its child stores are its source cubes.
        if (obj->SubType() == 1)
            return true;
        const auto partitions = obj->ChildStores();
        for (int i = 1; i <= partitions.Count(); ++i) {
            const auto partition = partitions.Item(i);
            // Temporary partitions are skipped. A partition that fails to read does not stop the
            // others, since its result is not looked at.
            if (IsReported(*partition))
                GetPartitionInfo(partition, tempCube);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool MetaSelCube::GetPartitionInfo(const std::shared_ptr<olap::OlapStore>& obj,
                                   const std::shared_ptr<cubemodel::clsCube>& tempCube)
{
    try {
        requireObjects(obj, tempCube);
        auto partition = cubemodel::clsPartition::create();
        partition->setPartName(obj->Name());
        partition->setStoreType(StorageModeText(obj->OlapMode()));
        // The number of aggregations is the count of the partition's own child stores.
        partition->setAggrNr(QString::number(obj->ChildStores().Count()));
        // The partition is added even when its data source could not be read, because
        // GetCubeDataSources catches that error.
        if (chosen(cinDS))
            GetCubeDataSources(obj, partition);
        tempCube->Partitions()->Add(partition);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Only the partition's first data source is reported.
bool MetaSelCube::GetCubeDataSources(const std::shared_ptr<olap::OlapStore>& obj,
                                     const std::shared_ptr<cubemodel::clsPartition>& tempPart)
{
    try {
        requireObjects(obj, tempPart);
        // Item(1) is the first data source, since items are numbered from 1.
        return GetDataSourceInfo(obj->DataSources().Item(1), tempPart);
    } catch (const std::exception&) {
        return false;
    }
}

bool MetaSelCube::GetDataSourceInfo(const std::shared_ptr<olap::OlapDataSource>& obj,
                                    const std::shared_ptr<cubemodel::clsPartition>& tempPart)
{
    try {
        requireObjects(obj, tempPart);
        tempPart->setDataSName(obj->Name());
        const QString connection = obj->ConnectionString();
        // For "Provider=SQLOLEDB.1;Data Source=srv" the driver is "SQLOLEDB.1" and the source is
        // "srv"; a key that is not there gives an empty text.
        tempPart->setDataSDriver(ConnStringValue(connection, QStringLiteral("Provider"), QStringLiteral("="), QStringLiteral(";")));
        tempPart->setDataSSource(ConnStringValue(connection, QStringLiteral("Data Source"), QStringLiteral("="), QStringLiteral(";")));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool MetaSelCube::GetCubeDimensions(const std::shared_ptr<olap::OlapStore>& obj,
                                    const std::shared_ptr<cubemodel::clsCube>& tempCube)
{
    try {
        requireObjects(obj, tempCube);
        // Each dimension's result is ignored, so one dimension that fails leaves the others to be
        // read.
        for (const auto& dimension : obj->Dimensions())
            GetDimensionInfo(dimension, tempCube);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool MetaSelCube::GetDimensionInfo(const std::shared_ptr<olap::OlapDimension>& obj,
                                   const std::shared_ptr<cubemodel::clsCube>& tempCube)
{
    try {
        requireObjects(obj, tempCube);
        auto dimension = cubemodel::clsDimension::create();
        if (obj->IsShared()) {
            dimension->setDimName(obj->Name());
            dimension->setDimType(QStringLiteral("Shared"));
        } else {
            // A private dimension is named after its cube: the cube's name, "^" and its own name. A
            // virtual cube shows the private dimensions of its source cubes under their own cube's
            // name ("Sales^Pay" in the virtual cube "Sale"); those keep their whole name.
            const QString name = obj->Name();
            const QString ownPrefix = tempCube->CubeName() + QLatin1Char('^');
            // In the cube "Sales" the prefix is "Sales^", so "Sales^Pay" becomes "Pay"; the prefix
            // match is case-sensitive.
            dimension->setDimName(name.startsWith(ownPrefix) ? name.mid(ownPrefix.size()) : name);
            dimension->setDimType(QStringLiteral("Private"));
        }
        // The dimension is added even if its levels fail, since GetDimLevelInfo catches its own
        // errors.
        if (chosen(cinDimLevelName))
            GetDimLevelInfo(obj, dimension);
        tempCube->Dimensions()->Add(dimension);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void MetaSelCube::GetDimLevelInfo(const std::shared_ptr<olap::OlapDimension>& obj,
                                  const std::shared_ptr<cubemodel::clsDimension>& tempDimension)
{
    try {
        requireObjects(obj, tempDimension);
        // Each level's result is ignored, so a level that fails leaves out only itself.
        for (const auto& level : obj->Levels())
            GetLevelInfo(level, tempDimension);
    } catch (const std::exception&) {
    }
}

bool MetaSelCube::GetLevelInfo(const std::shared_ptr<olap::OlapLevel>& obj,
                               const std::shared_ptr<cubemodel::clsDimension>& tempDimension)
{
    try {
        requireObjects(obj, tempDimension);
        auto level = cubemodel::clsLevel::create();
        level->setLevelName(obj->Name());
        // Visible is the opposite of IsDisabled, while Available for Aggregation follows
        // IsAggregatable.
        level->setLevelVis(obj->IsDisabled() ? QStringLiteral("No") : QStringLiteral("Yes"));
        level->setLevelAggr(obj->IsAggregatable() ? QStringLiteral("Yes") : QStringLiteral("No"));
        tempDimension->Levels()->Add(level);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool MetaSelCube::GetCubeMeasures(const std::shared_ptr<olap::OlapStore>& obj,
                                  const std::shared_ptr<cubemodel::clsCube>& tempCube)
{
    try {
        requireObjects(obj, tempCube);
        for (const auto& measure : obj->Measures())
            GetMeasureInfo(measure, tempCube);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool MetaSelCube::GetMeasureInfo(const std::shared_ptr<olap::OlapMeasure>& obj,
                                 const std::shared_ptr<cubemodel::clsCube>& tempCube)
{
    try {
        requireObjects(obj, tempCube);
        auto measure = cubemodel::clsMeasure::create();
        measure->setMeasureName(obj->Name());
        measure->setInternal(obj->IsInternal() ? QStringLiteral("Yes") : QStringLiteral("No"));
        const QString format = obj->DisplayFormat();
        measure->setMeasureFormat(format.isEmpty() ? QStringLiteral("Not available") : format);
        measure->setDataLink(obj->SourceColumn());
        // Codes 0 to 3 give SUM, COUNT, MIN and MAX; any other code gives NONE.
        measure->setMeasureFunction(AggregateFunctionText(obj->AggregateFunction()));
        tempCube->Measures()->Add(measure);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Every command of the cube is reported as a calculated member.
bool MetaSelCube::GetCubeCalcMbrs(const std::shared_ptr<olap::OlapStore>& obj,
                                  const std::shared_ptr<cubemodel::clsCube>& tempCube)
{
    try {
        requireObjects(obj, tempCube);
        // Failing commands are skipped one at a time, as in the other section readers.
        for (const auto& command : obj->Commands())
            GetCalcMbrInfo(command, tempCube);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool MetaSelCube::GetCalcMbrInfo(const std::shared_ptr<olap::OlapCommand>& obj,
                                 const std::shared_ptr<cubemodel::clsCube>& tempCube)
{
    try {
        requireObjects(obj, tempCube);
        auto member = cubemodel::clsCalcMember::create();
        member->setCalcMemName(obj->Name());
        // Only the part of the statement before the formula is kept; see cutStatement.
        member->setMDX(cutStatement(obj->Statement()));
        member->setSolveOrd(QString::number(obj->SolveOrder()));
        tempCube->CalcMembers()->Add(member);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString MetaSelCube::cutStatement(const QString& statement)
{
    QString cut = statement;
    // Removing 14 characters takes "CREATE MEMBER" and the character after it. "CREATE MEMBER
    // [Measures].[Margin] AS '[Sales]-[Cost]'" loses its first 14 characters and is cut before "AS
    // '", giving "[Measures].[Margin] " with its trailing blank.
    if (cut.startsWith(QLatin1String("CREATE MEMBER")))
        cut.remove(0, 14);
    // Both matches are case-sensitive; a statement without "AS '" keeps all of its remaining text.
    const qsizetype formula = cut.indexOf(QLatin1String("AS '"));
    if (formula >= 0)
        cut.truncate(formula);
    return cut;
}

} // namespace cubereports
