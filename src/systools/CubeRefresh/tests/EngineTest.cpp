/*
 * Tests CubeRefreshObj's run over a selection of cubes and dimensions of the Shop test database.
 * It checks the order of shared dimensions, regular cubes and virtual cubes, and which objects the
 * run passes over. It also checks what goes to the log file and the progress window, how
 * cancelling and log failures stop or continue the run, and the log's code page. Each test reads
 * process states back through a fresh connection.
 */
#include "CubeRefreshObj.h"
#include "OlapFixture.h"
#include "ProgressRecorder.h"

#include "ScriptedMessageBoxes.h"

#include <QFile>
#include <QMetaObject>
#include <gtest/gtest.h>

using namespace cuberefresh;
using namespace cuberefresh::test;

namespace {

const QString server = QStringLiteral("srv");

class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two databases on one server: Shop for the runs, and Other to hold a cube whose name
        // differs from one of Shop's only in case.
        repository.write(server, QStringLiteral("1-shop.json"), shopDocument());
        repository.write(server, QStringLiteral("2-other.json"), otherDocument());
        shop = openDatabase(server, QStringLiteral("Shop"));
        // A pinned clock makes every stamped line begin with the fixed stampText.
        engine.clock = pinnedClock();
    }

    // Both helpers turn names into objects of this fixture's Shop connection, in the order given,
    // which is the selection order the run sees.
    CubeSelection cubes(const QStringList& names) const
    {
        CubeSelection selection;
        for (const QString& name : names)
            selection.push_back(olap::as<olap::OlapCube>(shop->ChildStores().Item(name)));
        return selection;
    }
    DimensionSelection dimensions(const QStringList& names) const
    {
        DimensionSelection selection;
        for (const QString& name : names)
            selection.push_back(shop->Dimensions().Item(name));
        return selection;
    }
    // The messages of the log's stamped lines, in order; the run's first line is checked apart.
    QStringList loggedMessages() const
    {
        QStringList messages;
        for (const QString& line : logLines(repository.readFile(QStringLiteral("run.log")))) {
            // A run's first line is a single blank, so it comes back as "[unstamped] " followed by
            // that blank.
            if (line.startsWith(stampText))
                messages.append(line.mid(stampText.size()));
            else
                messages.append(QStringLiteral("[unstamped] ") + line);
        }
        return messages;
    }
    // Without this call a run writes no log file, as the window test checks.
    void useLog() { engine.set_errorfilename(repository.file(QStringLiteral("run.log"))); }

    TemporaryRepository repository;
    std::shared_ptr<olap::OlapDatabase> shop;
    CubeRefreshObj engine;
};

// Builds the failure line the run logs after an error line: the object kind, its name, the
// library's reason and the source of the error.
QString processFailure(const char* what, const char* name, const char* reason, const char* source)
{
    return QStringLiteral("Processing the %1 '%2' failed: %3 %4")
        .arg(QString::fromLatin1(what), QString::fromLatin1(name), QString::fromLatin1(reason),
             QString::fromLatin1(source));
}

} // namespace

TEST_F(Engine, AnEmptySelectionLogsThatThereIsNothingToProcess)
{
    useLog();
    // An empty selection still writes the database line and the closing line, and returns true
    // with no failure.
    EXPECT_TRUE(engine.cube_refresh_selection(shop, {}, {}, true));
    EXPECT_EQ(loggedMessages(), (QStringList{"[unstamped]  ", "Processing database 'Shop'", "Nothing to process",
                                             "Processing cubes and dimensions finished"}));
    EXPECT_FALSE(engine.hadFailures());
}

