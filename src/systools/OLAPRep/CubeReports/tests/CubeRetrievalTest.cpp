/*
 * Tests MetaSelCube's Get members one at a time, without showing the report's dialog. Each test
 * hands a cube store from the fixture's OLAP server and an empty cube model to one Get member,
 * then reads back what the member wrote into the model's collections. The section tree set through
 * choose decides which optional parts a member fills in, such as data sources or dimension levels,
 * so a test that narrows it must call choose before the member. VirtualCubes writes its own
 * database into the fixture's repository, to cover virtual cubes and temporary partitions.
 */
#include "ReportFixture.h"

#include "cubereports/MetaSelCube.h"
#include "cubemodel/CubeModel.h"
#include "olap/Olap.h"

using namespace cubereports;

namespace {

// The cube report's Get members, run directly on the fixture's cube "Sales <EU>".
class CubeRetrieval : public reportstest::ReportTest {
protected:
    // The server is connected before the stores are looked up by name. The model then gets the
    // store's name, and all seven section rows are chosen, so every test starts with every
    // optional part filled in.
    CubeRetrieval()
    {
        server = std::make_shared<olap::OlapServer>();
        server->Connect(QStringLiteral("olapsrv"));
        sales = server->ChildStores().Item(QStringLiteral("Retail & Co"))->ChildStores().Item(QStringLiteral("Sales <EU>"));
        cube->setCubeName(sales->Name());
        // All rows chosen is the default. Tests that need fewer call choose again before the
        // member under test.
        choose({1, 2, 3, 4, 5, 6, 7});
    }

    // Chooses the given rows of the cube report's section tree, and no others.
    void choose(std::initializer_list<int> rows)
    {
        // All seven rows are built on every call, with only the listed ones marked as chosen, so a
        // row left out is unchosen rather than kept from an earlier call. For example, choose({2})
        // sends rows 1 to 7 with only row 2 chosen.
        TreeTable tree;
        for (int n = 1; n <= 7; ++n)
            tree.push_back({treeKey(n), QString(), QString(), std::find(rows.begin(), rows.end(), n) != rows.end()});
        report.setTreeTable(tree);
    }

    std::shared_ptr<olap::OlapServer> server;
    std::shared_ptr<olap::OlapStore> sales;
    // Created empty before the constructor body runs. The Get members append to its collections.
    std::shared_ptr<cubemodel::clsCube> cube = cubemodel::clsCube::create();
    MetaSelCube report;
};

// Keeps the collection's order, so the tests compare whole ordered lists. The collection is
// reached through a pointer, and so is each item.
template <class Collection, class Get>
QStringList texts(const Collection& collection, Get get)
{
    QStringList result;
    for (const auto& item : *collection)
        result << get(*item);
    return result;
}

} // namespace

TEST_F(CubeRetrieval, RolesByName)
{
    report.GetCubeRoles(sales, cube);
    EXPECT_EQ(texts(cube->Roles(), [](const cubemodel::clsRole& r) { return r.RoleName(); }),
              (QStringList{QStringLiteral("Readers"), QStringLiteral("Managers")}));
}

TEST_F(CubeRetrieval, PartitionsWithTheirFirstDataSource)
{
    EXPECT_TRUE(report.GetCubePartitions(sales, cube));
    // ASSERT stops the test on a wrong count, so the Item(2) lookups below never go past the
    // collection.
    ASSERT_EQ(cube->Partitions()->Count(), 2);
    const auto first = cube->Partitions()->Item(1);
    EXPECT_EQ(first->PartName(), QStringLiteral("Sales <EU>"));
    EXPECT_EQ(first->StoreType(), QStringLiteral("MOLAP"));
    EXPECT_EQ(first->AggrNr(), QStringLiteral("2"));
    EXPECT_EQ(first->DataSName(), QStringLiteral("DW"));
    EXPECT_EQ(first->DataSDriver(), QStringLiteral("MSDASQL.1"));
    EXPECT_EQ(first->DataSSource(), QStringLiteral("RetailDW"));
    // A partition without a data source is still reported, without one.
    const auto second = cube->Partitions()->Item(2);
    EXPECT_EQ(second->PartName(), QStringLiteral("Old & Archived"));
    EXPECT_EQ(second->StoreType(), QStringLiteral("ROLAP"));
    EXPECT_EQ(second->AggrNr(), QStringLiteral("0"));
    EXPECT_EQ(second->DataSName(), QString());
    // The cube's second child store gives no data source, which matches the empty DataSName above.
    EXPECT_FALSE(report.GetCubeDataSources(sales->ChildStores().Item(2), second));
}

