// The demo repository, walked through every collection as the reports, the export and the
// processing program will walk it.
#include "TestRepository.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>

#include <set>

using namespace olap;
using olap::test::TestRepository;

namespace {

// Tallies of each kind of object the walk reaches. EveryCollectionCanBeWalked checks the store and
// data source tallies exactly against the demo. For the rest it checks only that each is above
// zero, or that there are more levels than dimensions.
struct Counts {
    int databases = 0, cubes = 0, partitions = 0, aggregations = 0;
    int dimensions = 0, levels = 0, memberProperties = 0, customProperties = 0;
    int measures = 0, commands = 0, roles = 0, dataSources = 0;
};

// Calls every getter of a level and discards the results, so a getter that raises fails the test.
// Adds the level and each of its member properties to the tallies.
void walkLevel(const std::shared_ptr<OlapLevel>& level, Counts& counts)
{
    ++counts.levels;
    level->Description();
    level->ColumnSize();
    level->ColumnType();
    level->EstimatedSize();
    level->LevelType();
    level->MemberKeyColumn();
    level->MemberNameColumn();
    level->Ordering();
    level->UniqueItems();
    level->IsDisabled();
    level->IsAggregatable();
    level->SubType();
    // dynamic_pointer_cast gives null for a level that is not a partition level, so database and
    // cube levels pass through quietly. as<> would raise WrongKind on them, as ListsAndViewsTest
    // shows.
    if (auto partitionLevel = std::dynamic_pointer_cast<OlapPartitionLevel>(level))
        partitionLevel->SliceValue();
    for (const auto& property : level->MemberProperties()) {
        ++counts.memberProperties;
        property->Name();
        property->Caption();
        property->Description();
        property->SourceColumn();
    }
}

// Reads every member of a dimension, counts it and its custom properties, and then walks its
// levels. It also checks the rules any dimension must keep: a non-virtual one names a data source,
// the parent has a name, a processed one has a valid time, and the by-name IsShared agrees with
// the getter.
void walkDimension(const std::shared_ptr<OlapDimension>& dimension, Counts& counts)
{
    ++counts.dimensions;
    dimension->Description();
    dimension->DimensionType();
    dimension->IsTemporary();
    if (dimension->SubType() != 1) { // a virtual dimension reads no data source of its own
        EXPECT_FALSE(dimension->DataSource()->Name().isEmpty()) << qPrintable(dimension->Name());
    }
    dimension->FromClause();
    dimension->JoinClause();
    EXPECT_FALSE(dimension->Parent()->Name().isEmpty());
    for (const auto& property : dimension->CustomProperties()) {
        ++counts.customProperties;
        property->Value();
    }
    // A ProcessState of 0 goes with no processing time, as the Sales cube in DatabasesAndCubes
    // shows. So only a non-zero state is held to a valid LastProcessed.
    if (dimension->ProcessState() != 0) {
        EXPECT_TRUE(dimension->LastProcessed().isValid()) << qPrintable(dimension->Name());
    }
    // valueByName reaches the same member through a name lookup, which
    // DimensionMembersCanBeReadByName shows ignores case. Comparing it with IsShared ties the two
    // ways of reading together.
    EXPECT_EQ(dimension->valueByName(QStringLiteral("IsShared")).toBool(), dimension->IsShared());
    for (const auto& level : dimension->Levels())
        walkLevel(level, counts);
}

// Shared by the database and cube cases. It counts each role and reads its description, user list
// and "Access" permission.
void walkRoles(const OlapObjectList<OlapRole>& roles, Counts& counts)
{
    for (const auto& role : roles) {
        ++counts.roles;
        role->Description();
        role->UserList();
        role->Permissions(QStringLiteral("Access"));
    }
}

// Walks the store tree by ClassType. A database leads to its data sources, database dimensions,
// roles and cubes. A cube leads to its dimensions, measures, commands, roles and, if regular, its
// partitions. A partition leads to its dimensions, data sources and aggregations. Each case
// returns, so none falls into default.
void walkStore(const std::shared_ptr<OlapStore>& store, Counts& counts)
{
    switch (store->ClassType()) {
    case ClassTypeDatabase:
        ++counts.databases;
        as<OlapDatabase>(store)->Description();
        for (const auto& source : store->DataSources()) {
            ++counts.dataSources;
            source->Description();
            source->ConnectionString();
        }
        for (const auto& dimension : store->Dimensions())
            walkDimension(as<OlapDatabaseDimension>(dimension), counts);
        walkRoles(store->Roles(), counts);
        // A database's ChildStores are its cubes, so each one comes back through the cube case.
        for (const auto& cube : store->ChildStores())
            walkStore(cube, counts);
        return;
    case ClassTypeCube: {
        ++counts.cubes;
        const auto cube = as<OlapCube>(store);
        cube->Description();
        cube->DataSourceName();
        cube->FactTable();
        cube->AggregationPrefix();
        cube->FromClause();
        cube->JoinClause();
        cube->OlapMode();
        cube->EstimatedRows();
        cube->EstimatedSize();
        cube->ProcessState();
        cube->LastProcessed();
        cube->IsTemporary();
        // A cube reached this way must hang directly under a database.
        EXPECT_EQ(cube->Parent()->ClassType(), ClassTypeDatabase);
        for (const auto& property : cube->CustomProperties()) {
            ++counts.customProperties;
            property->Value();
        }
        for (const auto& dimension : cube->Dimensions())
            walkDimension(as<OlapCubeDimension>(dimension), counts);
        for (const auto& measure : cube->Measures()) {
            ++counts.measures;
            as<OlapCubeMeasure>(measure)->Description();
            measure->AggregateFunction();
            measure->DisplayFormat();
            measure->SourceColumn();
            measure->IsInternal();
        }
        for (const auto& command : cube->Commands()) {
            ++counts.commands;
            command->CommandType();
            command->Statement();
            command->SolveOrder();
            // Compares raw pointers, so the command's parent must be the very object the walk came
            // from, not an equal copy.
            EXPECT_EQ(command->Parent().get(), store.get());
        }
        walkRoles(cube->Roles(), counts);
        // A virtual cube (SubType 1) lists its source cubes as ChildStores, as
        // AVirtualCubeShowsItsSourceCubesThemselves shows. Walking them here would count Sales and
        // Warehouse a second time, giving 7 cubes instead of 5, and would count their partitions
        // and aggregations twice too.
        if (cube->SubType() == 0)
            for (const auto& partition : cube->ChildStores())
                walkStore(partition, counts);
        return;
    }
    case ClassTypePartition: {
        ++counts.partitions;
        const auto partition = as<OlapPartition>(store);
        partition->IsTemporary();
        partition->FactTable();
        partition->AggregationPrefix();
        partition->DataSourceName();
        partition->FromClause();
        partition->JoinClause();
        partition->OlapMode();
        partition->IsReadWrite();
        for (const auto& dimension : partition->Dimensions())
            walkDimension(as<OlapPartitionDimension>(dimension), counts);
        for (const auto& source : partition->DataSources())
            source->ConnectionString();
        // Aggregations are counted and checked in place rather than walked. walkStore has no
        // aggregation case, so passing one in would end in default and fail.
        for (const auto& aggregation : partition->ChildStores()) {
            ++counts.aggregations;
            EXPECT_EQ(aggregation->ClassType(), ClassTypeAggregation);
            EXPECT_EQ(aggregation->Parent().get(), store.get());
        }
        return;
    }
    // ADD_FAILURE records the failure without leaving the test, so the rest of the tree is still
    // walked and counted.
    default:
        ADD_FAILURE() << "unexpected class type " << store->ClassType();
    }
}

// Collects each item's Name in enumeration order. Whole lists, order included, can then be
// compared in one EXPECT_EQ. The auto parameter makes this a template for any list whose items
// have Name().
QStringList namesOf(const auto& list)
{
    QStringList names;
    for (const auto& item : list)
        names.append(item->Name());
    return names;
}

// Each test gets a freshly installed demo under the server name "demo". It connects to it and
// finds the "Retail & Trade" database and its "Sales" cube by name. If either is absent or of
// another kind, Item or as<> raises and SetUp fails before the test body runs.
class DemoRepository : public ::testing::Test {
protected:
    void SetUp() override
    {
        repository.installDemo(QStringLiteral("demo"));
        server = test::connectTo(QStringLiteral("demo"));
        retail = as<OlapDatabase>(server->ChildStores().Item(QStringLiteral("Retail & Trade")));
        sales = as<OlapCube>(retail->ChildStores().Item(QStringLiteral("Sales")));
    }