TEST_F(Engine, ProcessesDimensionsThenCubesThenTheVirtualCubesOfTheSelection)
{
    useLog();
    // Scratch is temporary and Sales^Pay belongs to a cube, so only Time, Broken and Store are
    // processed as shared dimensions. Draft is temporary and Both is virtual, which leaves Plain,
    // Sales, Stock and Empty as cubes. Virtual cubes come after and are picked when a source is in
    // the selection: Both through Sales and Stock, SalesView through Sales, EmptyView through
    // Empty.
    const bool result =
        engine.cube_refresh_selection(shop, cubes({"Plain", "Sales", "Draft", "Both", "Stock", "Empty"}),
                                      dimensions({"Time", "Scratch", "Sales^Pay", "Broken", "Store"}), true);

    EXPECT_TRUE(result);
    // Failures of single objects do not make the run return false; they show only in hadFailures.
    EXPECT_TRUE(engine.hadFailures());
    const QString refusedBoth =
        QStringLiteral("The virtual cube 'Both' cannot be processed: its source cube 'Stock' has "
                       "not been processed. OlapStore.Process");
    const QString refusedEmptyView = QStringLiteral("The virtual cube 'EmptyView' cannot be processed: its source cube "
                                                    "'Empty' has not been processed. OlapStore.Process");
    EXPECT_EQ(loggedMessages(),
              (QStringList{
                  "[unstamped]  ",
                  "Processing database 'Shop'",
                  // The temporary and the private dimension are passed over without a word.
                  "Processing shared dimensions",
                  "Processing shared dimension 'Time'",
                  "Processing shared dimension 'Broken'",
                  "Error during processing dimension 'Broken'",
                  processFailure("shared dimension", "Broken", "The data source 'DW' cannot be reached.",
                                 "OlapDimension.Process"),
                  "Processing shared dimension 'Store'",
                  // Regular cubes in selection order; the temporary and the virtual ones are not among them.
                  "Processing cubes",
                  "Processing cube 'Plain'",
                  "Cube does not have measures",
                  "Processing cube 'Sales'",
                  "Processing cube 'Stock'",
                  "Error during processing cube 'Stock'",
                  processFailure("cube", "Stock", "Login failed for user 'olap'.", "OlapStore.Process"),
                  "Processing cube 'Empty'",
                  "Cube does not have dimensions",
                  // Virtual cubes in the database's order, after every regular cube.
                  "Processing virtual cube 'Both'",
                  "Error during processing virtual cube 'Both'",
                  refusedBoth,
                  "Processing virtual cube 'SalesView'",
                  "Processing virtual cube 'EmptyView'",
                  "Error during processing virtual cube 'EmptyView'",
                  refusedEmptyView,
                  "Processing cubes and dimensions finished",
              }));

    // Sales^Pay ends processed even though the dimension step passes over it. Plain, which lacks
    // measures, stays at 0 like the failed Stock and Both.
    const struct {
        const char* dimension;
        int state;
    } dimensionStates[] = {{"Time", 1}, {"Store", 1}, {"Broken", 0}, {"Scratch", 0}, {"Unused", 0}, {"Sales^Pay", 1}};
    for (const auto& d : dimensionStates)
        EXPECT_EQ(dimensionState(server, QStringLiteral("Shop"), QString::fromLatin1(d.dimension)), d.state)
            << d.dimension;
    const struct {
        const char* cube;
        int state;
    } cubeStates[] = {{"Sales", 1}, {"SalesView", 1}, {"Stock", 0}, {"Both", 0}, {"Plain", 0}, {"Draft", 0}};
    for (const auto& c : cubeStates)
        EXPECT_EQ(cubeState(server, QStringLiteral("Shop"), QString::fromLatin1(c.cube)), c.state) << c.cube;
}

TEST_F(Engine, ACubeThatCannotBeProcessedStillCountsAsTakenUp)
{
    useLog();
    // Empty is not processed yet counts as taken up, so "Nothing to process" is not logged and
    // EmptyView is still tried. Scratch is temporary, so no dimension is taken up and the
    // dimensions header is left out.
    EXPECT_TRUE(engine.cube_refresh_selection(shop, cubes({"Empty"}), dimensions({"Scratch"}), true));
    const QStringList messages = loggedMessages();
    EXPECT_FALSE(messages.contains(QStringLiteral("Nothing to process")));
    EXPECT_FALSE(messages.contains(QStringLiteral("Processing shared dimensions")));
    EXPECT_TRUE(messages.contains(QStringLiteral("Processing virtual cube 'EmptyView'")));
}

TEST_F(Engine, AVirtualCubeQualifiesByTheExactNameOfAnyOfItsSourceCubes)
{
    const struct {
        CubeSelection selection;
        QStringList virtualCubes;
    } cases[] = {
        {cubes({"Stock"}), {"Both"}},
        {cubes({"Sales"}), {"Both", "SalesView"}},
        // "SALES" of another database differs from "Sales" only in case: no virtual cube of Shop is built on it.
        {{olap::as<olap::OlapCube>(openDatabase(server, QStringLiteral("Other"))->ChildStores().Item(1))}, {}},
    };
    for (const auto& c : cases) {
        // Each case uses a new run with a window and no log, and reads the virtual-cube lines from
        // the window because nothing is written to a file.
        ProgressRecorder window;
        CubeRefreshObj run;
        run.clock = pinnedClock();
        run.set_progres_window(&window);
        ASSERT_TRUE(run.cube_refresh_selection(shop, c.selection, {}, false));
        QStringList processed;
        for (const QString& line : window.lines) {
            const QString prefix = stampText + QStringLiteral("Processing virtual cube '");
            if (line.startsWith(prefix))
                processed.append(line.mid(prefix.size()).chopped(1));
        }
        EXPECT_EQ(processed, c.virtualCubes);
    }
}

