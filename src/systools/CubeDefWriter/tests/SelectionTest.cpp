// Which cubes and dimensions the wizard offers and the document holds.
#include "TestSupport.h"

#include "cubedefwriter/SelectionRules.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tqdtest;

namespace {

const QString server = QStringLiteral("OLAPSRV");

// Keeps the order of the input; works for any range of pointers whose targets have Name().
QStringList namesOf(const auto& objects)
{
    QStringList names;
    for (const auto& object : objects)
        names.append(object->Name());
    return names;
}

class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        repository.installTrade(server);
        // A and B are plain shared dimensions; OnA to OnLowerA get subType 1 levels whose
        // memberKeyColumn names other dimensions in brackets; V12, V1 and VNone are subType 1
        // cubes with zero to two sourceCubes; Hidden and OnAHidden are temporary.
        repository.write(server, QStringLiteral("rules.json"), R"({
  "name": "Rules",
  "dataSources": [ { "name": "DW" } ],
  "dimensions": [
    { "name": "A", "dataSource": "DW", "levels": [ { "name": "A1" } ] },
    { "name": "B", "dataSource": "DW", "levels": [ { "name": "B1" } ] },
    { "name": "OnA", "levels": [ { "name": "All", "subType": 1 },
                                 { "name": "X", "subType": 1, "memberKeyColumn": "[A].[A1]" } ] },
    { "name": "OnAB", "levels": [ { "name": "All", "subType": 1, "memberKeyColumn": "[B].[B1]" },
                                  { "name": "X", "subType": 1, "memberKeyColumn": "[A].[A1]" } ] },
    { "name": "OneLevel", "levels": [ { "name": "X", "subType": 1, "memberKeyColumn": "no brackets" } ] },
    { "name": "FirstOnly", "dataSource": "DW", "levels": [ { "name": "X", "subType": 1 }, { "name": "Y" } ] },
    { "name": "NoLevels", "dataSource": "DW" },
    { "name": "OnAHidden", "isTemporary": true, "levels": [ { "name": "All" }, { "name": "X", "subType": 1 } ] },
    { "name": "OnLowerA", "levels": [ { "name": "All" }, { "name": "X", "subType": 1, "memberKeyColumn": "[a].[A1]" } ] }
  ],
  "cubes": [
    { "name": "C1", "dataSource": "DW", "dimensions": [ { "shared": "B" }, { "shared": "A" }, { "name": "Own", "levels": [ { "name": "O" } ] } ] },
    { "name": "C2", "dimensions": [ { "shared": "A" } ] },
    { "name": "Hidden", "isTemporary": true, "dimensions": [ { "shared": "A" } ] },
    { "name": "V12", "subType": 1, "sourceCubes": [ "C1", "C2" ] },
    { "name": "V1", "subType": 1, "sourceCubes": [ "C1" ] },
    { "name": "VNone", "subType": 1 }
  ]
})");
        // The database is opened again for each test, after the Rules fixture has been written.
        database = openDatabase(server, QStringLiteral("Rules"));
    }

    // Walks every database dimension in database order and keeps those that
    // BelongsToVirtualDimensions accepts against the selected ones.
    std::vector<std::shared_ptr<olap::OlapDimension>> virtualDimensionsFor(const QStringList& selected) const
    {
        std::vector<std::shared_ptr<olap::OlapDimension>> written;
        const auto dimensions = dimensionsNamed(*database, selected);
        for (const auto& dimension : database->Dimensions())
            if (tqd::BelongsToVirtualDimensions(*dimension, dimensions))
                written.push_back(dimension);
        return written;
    }

    OlapRepository repository;
    std::shared_ptr<olap::OlapDatabase> database;
};

} // namespace

TEST_F(SelectionTest, TheWizardOffersRegularCubesAndSharedDimensions)
{
    // Only C1 and C2 are expected: the virtual cubes and the temporary cube Hidden are left out of
    // the offer.
    EXPECT_EQ(namesOf(tqd::ListRegularCubes(*database)), (QStringList{QStringLiteral("C1"), QStringLiteral("C2")}));
    // Virtual and temporary shared dimensions are offered too; private ones are not.
    EXPECT_EQ(tqd::ListSharedDimensions(*database),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("OnA"), QStringLiteral("OnAB"),
                           QStringLiteral("OneLevel"), QStringLiteral("FirstOnly"), QStringLiteral("NoLevels"),
                           QStringLiteral("OnAHidden"), QStringLiteral("OnLowerA")}));
}

