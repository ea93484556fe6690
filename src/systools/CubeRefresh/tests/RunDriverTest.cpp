/*
 * Drives CubeRefreshForm inside the test process, without the window shown, to pin down how it
 * finds databases, cubes and dimensions, how it builds the cube and dimension selections for a
 * run, how its buttons check dimensions, and how a command line becomes its fields and flags. The
 * RunDriver fixture writes the Shop and Retail documents, connects to the test server and opens
 * Shop, so each TEST_F starts where the batch mode and the cube page would leave the form. The
 * CommandLineOptions tests use a fresh form per line and read results back from named child
 * widgets and public members.
 */
#include "CommandLine.h"
#include "CubeRefreshForm.h"
#include "OlapFixture.h"

#include "ProgramRun.h"
#include "ScriptedMessageBoxes.h"

#include "host/Error.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace cuberefresh;
using namespace cuberefresh::test;

namespace {

const QString server = QStringLiteral("srv");

// Returns the row texts in list order; with checkedOnly, a row is kept only if its check state is
// Qt::Checked.
QStringList entries(const QListWidget* list, bool checkedOnly)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row) {
        if (!checkedOnly || list->item(row)->checkState() == Qt::Checked)
            names.append(list->item(row)->text());
    }
    return names;
}

// The form connected to the test server's Shop database, as the batch mode and the cube page
// leave it.
class RunDriver : public ::testing::Test {
protected:
    // The documents must be written before Connect, so the server sees both databases; the ASSERT
    // ends the test early if Shop cannot be found.
    void SetUp() override
    {
        repository.write(server, QStringLiteral("1-shop.json"), shopDocument());
        repository.write(server, QStringLiteral("2-retail.json"), retailDocument());
        form.olapServer = std::make_shared<olap::OlapServer>();
        form.olapServer->Connect(server);
        form.olapDatabase = form.FindOlapDatabase(QStringLiteral("Shop"));
        ASSERT_TRUE(form.olapDatabase);
    }
    QListWidget* list(const char* name) { return form.findChild<QListWidget*>(QString::fromLatin1(name)); }

    // Declared before form so the repository, and the root variable it sets, exists while the form
    // is built and is destroyed only after it.
    TemporaryRepository repository;
    CubeRefreshForm form;
};

} // namespace

// Case is ignored, but the whole name must match: a missing last letter or a leading space gives
// nullptr.
TEST_F(RunDriver, FindsDatabasesWithoutRegardToCase)
{
    EXPECT_EQ(form.FindOlapDatabase(QStringLiteral("RETAIL"))->Name(), QStringLiteral("Retail"));
    EXPECT_EQ(form.FindOlapDatabase(QStringLiteral("shop"))->Name(), QStringLiteral("Shop"));
    EXPECT_EQ(form.FindOlapDatabase(QStringLiteral("Sho")), nullptr);
    EXPECT_EQ(form.FindOlapDatabase(QStringLiteral(" Shop")), nullptr);
}