TEST_F(Engine, AWindowRunWithoutLogShowsEveryLineAndTouchesNoFile)
{
    ProgressRecorder window;
    bool eventsRan = false;
    // Queued before the run, this call only runs when the run lets the window's events through,
    // and the check in onLine requires that before the first line is shown.
    QMetaObject::invokeMethod(
        &window, [&] { eventsRan = true; }, Qt::QueuedConnection);
    window.onLine = [&](const QString&) {
        EXPECT_TRUE(eventsRan) << "the window's events did not run before the line";
    };
    engine.set_progres_window(&window);

    EXPECT_TRUE(engine.cube_refresh_selection(shop, cubes({"Sales"}), dimensions({"Time", "Store"}), false));
    EXPECT_EQ(
        window.lines,
        stamped({"Processing database 'Shop'", "Processing shared dimensions", "Processing shared dimension 'Time'",
                 "Processing shared dimension 'Store'", "Processing cubes", "Processing cube 'Sales'",
                 "Processing virtual cube 'Both'", "Error during processing virtual cube 'Both'",
                 "The virtual cube 'Both' cannot be processed: its source cube 'Stock' has not "
                 "been processed. OlapStore.Process",
                 "Processing virtual cube 'SalesView'", "Processing cubes and dimensions finished"}));
    // Without set_errorfilename nothing is written, not even the blank first line.
    EXPECT_FALSE(QFile::exists(repository.file(QStringLiteral("run.log"))));
}

TEST_F(Engine, AWindowRunWithLogWritesTheSameLinesAsTheWindowShows)
{
    useLog();
    ProgressRecorder window;
    engine.set_progres_window(&window);
    EXPECT_TRUE(engine.cube_refresh_selection(shop, cubes({"Empty"}), {}, false));
    // The log holds the blank first line, which the window does not get, and then exactly the
    // window's lines.
    QStringList expected{QStringLiteral(" ")};
    expected.append(window.lines);
    EXPECT_EQ(logLines(repository.readFile(QStringLiteral("run.log"))), expected);
    // Eight lines: the database, the cubes header, cube Empty, its missing dimensions, EmptyView
    // with its error line and reason, and the closing line.
    EXPECT_EQ(window.lines.size(), 8);
}

TEST_F(Engine, ABatchRunDoesNotCallTheWindow)
{
    useLog();
    ProgressRecorder window;
    engine.set_progres_window(&window);
    EXPECT_TRUE(engine.cube_refresh_selection(shop, {}, {}, true));
    EXPECT_TRUE(window.lines.isEmpty());
    // In batch mode the window gets nothing, while the log still holds the four lines of an empty
    // run.
    EXPECT_EQ(loggedMessages().size(), 4);
}

TEST_F(Engine, CancellingBetweenTwoStepsEndsTheLogAndStopsTheRun)
{
    useLog();
    ProgressRecorder window;
    // The window's Cancel is served while the run lets events through before its next line.
    window.onLine = [&](const QString& line) {
        // Queued when Time's line is shown, the cancel is served only at the run's next event
        // pass. So Time is processed and the run stops before Store's line.
        if (line.endsWith(QStringLiteral("Processing shared dimension 'Time'")))
            QMetaObject::invokeMethod(
                &window, [&] { engine.CloseCubeObj(); }, Qt::QueuedConnection);
    };
    engine.set_progres_window(&window);

    EXPECT_THROW(engine.cube_refresh_selection(shop, cubes({"Sales"}), dimensions({"Time", "Store"}), false),
                 RunCanceled);
    EXPECT_EQ(window.lines.last(), stampText + QStringLiteral("Processing shared dimension 'Time'"));
    const QStringList lines = logLines(repository.readFile(QStringLiteral("run.log")));
    // Five lines: the blank, the database, the dimensions header, Time, and the cancel line, which
    // has no stamp.
    EXPECT_EQ(lines.last(), QStringLiteral("Processing canceled !"));
    EXPECT_EQ(lines.size(), 5);
    EXPECT_EQ(dimensionState(server, QStringLiteral("Shop"), QStringLiteral("Time")), 1);
    EXPECT_EQ(dimensionState(server, QStringLiteral("Shop"), QStringLiteral("Store")), 0);
    EXPECT_EQ(cubeState(server, QStringLiteral("Shop"), QStringLiteral("Sales")), 0);
}