    // Members are destroyed in reverse order, so the store pointers and the server are released
    // before the repository itself.
    TestRepository repository;
    std::shared_ptr<OlapServer> server;
    std::shared_ptr<OlapDatabase> retail;
    std::shared_ptr<OlapCube> sales;
};

// Starts from the server's databases and walks everything below them. The cube total is 5: four in
// Retail & Trade, counting the virtual and temporary ones, plus one in Café Budget. Of the 8
// aggregations, PartitionsAggregationsAndSlices finds 5 in the first Sales partition.
TEST_F(DemoRepository, EveryCollectionCanBeWalked)
{
    Counts counts;
    for (const auto& database : server->ChildStores())
        walkStore(database, counts);
    EXPECT_EQ(counts.databases, 2);
    EXPECT_EQ(counts.cubes, 5);
    EXPECT_EQ(counts.partitions, 7);
    EXPECT_EQ(counts.aggregations, 8);
    EXPECT_EQ(counts.dataSources, 3);
    // This is a total, not a per-dimension rule: one dimension with several levels can make up for
    // others with one.
    EXPECT_GT(counts.levels, counts.dimensions);
    EXPECT_GT(counts.memberProperties, 0);
    EXPECT_GT(counts.customProperties, 0);
    EXPECT_GT(counts.commands, 0);
    EXPECT_GT(counts.roles, 0);
}

TEST_F(DemoRepository, DatabasesAndCubes)
{
    // Positions are 1-based and follow the order asserted here. So cubes.Item(3) below is "Sales &
    // Warehouse", whose SubType 1 marks it virtual.
    EXPECT_EQ(namesOf(server->ChildStores()), (QStringList{"Retail & Trade", "Café Budget"}));
    EXPECT_EQ(namesOf(retail->ChildStores()),
              (QStringList{"Sales", "Warehouse", "Sales & Warehouse", "Budget Draft"}));
    const auto cubes = retail->ChildStores();
    EXPECT_EQ(cubes.Item(3)->SubType(), 1);
    EXPECT_TRUE(cubes.Item(QStringLiteral("Budget Draft"))->IsTemporary());
    EXPECT_EQ(sales->DataSourceName(), QStringLiteral("Retail DW"));
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the estimated size must come
    // through as this exact double.
    EXPECT_DOUBLE_EQ(sales->EstimatedSize(), 5347737.6);
    EXPECT_EQ(sales->ProcessState(), 0);
    EXPECT_FALSE(sales->LastProcessed().isValid());
    const auto warehouse = cubes.Item(QStringLiteral("Warehouse"));
    // Warehouse is the processed counterpart of Sales: state 1 with a valid UTC time.
    EXPECT_EQ(warehouse->ProcessState(), 1);
    EXPECT_EQ(warehouse->LastProcessed(), QDateTime(QDate(2024, 4, 2), QTime(6, 10), Qt::UTC));
}

// The database lists its six shared dimensions first, then the private ones as "<cube>^<name>".
// With 1-based positions that puts 1–6 as shared and 7–9 as private, which the two loops check.
TEST_F(DemoRepository, DatabaseDimensionsAreTheSharedOnesThenThePrivateOnes)
{
    const auto dimensions = retail->Dimensions();
    EXPECT_EQ(namesOf(dimensions),
              (QStringList{"Time", "Store", "Product", "Customer's Region", "Store Type", "Promotions (draft)",
                           "Sales^Währung", "Sales^Promotion Media", "Warehouse^Warehouse"}));
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(dimensions.Item(i)->IsShared()) << i;
    for (int i = 7; i <= 9; ++i)
        EXPECT_FALSE(dimensions.Item(i)->IsShared()) << i;
    const auto storeType = dimensions.Item(QStringLiteral("Store Type"));
    // Store Type is the SubType 1 dimension that walkDimension excuses from needing a data source
    // of its own. Its second level carries SubType 1 as well.
    EXPECT_EQ(storeType->SubType(), 1);
    EXPECT_EQ(storeType->Levels().Item(2)->SubType(), 1);
    EXPECT_TRUE(dimensions.Item(QStringLiteral("Promotions (draft)"))->IsTemporary());
    EXPECT_EQ(dimensions.Item(QStringLiteral("Time"))->DimensionType(), 1);
    EXPECT_EQ(dimensions.Item(QStringLiteral("Time"))->LastProcessed(),
              QDateTime(QDate(2024, 3, 31), QTime(18, 45), Qt::UTC));
    EXPECT_EQ(dimensions.Item(QStringLiteral("Product"))->ProcessState(), 0);
    // A private dimension without a data source of its own reads its cube's.
    EXPECT_EQ(dimensions.Item(QStringLiteral("Sales^Promotion Media"))->DataSource()->Name(), QStringLiteral("Retail DW"));
}

TEST_F(DemoRepository, CubeDimensionsMeasuresCommandsAndRoles)
{
    // The cube shows the four shared dimensions it uses, then its two private ones. The private
    // ones keep the "Sales^" prefix, and their parent is the cube, not the database.
    const auto dimensions = sales->Dimensions();
    EXPECT_EQ(namesOf(dimensions), (QStringList{"Time", "Store", "Product", "Customer's Region", "Sales^Währung",
                                                "Sales^Promotion Media"}));
    EXPECT_EQ(dimensions.Item(QStringLiteral("Sales^Währung"))->Parent().get(), sales.get());

    // A set drops duplicates, so the check needs each of the functions 0–4 at least once, whatever
    // number of measures repeat them.
    std::set<int> functions;
    for (const auto& measure : sales->Measures())
        functions.insert(measure->AggregateFunction());
    EXPECT_EQ(functions, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(sales->Measures().Item(QStringLiteral("Distinct Customers"))->DisplayFormat().isEmpty());
    EXPECT_TRUE(sales->Measures().Item(QStringLiteral("Store Cost"))->IsInternal());

    const auto commands = sales->Commands();
    // ASSERT stops the test here, so Item(4) below is never reached on a shorter list.
    ASSERT_EQ(commands.Count(), 4);
    EXPECT_EQ(commands.Item(1)->CommandType(), 1);
    EXPECT_EQ(commands.Item(4)->CommandType(), 2);
    EXPECT_EQ(commands.Item(3)->SolveOrder(), 2);
    EXPECT_TRUE(commands.Item(1)->Statement().startsWith(QStringLiteral("CREATE MEMBER Sales.")));

    EXPECT_EQ(namesOf(sales->Roles()), (QStringList{"All Users", "Managers", "O'Brien's Team"}));
    // Both the role name and the permission key are matched without regard to case. The user list
    // comes back exactly as stored, empty entries between semicolons included.
    const auto role = retail->Roles().Item(QStringLiteral("o'brien's team"));
    EXPECT_EQ(role->UserList(), QStringLiteral("RETAIL\\sean.obrien;;RETAIL\\Pricing Analysts;"));
    EXPECT_EQ(role->Permissions(QStringLiteral("ACCESS")), QStringLiteral("R"));
    EXPECT_TRUE(retail->Roles().Item(QStringLiteral("Auditors"))->UserList().isEmpty());
}

// The same level of the shared Store dimension is a separate object in each view. The flag set in
// the database (true) is overridden in the Sales cube (false), and its first partition's view
// agrees with the cube, not the database.
TEST_F(DemoRepository, ACubeSetsItsOwnLevelFlagsOfASharedDimension)
{
    const auto databaseLevel = retail->Dimensions().Item(QStringLiteral("Store"))->Levels().Item(QStringLiteral("Store City"));
    const auto cubeLevel = sales->Dimensions().Item(QStringLiteral("Store"))->Levels().Item(QStringLiteral("Store City"));
    const auto partitionLevel = sales->ChildStores().Item(1)->Dimensions().Item(QStringLiteral("Store"))->Levels().Item(
        QStringLiteral("Store City"));
    EXPECT_TRUE(databaseLevel->IsAggregatable());
    EXPECT_FALSE(cubeLevel->IsAggregatable());
    EXPECT_FALSE(partitionLevel->IsAggregatable());
    EXPECT_TRUE(sales->Dimensions().Item(QStringLiteral("Customer's Region"))->Levels().Item(3)->IsDisabled());

    // Level 5 of Store carries three member properties in a fixed order. Position 2 is "Store
    // Sqft", whose caption differs from its name.
    const auto storeName = retail->Dimensions().Item(QStringLiteral("Store"))->Levels().Item(5);
    EXPECT_EQ(namesOf(storeName->MemberProperties()), (QStringList{"Store Type", "Store Sqft", "Manager"}));
    EXPECT_EQ(storeName->MemberProperties().Item(2)->Caption(), QStringLiteral("Square feet"));
}

TEST_F(DemoRepository, PartitionsAggregationsAndSlices)
{
    // The first partition takes the cube's name. The one starting with "~" is the temporary one
    // checked at position 4.
    const auto partitions = sales->ChildStores();
    EXPECT_EQ(namesOf(partitions), (QStringList{"Sales", "Sales 1998", "Sales Budget", "~Sales rebuild"}));
    const auto first = as<OlapPartition>(partitions.Item(1));
    EXPECT_EQ(first->Parent().get(), sales.get());
    EXPECT_EQ(first->ChildStores().Count(), 5);
    EXPECT_EQ(first->AggregationPrefix(), QStringLiteral("Sales_P1"));
    EXPECT_EQ(first->DataSources().Item(1)->ConnectionString(),
              QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Data Source=RetailDW"));
    EXPECT_EQ(namesOf(first->Dimensions()), namesOf(sales->Dimensions()));

    // The budget partition is writable, reads its own data source and has no aggregations.
    const auto budget = as<OlapPartition>(partitions.Item(3));
    EXPECT_EQ(budget->OlapMode(), 15);
    EXPECT_TRUE(budget->IsReadWrite());
    EXPECT_EQ(budget->DataSourceName(), QStringLiteral("Budget Sheets"));
    EXPECT_EQ(budget->ChildStores().Count(), 0);
    EXPECT_TRUE(as<OlapPartition>(partitions.Item(4))->IsTemporary());

    // Partition 2 slices Time's Year to "1998" and the private currency dimension's second level
    // to "EUR". A level with no slice, like Time's third, gives empty text rather than an error.
    const auto year1998 = partitions.Item(2)->Dimensions();
    EXPECT_EQ(as<OlapPartitionLevel>(year1998.Item(QStringLiteral("Time"))->Levels().Item(QStringLiteral("Year")))->SliceValue(),
              QStringLiteral("1998"));
    EXPECT_EQ(as<OlapPartitionLevel>(year1998.Item(QStringLiteral("Sales^Währung"))->Levels().Item(2))->SliceValue(),
              QStringLiteral("EUR"));
    EXPECT_TRUE(as<OlapPartitionLevel>(year1998.Item(QStringLiteral("Time"))->Levels().Item(3))->SliceValue().isEmpty());
}

// The virtual cube's ChildStores are the very source cube objects, compared by pointer, not
// copies. Its private dimension belongs to the virtual cube itself, and its measures name their
// source as "[cube].[measure]".
TEST_F(DemoRepository, AVirtualCubeShowsItsSourceCubesThemselves)
{
    const auto cubes = retail->ChildStores();
    const auto virtualCube = cubes.Item(QStringLiteral("Sales & Warehouse"));
    const auto sources = virtualCube->ChildStores();
    ASSERT_EQ(sources.Count(), 2);
    EXPECT_EQ(sources.Item(1).get(), cubes.Item(QStringLiteral("Sales")).get());
    EXPECT_EQ(sources.Item(2).get(), cubes.Item(QStringLiteral("Warehouse")).get());
    const auto currency = virtualCube->Dimensions().Item(QStringLiteral("Sales^Währung"));
    EXPECT_FALSE(currency->IsShared());
    EXPECT_EQ(currency->Parent().get(), virtualCube.get());
    EXPECT_EQ(virtualCube->Measures().Item(2)->SourceColumn(), QStringLiteral("[Warehouse].[Units Shipped]"));
}

// Name lookups ignore case for accented letters too (É/é, Ä/ä), while "&", "'" and "^" must match
// as written. Item returns the stored spelling.
TEST_F(DemoRepository, NamesWithAmpersandApostropheAndAccentsAreFoundWithoutRegardToCase)
{
    const auto databases = server->ChildStores();
    EXPECT_EQ(databases.Item(QStringLiteral("CAFÉ BUDGET"))->Name(), QStringLiteral("Café Budget"));
    EXPECT_EQ(retail->Dimensions().Item(QStringLiteral("sales^WÄHRUNG"))->Name(), QStringLiteral("Sales^Währung"));
    EXPECT_EQ(retail->Dimensions().Item(QStringLiteral("customer's region"))->Levels().Item(QStringLiteral("RÉGION"))->Name(),
              QStringLiteral("Région"));
    // Café Budget is the second database, so Item(2) reaches it. Its first cube's second dimension
    // is private and carries the "Costs^" prefix.
    const auto cafe = databases.Item(2);
    EXPECT_EQ(cafe->ChildStores().Item(1)->Dimensions().Item(2)->Name(), QStringLiteral("Costs^Café"));
}

// Runs the install script twice through bash, with the test repository root as its argument. The
// first run must print the machine's host name as the server name and install both databases. The
// second run comes after the Café Budget document has been replaced by one with only a name. That
// database still having 0 cubes shows a rerun keeps the file already installed.
TEST(DemoInstall, InstallsForThisComputerAndKeepsWhatIsInstalled)
{
    TestRepository repository;
    const QString script = QStringLiteral(QVYX_OLAP_DEMO_DIR "/install-demo.sh");
    // Waits up to 60 seconds and prints standard error on a non-zero exit. The checks are EXPECTs,
    // so a failed run still lets the test go on. Returns the trimmed standard output.
    const auto install = [&] {
        QProcess process;
        process.start(QStringLiteral("bash"), {script, repository.root()});
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    };
    const QString host = QSysInfo::machineHostName();
    EXPECT_EQ(install(), host);
    EXPECT_EQ(test::connectTo(host)->ChildStores().Count(), 2);

    // Writes under the same server folder and file name the installer used for Café Budget, so
    // this document takes its place.
    repository.write(host, QStringLiteral("02-cafe-budget.json"), R"({ "name": "Café Budget" })");
    install();
    EXPECT_EQ(test::connectTo(host)->ChildStores().Item(2)->ChildStores().Count(), 0);
}

} // namespace