TEST_F(RunDriver, CubesAndDimensionsMustMatchExactly)
{
    // Only Sales, a regular non-temporary cube, counts as a cube; Draft (temporary) and Both
    // (virtual) do not. Scratch counts as a dimension although temporary, while Sales^Pay, a
    // private dimension, does not; case, a trailing space and the empty name all fail.
    const struct {
        const char* name;
        bool cube;
        bool dimension;
    } cases[] = {
        {"Sales", true, false},   {"sales", false, false}, {"Draft", false, false},  {"Both", false, false},
        {"Time", false, true},    {"TIME", false, false},  {"Scratch", false, true}, {"Sales^Pay", false, false},
        {"Sales ", false, false}, {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(form.CubeExists(QString::fromLatin1(c.name)), c.cube) << c.name;
        EXPECT_EQ(form.DimExists(QString::fromLatin1(c.name)), c.dimension) << c.name;
    }
}

TEST_F(RunDriver, TheSharedDimensionsOfCubesFollowTheCubesAndKeepTheFirstOccurrence)
{
    CubeSelection cubes;
    for (const char* name : {"Stock", "Sales", "Both"})
        cubes.push_back(olap::as<olap::OlapCube>(form.olapDatabase->ChildStores().Item(QString::fromLatin1(name))));
    // Stock gives Store, Sales adds Time and repeats Store, and Both adds nothing, so the first
    // occurrences leave Store then Time.
    const DimensionSelection dimensions = form.SharedDimensionsOfCubes(cubes);
    EXPECT_EQ(namesOf(dimensions), (QStringList{"Store", "Time"}));
    // What is collected are the database's own dimensions, the ones that can be processed.
    for (const auto& dimension : dimensions)
        EXPECT_NO_THROW(olap::as<olap::OlapDatabaseDimension>(dimension));
}

// The database's order puts the virtual Both first, and the temporary Draft is included here even
// though CubeExists rejects it.
TEST_F(RunDriver, AllCubesMeansEveryCubeOfTheDatabaseInItsOrder)
{
    form.allCubes = true;
    EXPECT_EQ(namesOf(form.SelectedOlapCubes()),
              (QStringList{"Both", "Sales", "Stock", "Empty", "Plain", "Draft", "SalesView", "EmptyView"}));
}

TEST_F(RunDriver, TheDefaultDimensionsAreThoseOfTheCheckedCubesWhateverTheDimensionList)
{
    // Plain is the first -cube, so it is checked; the -dim Unused is recorded, but with
    // defaultDims set only the checked cubes' dimensions are returned.
    ASSERT_TRUE(form.HandleCommandOption(QStringLiteral("cube"), QStringLiteral("Plain")));
    form.HandleCommandOption(QStringLiteral("cube"), QStringLiteral("Stock"));
    form.HandleCommandOption(QStringLiteral("dim"), QStringLiteral("Unused"));
    form.defaultDims = true;
    EXPECT_EQ(namesOf(form.SelectedOlapDimensions(form.SelectedOlapCubes())), (QStringList{"Time", "Store"}));
    form.defaultDims = false;
    // With defaultDims cleared, only the -dim names count and the cubes are ignored.
    EXPECT_EQ(namesOf(form.SelectedOlapDimensions(form.SelectedOlapCubes())), (QStringList{"Unused"}));
}

TEST_F(RunDriver, TheDefaultSelectionChecksAndRemembersTheDimensionsOfTheCheckedCubes)
{
    QListWidget* cubes = list("cubeList");
    QListWidget* dimensions = list("dimensionList");
    for (const char* name : {"Sales", "Stock"}) {
        // Only Sales is checked, so the default selection must take its dimensions alone and
        // ignore Stock's.
        auto* item = new QListWidgetItem(QString::fromLatin1(name), cubes);
        item->setCheckState(name == QByteArray("Sales") ? Qt::Checked : Qt::Unchecked);
    }
    for (const char* name : {"Unused", "Store", "Time", "Broken"}) {
        auto* item = new QListWidgetItem(QString::fromLatin1(name), dimensions);
        item->setCheckState(Qt::Checked);
    }
    // Store and Time, the dimensions of Sales, stay checked and Unused and Broken are unchecked;
    // each row's UserRole then holds 1 if checked and 0 if not.
    form.DefaultDimensionSelection();
    EXPECT_EQ(entries(dimensions, true), (QStringList{"Store", "Time"}));
    for (int row = 0; row < dimensions->count(); ++row)
        EXPECT_EQ(dimensions->item(row)->data(Qt::UserRole).toInt(),
                  dimensions->item(row)->checkState() == Qt::Checked ? 1 : 0);

    // Select all checks all four rows, the default button brings back exactly Sales's dimensions,
    // and unselect all clears every check.
    form.SelectAll_Click();
    EXPECT_EQ(entries(dimensions, true).size(), 4);
    form.defaultDimensions_Click();
    EXPECT_EQ(entries(dimensions, true), (QStringList{"Store", "Time"}));
    form.UnselectAll_Click();
    EXPECT_TRUE(entries(dimensions, true).isEmpty());
}

TEST_F(RunDriver, AWindowRunTakesTheCheckedDimensionsWithoutCheckingThem)
{
    form.HandleCommandOption(QStringLiteral("dim"), QStringLiteral("Sales^Pay"));
    form.defaultDims = false;
    form.batchMode = false;
    // In a window run the -dim name is returned as given, with no check that such a dimension
    // exists.
    EXPECT_EQ(namesOf(form.SelectedOlapDimensions({})), (QStringList{"Sales^Pay"}));

    // In batch mode the same missing name ends the program with ProgramEnd, after the scripted box
    // shows the expected message.
    host::testsupport::ScriptedMessageBoxes boxes;
    boxes.expect(QStringLiteral("Dimension Sales^Pay does not exist."));
    form.batchMode = true;
    EXPECT_THROW(form.SelectedOlapDimensions({}), ProgramEnd);
}

namespace {

// One command line and every field, flag and unknown token it must leave on the form.
struct CommandLineCase {
    const char* line;
    bool batchMode;
    const char* server;
    const char* database;
    const char* logfile;
    bool allCubes, allDims, noDim, defaultDims;
    QStringList cubes;
    QStringList dimensions;
    const char* icube;
    const char* idim;
    const char* unknownArgument;
    const char* unknownParameter;
};

} // namespace

TEST(CommandLineOptions, SetTheWindowsFieldsAndFlags)
{
    // Lines alone, or a lone -allcubes, keep window mode. Option names match in any case with - or
    // /, and quotes keep spaces. Repeated -machine and -logfile keep the last value but -database
    // keeps the first. -cube and -dim take the next token as their value even if it looks like an
    // option. A trailing bare -cube adds nothing alone but adds an empty entry after one value. A
    // stray token is the unknown parameter, and an unknown option is recorded lowercased without
    // its dashes.
    const CommandLineCase cases[] = {
        {"", false, "", "", "", false, false, false, false, {}, {}, "", "", "", ""},
        {"-allcubes", false, "", "", "", false, false, false, false, {}, {}, "", "", "", ""},
        {"-MACHINE srv /Database Shop -LogFile \"my log.txt\" -AllCubes",
         true,
         "srv",
         "Shop",
         "my log.txt",
         true,
         false,
         false,
         true,
         {},
         {},
         "",
         "",
         "",
         ""},
        {"-machine a -machine b -database First -database Second -logfile x -logfile y",
         true,
         "b",
         "First",
         "y",
         false,
         false,
         false,
         true,
         {},
         {},
         "",
         "",
         "",
         ""},
        {"-cube Sales -dim Time -cube -dim -dim /nodim",
         true,
         "",
         "",
         "",
         false,
         false,
         false,
         false,
         {"Sales", "-dim"},
         {"Time", "/nodim"},
         "",
         "",
         "",
         ""},
        {"-alldims stray", false, "", "", "", false, true, false, false, {}, {}, "", "", "", "stray"},
        {"one two three", false, "", "", "", false, false, false, true, {}, {}, "", "", "", "three"},
        {"--Help -X y", true, "", "", "", false, false, false, true, {}, {}, "", "", "x", "y"},
        {"- -nodim", true, "", "", "", false, false, true, false, {}, {}, "", "", "", ""},
        {"-icube c.txt -idim d.txt", true, "", "", "", false, false, false, false, {}, {}, "c.txt", "d.txt", "", ""},
        {"-cube", false, "", "", "", false, false, false, false, {}, {}, "", "", "", ""},
        {"-cube a -cube", true, "", "", "", false, false, false, true, {"a", ""}, {}, "", "", "", ""},
    };
    for (const CommandLineCase& c : cases) {
        // A new form per case, so no selection or flag from an earlier line carries over.
        CubeRefreshForm form;
        form.SplitCommandLine(QString::fromLatin1(c.line));
        SCOPED_TRACE(c.line);
        EXPECT_EQ(form.batchMode, c.batchMode);
        EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("field_machine_name"))->text(), QLatin1String(c.server));
        EXPECT_EQ(form.findChild<QComboBox*>(QStringLiteral("databaseCombo"))->currentText(),
                  QLatin1String(c.database));
        EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("errorfilename"))->text(), QLatin1String(c.logfile));
        EXPECT_EQ(form.allCubes, c.allCubes);
        EXPECT_EQ(form.allDims, c.allDims);
        EXPECT_EQ(form.noDim, c.noDim);
        EXPECT_EQ(form.defaultDims, c.defaultDims);
        EXPECT_EQ(entries(form.findChild<QListWidget*>(QStringLiteral("cubeList")), true), c.cubes);
        EXPECT_EQ(entries(form.findChild<QListWidget*>(QStringLiteral("dimensionList")), true), c.dimensions);
        // The counters must equal the number of checked entries, including the empty one.
        EXPECT_EQ(form.cubeCount, c.cubes.size());
        EXPECT_EQ(form.dimCount, c.dimensions.size());
        EXPECT_EQ(form.icubeFile, QLatin1String(c.icube));
        EXPECT_EQ(form.idimFile, QLatin1String(c.idim));
        EXPECT_EQ(form.unknownArgument, QLatin1String(c.unknownArgument));
        EXPECT_EQ(form.unknownParameter, QLatin1String(c.unknownParameter));
    }
}