TEST_F(Engine, ALogThatCannotBeOpenedStopsTheRunBeforeAnything)
{
    // A file in a folder that does not exist and the path file() gives for an empty name both fail
    // to open.
    QStringList unwritable{repository.file(QStringLiteral("no-folder/run.log")), repository.file(QString())};
    if (QFile::exists(QStringLiteral("/dev/full")))
        unwritable.append(QStringLiteral("/dev/full")); // opens, but its first line cannot be written
    for (const QString& path : unwritable) {
        host::testsupport::ScriptedMessageBoxes boxes;
        boxes.expect(QStringLiteral("Unable to write to file '") + path + QLatin1Char('\''))
            .expectContaining(QString());
        CubeRefreshObj run;
        run.set_errorfilename(path);
        EXPECT_FALSE(run.cube_refresh_selection(shop, cubes({"Sales"}), dimensions({"Time"}), true))
            << qPrintable(path);
        // Two boxes are shown: the write error, titled CubeRefresh with style 0, and then a second
        // whose text is only checked to be non-empty. The run returns false before processing, so
        // Time stays unprocessed.
        ASSERT_EQ(boxes.shown().size(), 2);
        EXPECT_FALSE(boxes.shown()[1].prompt.isEmpty());
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("CubeRefresh"));
        EXPECT_EQ(boxes.shown()[0].style, 0);
    }
    EXPECT_EQ(dimensionState(server, QStringLiteral("Shop"), QStringLiteral("Time")), 0);
}

namespace {

// A log whose write fails for one line, as a full disk would for a while.
class FailingLogEngine : public CubeRefreshObj {
protected:
    bool appendToLog(const QString& line) override
    {
        // The && short-circuits, so the failing line never reaches the real append and is missing
        // from the file.
        return !line.endsWith(QStringLiteral("Processing cube 'Sales'")) && CubeRefreshObj::appendToLog(line);
    }
};

} // namespace

TEST_F(Engine, ALineThatCannotBeWrittenIsShownAndTheRunGoesOn)
{
    const QString path = repository.file(QStringLiteral("run.log"));
    host::testsupport::ScriptedMessageBoxes boxes;
    // The first box names the file and the second shows the line that was lost; the run then goes
    // on to the end.
    boxes.expect(QStringLiteral("Unable to write to file '") + path + QLatin1Char('\''))
        .expect(stampText + QStringLiteral("Processing cube 'Sales'"));
    FailingLogEngine run;
    run.clock = pinnedClock();
    run.set_errorfilename(path);
    EXPECT_TRUE(run.cube_refresh_selection(shop, cubes({"Sales"}), {}, true));
    EXPECT_TRUE(run.hadFailures());
    const QStringList lines = logLines(repository.readFile(QStringLiteral("run.log")));
    EXPECT_EQ(lines.last(), stampText + QStringLiteral("Processing cubes and dimensions finished"));
    EXPECT_FALSE(lines.contains(stampText + QStringLiteral("Processing cube 'Sales'")));
}

TEST_F(Engine, RunsAppendToTheLogInTheAnsiCodePage)
{
    // The earlier line is kept, and each run appends its own blank first line and stamped lines
    // after it.
    repository.writeFile(QStringLiteral("run.log"), "an earlier line\r\n");
    repository.write(server, QStringLiteral("3-cafe.json"), R"({ "name": "Caf\u00e9 \u20ac" })");
    const auto cafe = openDatabase(server, QString::fromUtf8("Café €"));
    for (int run = 0; run < 2; ++run) {
        CubeRefreshObj engineRun;
        engineRun.clock = pinnedClock();
        engineRun.set_errorfilename(repository.file(QStringLiteral("run.log")));
        ASSERT_TRUE(engineRun.cube_refresh_selection(cafe, {}, {}, true));
    }
    // The database name is written as single bytes of the ANSI code page, not as UTF-8, and each
    // line ends in CR LF.
    const QByteArray runLines = QByteArray(" \r\n") + stampText.toLatin1() + "Processing database 'Caf\xe9 \x80'\r\n" +
                                stampText.toLatin1() + "Nothing to process\r\n" + stampText.toLatin1() +
                                "Processing cubes and dimensions finished\r\n";
    EXPECT_EQ(repository.readFile(QStringLiteral("run.log")), QByteArray("an earlier line\r\n") + runLines + runLines);
}

TEST_F(Engine, AnErrorOfTheLibraryOutsideProcessingEndsTheRunAndClosesTheLog)
{
    useLog();
    // A dimension seen through a cube is no database dimension: the engine cannot process it.
    const auto cubeDimension =
        shop->ChildStores().Item(QStringLiteral("Sales"))->Dimensions().Item(QStringLiteral("Time"));
    // The error leaves the run at once: the log stops after the dimensions header, with no closing
    // line.
    EXPECT_THROW(engine.cube_refresh_selection(shop, {}, {cubeDimension}, true), olap::OlapError);
    EXPECT_EQ(loggedMessages(),
              (QStringList{"[unstamped]  ", "Processing database 'Shop'", "Processing shared dimensions"}));
    // Closed: the file can be appended to and nothing else of the run follows.
    EXPECT_TRUE(LogFile::canAppend(repository.file(QStringLiteral("run.log"))));
}