TEST_F(CubeRetrieval, DataSourcesOnlyWhenChosen)
{
    // With only row 2 chosen, the partitions are still read, but the first one's data-source name
    // stays empty, unlike when every row is chosen.
    choose({2});
    report.GetCubePartitions(sales, cube);
    EXPECT_EQ(cube->Partitions()->Item(1)->DataSName(), QString());
}

TEST_F(CubeRetrieval, DimensionsSharedAndPrivateWithTheCubesLevelSettings)
{
    // Dimensions come back shared ones first, then the private one. The private one is shown
    // without its cube-name prefix, and level visibility and aggregation come back as Yes/No
    // texts.
    EXPECT_TRUE(report.GetCubeDimensions(sales, cube));
    EXPECT_EQ(texts(cube->Dimensions(), [](const cubemodel::clsDimension& d) { return d.DimName() + u'/' + d.DimType(); }),
              (QStringList{QStringLiteral("Time/Shared"), QStringLiteral("Store/Shared"), QStringLiteral("Pay/Private")}));
    const auto store = cube->Dimensions()->Item(2);
    EXPECT_EQ(texts(store->Levels(), [](const cubemodel::clsLevel& l) { return l.LevelName() + u'/' + l.LevelVis() + u'/' + l.LevelAggr(); }),
              (QStringList{QStringLiteral("Store City/No/No"), QStringLiteral("Store Name/Yes/Yes")}));

    // With only row 4 chosen, all three dimensions are still listed but no levels are read. A
    // fresh model keeps this count apart from the first call's results.
    choose({4});
    auto withoutLevels = cubemodel::clsCube::create();
    withoutLevels->setCubeName(sales->Name());
    report.GetCubeDimensions(sales, withoutLevels);
    EXPECT_EQ(withoutLevels->Dimensions()->Count(), 3);
    EXPECT_EQ(withoutLevels->Dimensions()->Item(1)->Levels()->Count(), 0);
}

// A database with a regular cube and two virtual cubes over it, one of whose names begins the
// regular cube's name.
class VirtualCubes : public CubeRetrieval {
protected:
    VirtualCubes()
    {
        // The source cube's private dimension is named "Sales^Pay" in the virtual cubes. The
        // "~Sales rebuild" partition is the only one marked temporary.
        repository.write(QStringLiteral("virt"), QStringLiteral("v.json"), R"json({
  "name": "V",
  "dimensions": [ { "name": "Store" } ],
  "cubes": [
    { "name": "Sales", "dimensions": [ { "shared": "Store" }, { "name": "Pay" } ], "measures": [ { "name": "M" } ],
      "partitions": [ { "name": "Sales" }, { "name": "~Sales rebuild", "isTemporary": true }, { "name": "Sales 2" } ] },
    { "name": "Sales and More", "subType": 1, "sourceCubes": [ "Sales" ], "dimensions": [ "Store", "Sales^Pay" ],
      "measures": [ { "name": "M", "sourceColumn": "[Sales].[M]" } ] },
    { "name": "Sale", "subType": 1, "sourceCubes": [ "Sales" ], "dimensions": [ "Store", "Sales^Pay" ],
      "measures": [ { "name": "M", "sourceColumn": "[Sales].[M]" } ] }
  ]
})json");
        virt.Connect(QStringLiteral("virt"));
    }

    std::shared_ptr<olap::OlapStore> store(const QString& cube) const
    {
        // Item(1) is the document's one database, "V". The cube is then found by its name.
        return virt.ChildStores().Item(1)->ChildStores().Item(cube);
    }
    std::shared_ptr<cubemodel::clsCube> model(const QString& cube) const
    {
        // A fresh model per case, named like its store, so each case fills its own collections.
        auto result = cubemodel::clsCube::create();
        result->setCubeName(cube);
        return result;
    }

    olap::OlapServer virt;
};

// A private dimension loses the cube's name and "^" only when it is the cube's own; a virtual cube
// keeps the whole name of a source cube's private dimension, even when its own name begins it.
TEST_F(VirtualCubes, APrivateDimensionLosesOnlyItsOwnCubesName)
{
    // "Sale" begins "Sales^Pay" but is not followed there by "^", so the whole name stays, the
    // same as for "Sales and More".
    const struct {
        const char* cube;
        const char* shown;
    } cases[] = {
        {"Sales", "Pay"},
        {"Sales and More", "Sales^Pay"},
        {"Sale", "Sales^Pay"},
    };
    for (const auto& c : cases) {
        const auto cube = model(QString::fromUtf8(c.cube));
        report.GetCubeDimensions(store(cube->CubeName()), cube);
        // Two dimensions: the shared Store and the private Pay.
        ASSERT_EQ(cube->Dimensions()->Count(), 2) << c.cube;
        EXPECT_EQ(cube->Dimensions()->Item(2)->DimType(), QStringLiteral("Private")) << c.cube;
        EXPECT_EQ(cube->Dimensions()->Item(2)->DimName(), QString::fromUtf8(c.shown)) << c.cube;
    }
}