TEST_F(SelectionTest, DefaultDimensionsAreTheSharedOnesOfTheCubesEachOnce)
{
    // The cubes are given as C2 then C1, yet A and B are each expected once, in that order,
    // although C1 and C2 both share A.
    const auto cubes = cubesNamed(*database, {QStringLiteral("C2"), QStringLiteral("C1")});
    EXPECT_EQ(namesOf(tqd::SharedDimensionsOfCubes(*database, cubes)), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // With no cubes, no dimensions are returned.
    EXPECT_TRUE(tqd::SharedDimensionsOfCubes(*database, {}).empty());
}

TEST_F(SelectionTest, AVirtualDimensionIsSeenOnItsSecondLevelOrItsOnlyOne)
{
    const struct {
        const char* dimension;
        bool isVirtual;
    } cases[] = {{"A", false}, {"OnA", true}, {"OneLevel", true}, {"FirstOnly", false}, {"NoLevels", false}};
    for (const auto& c : cases)
        EXPECT_EQ(tqd::IsVirtualDimension(*database->Dimensions().Item(QString::fromLatin1(c.dimension))), c.isVirtual)
            << c.dimension;
}

TEST_F(SelectionTest, VirtualDimensionsNeedEveryDimensionTheyDrawOn)
{
    // With A and B checked, OnAHidden is left out because it is temporary, and OnLowerA because it
    // draws on "[a]".
    EXPECT_EQ(namesOf(virtualDimensionsFor({QStringLiteral("A"), QStringLiteral("B")})),
              (QStringList{QStringLiteral("OnA"), QStringLiteral("OnAB"), QStringLiteral("OneLevel")}));
    // Checked itself but drawing on an unchecked dimension: not written.
    EXPECT_EQ(namesOf(virtualDimensionsFor({QStringLiteral("A"), QStringLiteral("OnAB")})),
              (QStringList{QStringLiteral("OnA"), QStringLiteral("OneLevel")}));
    // OneLevel's key column names no bracketed dimension, so it needs nothing and is expected even
    // when no dimension is checked.
    EXPECT_EQ(namesOf(virtualDimensionsFor({})), QStringList{QStringLiteral("OneLevel")});
    // The names a virtual dimension draws on compare exactly: "[a]" is not "A".
    EXPECT_FALSE(namesOf(virtualDimensionsFor({QStringLiteral("A")})).contains(QStringLiteral("OnLowerA")));
}

TEST_F(SelectionTest, SharedDimensionsOfTheLibraryAreSelectedSharedNotTemporaryNotVirtual)
{
    QStringList written;
    for (const auto& dimension : database->Dimensions())
        if (tqd::BelongsToSharedDimensions(*dimension))
            written.append(dimension->Name());
    // The virtual dimensions and the temporary OnAHidden are expected to be left out; A, B,
    // FirstOnly and NoLevels stay in database order.
    EXPECT_EQ(written, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("FirstOnly"),
                                    QStringLiteral("NoLevels")}));
}

TEST_F(SelectionTest, VirtualCubesNeedAllTheirSourceCubes)
{
    // Turns the selected names into cubes and returns the names of the virtual cubes that the
    // selection allows.
    const auto virtualCubes = [this](const QStringList& selected) {
        return namesOf(tqd::VirtualCubesOfSelection(*database, cubesNamed(*database, selected)));
    };
    // V12 needs both C1 and C2, V1 needs C1, and VNone has no source cubes, so it appears with any
    // selection, even an empty one.
    EXPECT_EQ(virtualCubes({QStringLiteral("C1"), QStringLiteral("C2")}),
              (QStringList{QStringLiteral("V12"), QStringLiteral("V1"), QStringLiteral("VNone")}));
    EXPECT_EQ(virtualCubes({QStringLiteral("C1")}), (QStringList{QStringLiteral("V1"), QStringLiteral("VNone")}));
    EXPECT_EQ(virtualCubes({}), QStringList{QStringLiteral("VNone")});
}

TEST_F(SelectionTest, TheDocumentFollowsTheRules)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("rules.tqd"));
    ExportRequest request;
    // A virtual cube and a temporary cube handed over as selected are not written as cubes.
    request.cubes = {QStringLiteral("C2"), QStringLiteral("V1"), QStringLiteral("Hidden"), QStringLiteral("C1")};
    request.dimensions = {QStringLiteral("B"), QStringLiteral("OnAB"), QStringLiteral("A")};
    ASSERT_TRUE(runExport(database, request, path));
    QStringList elements;
    // Collects the opening tags of the four element kinds, in the order they appear in the
    // document.
    for (const QByteArray& line : linesOf(readFile(path))) {
        const QByteArray tag = line.trimmed();
        for (const char* element : {"<shared_dimension ", "<virtual_dimension ", "<cube ", "<virtual_cube "})
            if (tag.startsWith(element))
                elements.append(QString::fromUtf8(tag.indexOf("\" ") < 0 ? tag : tag.left(tag.indexOf("\" ") + 1)));
    }
    // Shared dimensions follow the selection order B then A, because OnAB is virtual; virtual
    // dimensions follow database order; cubes are C2 then C1, without V1 and Hidden; all three
    // virtual cubes appear because C1 and C2 are both selected.
    EXPECT_EQ(elements, (QStringList{
                            QStringLiteral("<shared_dimension name=\"B\""),
                            QStringLiteral("<shared_dimension name=\"A\""),
                            QStringLiteral("<virtual_dimension name=\"OnA\""),
                            QStringLiteral("<virtual_dimension name=\"OnAB\""),
                            QStringLiteral("<virtual_dimension name=\"OneLevel\""),
                            QStringLiteral("<cube name=\"C2\""),
                            QStringLiteral("<cube name=\"C1\""),
                            QStringLiteral("<virtual_cube name=\"V12\">"),
                            QStringLiteral("<virtual_cube name=\"V1\">"),
                            QStringLiteral("<virtual_cube name=\"VNone\">"),
                        }));
}