TEST(CommandLineOptions, ValuesOfEveryKindReachTheirFieldsWholeOrAreRefusedByName)
{
    // Each case gives a kind, a value and whether joinArguments can carry it; the value fills
    // every option, so one line tests all fields.
    for (const host::testsupport::ArgumentCase& c : host::testsupport::argumentCases()) {
        SCOPED_TRACE(c.kind);
        const QStringList arguments{"-machine", c.value, "-database", c.value, "-logfile", c.value, "-cube", c.value, "-allcubes"};
        QString line;
        try {
            // A value that cannot be carried is refused with a host::Error naming the value, or
            // naming '-machine' when the value is empty.
            line = joinArguments(arguments);
        } catch (const host::Error& refused) {
            EXPECT_FALSE(c.carried);
            EXPECT_TRUE(refused.description().contains(c.value.isEmpty() ? QStringLiteral("'-machine'") : c.value));
            continue;
        }
        // A value that was joined must be split back whole into every field, with nothing left
        // over as unknown.
        ASSERT_TRUE(c.carried) << qPrintable(line);
        CubeRefreshForm form;
        form.SplitCommandLine(line);
        EXPECT_TRUE(form.batchMode);
        EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("field_machine_name"))->text(), c.value);
        EXPECT_EQ(form.findChild<QComboBox*>(QStringLiteral("databaseCombo"))->currentText(), c.value);
        EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("errorfilename"))->text(), c.value);
        EXPECT_EQ(entries(form.findChild<QListWidget*>(QStringLiteral("cubeList")), true), QStringList{c.value});
        EXPECT_TRUE(form.allCubes);
        EXPECT_EQ(form.unknownArgument, QString());
        EXPECT_EQ(form.unknownParameter, QString());
    }
}

TEST(CommandLineOptions, ASecondDatabaseIsListedButTheFirstStaysChosen)
{
    CubeRefreshForm form;
    // The second name is added to the combo, but the current index stays on the first.
    form.SplitCommandLine(QStringLiteral("-database First -database Second"));
    auto* combo = form.findChild<QComboBox*>(QStringLiteral("databaseCombo"));
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->currentText(), QStringLiteral("First"));
}