// A regular cube's temporary partition is left out; a virtual cube has no partitions (its child
// stores are its source cubes).
TEST_F(VirtualCubes, PartitionsLeaveOutTemporaryOnesAndVirtualCubesHaveNone)
{
    const auto sales = model(QStringLiteral("Sales"));
    EXPECT_TRUE(report.GetCubePartitions(store(QStringLiteral("Sales")), sales));
    EXPECT_EQ(texts(sales->Partitions(), [](const cubemodel::clsPartition& p) { return p.PartName(); }),
              (QStringList{QStringLiteral("Sales"), QStringLiteral("Sales 2")}));

    // For both virtual cubes, GetCubePartitions still returns true and adds nothing.
    for (const char* name : {"Sales and More", "Sale"}) {
        const auto cube = model(QLatin1String(name));
        EXPECT_TRUE(report.GetCubePartitions(store(cube->CubeName()), cube)) << name;
        EXPECT_EQ(cube->Partitions()->Count(), 0) << name;
    }
}

TEST_F(CubeRetrieval, MeasuresWithTheirTexts)
{
    EXPECT_TRUE(report.GetCubeMeasures(sales, cube));
    // A measure's Internal flag is shown as Yes or No, and a measure without a format shows "Not
    // available".
    EXPECT_EQ(texts(cube->Measures(), [](const cubemodel::clsMeasure& m) {
                  return QStringList{m.MeasureName(), m.Internal(), m.MeasureFormat(), m.DataLink(), m.MeasureFunction()}.join(u'|');
              }),
              (QStringList{QStringLiteral("Amount|No|#,##0.00|sales.amount|SUM"),
                           QStringLiteral("Lines|Yes|Not available|sales.id|NONE")}));
}

TEST_F(CubeRetrieval, CalculatedMembersShowTheNameAsWritten)
{
    // The MDX text is cutStatement's result. An upper-case "CREATE MEMBER " is dropped, a
    // lower-case one is kept, and the formula from "AS '" on is removed.
    EXPECT_TRUE(report.GetCubeCalcMbrs(sales, cube));
    EXPECT_EQ(texts(cube->CalcMembers(), [](const cubemodel::clsCalcMember& c) {
                  return QStringList{c.CalcMemName(), c.MDX(), c.SolveOrd()}.join(u'|');
              }),
              (QStringList{QStringLiteral("Twice|[Sales].[Measures].[Twice] |2"),
                           QStringLiteral("Half|create member [Sales].[Measures].[Half] |0")}));
}

TEST(CutStatement, FrontAndFormula)
{
    // Both cuts match case exactly. Only a capital "CREATE MEMBER " is dropped from the front, and
    // only a capital "AS '" ends the text, keeping the space before it. For example, "CREATE
    // MEMBER [M].[X] AS '1'" loses its 14-character front and everything from "AS '" on, leaving
    // "[M].[X] ".
    const struct {
        const char* statement;
        const char* shown;
    } cases[] = {
        {"CREATE MEMBER [M].[X] AS '1'", "[M].[X] "},
        {"create member [M].[X] AS '1'", "create member [M].[X] "},
        {"CREATE MEMBER [M].[X]", "[M].[X]"},
        {"CREATE MEMBER [M].[X] as '1'", "[M].[X] as '1'"},       // only "AS '" cuts
        {"[M].[Y] AS 'a' AS 'b'", "[M].[Y] "},                      // at its first occurrence
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MetaSelCube::cutStatement(QLatin1String(c.statement)), QLatin1String(c.shown)) << c.statement;
}

TEST_F(CubeRetrieval, AMissingObjectEndsTheMemberWithFalse)
{
    // A null store or model makes a bool member return false, while the void GetCubeRoles simply
    // returns. In both cases the model is left untouched.
    EXPECT_FALSE(report.GetCubeDimensions(nullptr, cube));
    EXPECT_FALSE(report.GetMeasureInfo(sales->Measures().Item(1), nullptr));
    report.GetCubeRoles(sales, nullptr);  // returns quietly
    EXPECT_EQ(cube->Dimensions()->Count(), 0);
}
