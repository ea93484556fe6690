// How the run driver finds the names of its selections in the database: every name exactly, and
// each at a cost that does not grow with the database.
#include "CountingDatabase.h"
#include "CubeRefreshForm.h"
#include "OlapFixture.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace cuberefresh;
using namespace cuberefresh::test;

namespace {

QString cubeName(int i)
{
    return QStringLiteral("Cube %1").arg(i, 5, 10, QLatin1Char('0'));
}

QString dimensionName(int i)
{
    return QStringLiteral("Dim %1").arg(i, 3, 10, QLatin1Char('0'));
}

constexpr int dimensionCount = 30;

// N regular cubes of three shared dimensions each, and a virtual cube over every fiftieth pair.
std::shared_ptr<CountingDatabase> warehouse(int cubes)
{
    auto database = std::make_shared<CountingDatabase>(QStringLiteral("Warehouse"));
    for (int d = 0; d < dimensionCount; ++d)
        database->addDimension(dimensionName(d));
    for (int c = 0; c < cubes; ++c) {
        database->addCube(cubeName(c), {dimensionName(c % dimensionCount), dimensionName((c + 7) % dimensionCount),
                                        dimensionName((c + 13) % dimensionCount)});
        if (c % 50 == 49)
            database->addVirtualCube(QStringLiteral("View %1").arg(c), {cubeName(c - 1), cubeName(c)});
    }
    return database;
}

std::string joined(const QStringList& names)
{
    return names.join(u',').toStdString();
}

void addChecked(QListWidget* list, const QString& name)
{
    auto* item = new QListWidgetItem(name, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
}

QByteArray lines(const QStringList& names)
{
    return names.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

// The form over a database held in memory, with a log and name files in a folder of its own.
struct Driver {
    explicit Driver(std::shared_ptr<CountingDatabase> database) : database(std::move(database))
    {
        form.olapDatabase = this->database;
        form.clock = pinnedClock();
        form.findChild<QLineEdit*>(QStringLiteral("errorfilename"))->setText(folder.filePath(QStringLiteral("run.log")));
    }
    QListWidget* list(const char* name) { return form.findChild<QListWidget*>(QString::fromLatin1(name)); }
    QStringList log() const
    {
        QFile in(folder.filePath(QStringLiteral("run.log")));
        return in.open(QIODevice::ReadOnly) ? logLines(in.readAll()) : QStringList();
    }
    QString file(const char* name, const QStringList& names)
    {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(lines(names));
        return path;
    }

    QTemporaryDir folder;
    std::shared_ptr<CountingDatabase> database;
    CubeRefreshForm form;
};

// The ways a run names every cube; each prepares the form, then the run is made.
struct Way {
    const char* name;
    std::function<void(Driver&, const QStringList& cubes, const QStringList& dimensions)> prepare;
};

const Way ways[] = {
    {"the window: every cube checked, Next to the dimension page, Finish",
     [](Driver& driver, const QStringList& cubes, const QStringList& dimensions) {
         for (const QString& cube : cubes)
             addChecked(driver.list("cubeList"), cube);
         for (const QString& dimension : dimensions)
             addChecked(driver.list("dimensionList"), dimension);
         driver.form.DefaultDimensionSelection();
     }},
    {"-icube, the dimensions of the cubes",
     [](Driver& driver, const QStringList& cubes, const QStringList&) {
         driver.form.batchMode = true;
         driver.form.defaultDims = true;
         driver.form.icubeFile = driver.file("cubes.txt", cubes);
     }},
    {"-cube for every cube, the dimensions of the cubes",
     [](Driver& driver, const QStringList& cubes, const QStringList&) {
         driver.form.batchMode = true;
         driver.form.defaultDims = true;
         for (const QString& cube : cubes)
             driver.form.HandleCommandOption(QStringLiteral("cube"), cube);
     }},
    {"-icube and -idim",
     [](Driver& driver, const QStringList& cubes, const QStringList& dimensions) {
         driver.form.batchMode = true;
         driver.form.icubeFile = driver.file("cubes.txt", cubes);
         driver.form.idimFile = driver.file("dimensions.txt", dimensions);
     }},
};

// What a whole run that names every cube of a warehouse of N cubes asks of the database.
Asked askedByRun(const Way& way, int cubes)
{
    Driver driver(warehouse(cubes));
    QStringList cubeNames;
    for (int c = 0; c < cubes; ++c)
        cubeNames.append(cubeName(c));
    QStringList dimensionNames;
    for (int d = 0; d < dimensionCount; ++d)
        dimensionNames.append(dimensionName(d));
    driver.database->asked = {};
    way.prepare(driver, cubeNames, dimensionNames);
    EXPECT_TRUE(driver.form.RunProcessing()) << way.name;
    // Every cube was taken up once, and the dimensions of the cubes, and the virtual cubes.
    EXPECT_EQ(driver.database->asked.processed.size(), dimensionCount + cubes / 50) << way.name;
    EXPECT_EQ(driver.log().filter(QStringLiteral("Processing cube '")).size(), cubes) << way.name;
    return driver.database->asked;
}

} // namespace

TEST(SelectionLookups, ARunAsksTheSameOfTheDatabaseForEachCubeHoweverManyThereAre)
{
    // Twice the cubes: the database's lists are walked as often as before, and each cube's name is
    // read about as often as before.
    for (const Way& way : ways) {
        const Asked small = askedByRun(way, 200);
        const Asked large = askedByRun(way, 400);
        EXPECT_EQ(large.lists, small.lists) << way.name;
        EXPECT_LE(large.lists, 6) << way.name;
        EXPECT_LE(large.names, small.names * 21 / 10) << way.name << ": " << small.names << " then " << large.names;
    }
}

TEST(SelectionLookups, NamesThatDifferOnlyInLetterCaseAreDifferentCubesAndDimensions)
{
    auto database = std::make_shared<CountingDatabase>(QStringLiteral("Regions"));
    for (const char* dimension : {"Region", "REGION", "Time"})
        database->addDimension(QString::fromLatin1(dimension));
    database->addCube(QStringLiteral("North"), {QStringLiteral("Region"), QStringLiteral("Time")});
    database->addCube(QStringLiteral("NORTH"), {QStringLiteral("REGION")});

    const struct {
        QStringList cubes;
        QStringList dimensions; // empty: the dimensions of the cubes
        QStringList selectedCubes;
        QStringList selectedDimensions;
    } cases[] = {
        {{"NORTH", "North", "NORTH"}, {}, {"NORTH", "North"}, {"REGION", "Region", "Time"}},
        {{"North", "NORTH"}, {}, {"North", "NORTH"}, {"Region", "Time", "REGION"}},
        {{"NORTH"}, {"REGION", "Time", "REGION"}, {"NORTH"}, {"REGION", "Time", "REGION"}},
        {{"North"}, {"Region"}, {"North"}, {"Region"}},
    };
    for (const auto& c : cases) {
        Driver driver(database);
        driver.form.batchMode = true;
        driver.form.defaultDims = c.dimensions.isEmpty();
        for (const QString& cube : c.cubes)
            driver.form.HandleCommandOption(QStringLiteral("cube"), cube);
        for (const QString& dimension : c.dimensions)
            driver.form.HandleCommandOption(QStringLiteral("dim"), dimension);
        const std::string named = c.cubes.join(u',').toStdString();
        const CubeSelection cubes = driver.form.SelectedOlapCubes();
        EXPECT_EQ(joined(namesOf(cubes)), joined(c.selectedCubes)) << named;
        EXPECT_EQ(joined(namesOf(driver.form.SelectedOlapDimensions(cubes))), joined(c.selectedDimensions)) << named;
    }

    // A name the database has only in another letter case is no cube of it.
    Driver driver(database);
    driver.form.HandleCommandOption(QStringLiteral("cube"), QStringLiteral("nORTH"));
    EXPECT_THROW(driver.form.SelectedOlapCubes(), ProgramEnd);
    EXPECT_EQ(driver.log(), QStringList{QStringLiteral("Cube nORTH does not exist.")});
}
