#include "TestFiles.h"

#include "importlogscan/CommandLineArgs.h"
#include "importlogscan/SearchError.h"

#include "ScriptedMessageBoxes.h"

#include <QLabel>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace importlogscan;
using host::testsupport::ScriptedMessageBoxes;
using importlogscan::testing::TestFiles;

namespace {

// Lines 3 and 8 are errors; the log's one binary run is folded into row 1.
const QByteArray logWithTwoErrors = "Import started\r\nX0001\r\nX0002\r\nline 2\r\nODBC error 42000\r\n"
                                    "line 4\r\nline 5\r\nline 6\r\nline 7\r\nSQLException: failed\r\nend\r\n";

int selectedRow(const frmFindErrorsForm& window)
{
    const QModelIndexList selected = window.lstOutputText()->selectionModel()->selectedIndexes();
    return selected.size() == 1 ? selected.first().row() : -1;
}

} // namespace

TEST(StartSearchTest, ScansTheLogIntoTheWindowAndSelectsTheFirstError)
{
    TestFiles files;
    const QString log = files.write("Import Logs/schema.log", logWithTwoErrors);
    ScriptedMessageBoxes boxes;
    Globals globals;
    SearchRun run = StartSearch(joinArguments({"/SearchFile", log}), globals);
    ASSERT_NE(run.window, nullptr);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.window->isVisible());
    EXPECT_EQ(globals.logFile, log);
    EXPECT_EQ(run.window->logLines().rowCount(), 10);
    EXPECT_EQ(run.window->logLines().lineText(1), "  .... Hiding BINARY part ");
    EXPECT_EQ(run.window->lblErrorCountText()->text(), "Number of Errors found : 2");
    EXPECT_EQ(run.window->ErrorCount(), 2);
    EXPECT_EQ(selectedRow(*run.window), 3);
    run.window->NextErrorLineNr();
    EXPECT_EQ(selectedRow(*run.window), 8);
    EXPECT_EQ(globals.horizontalExtent, run.window->textWidth("SQLException: failed  "));
    EXPECT_EQ(run.window->logLines().data(run.window->logLines().index(0, 0), Qt::SizeHintRole).toSize().width(),
              globals.horizontalExtent);
}

TEST(StartSearchTest, WithoutSearchFileShowsTheMessageAndEnds)
{
    for (const QString& commandLine : {QString(), QString("/searchfile a.log"), QString("/SearchFile"),
                                       QString("/ErrorsFile e.txt")}) {
        ScriptedMessageBoxes boxes;
        boxes.expect("No Searchfile given...");
        Globals globals;
        SearchRun run = StartSearch(commandLine, globals);
        EXPECT_EQ(run.window, nullptr) << commandLine.toStdString();
        EXPECT_NE(run.exitStatus, 0);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].style, host::mb::Critical | host::mb::OkOnly);
        EXPECT_EQ(boxes.shown()[0].title, "QuorVYX Modeler output");
    }
}

TEST(StartSearchTest, BothOptionFormsAndTheIgnoredFifthArgument)
{
    TestFiles files;
    const QString log = files.write("schema.log", "ODBC error\r\nload failed\r\nfailed again\r\n");
    const QString errors = files.write("errors.txt", "failed\r\n");
    struct Case {
        QString commandLine;
        int errorCount;
    } cases[] = {
        {"-SearchFile=" + log, 1},
        {"/SearchFile " + log + " /ErrorsFile " + errors + " extra", 2},
        {"/SearchFile " + log + " /ErrorsFile " + errors + " /ErrorsFile " + files.path("missing.txt"), 2},
    };
    for (const Case& c : cases) {
        ScriptedMessageBoxes boxes;
        Globals globals;
        SearchRun run = StartSearch(c.commandLine, globals);
        ASSERT_NE(run.window, nullptr) << c.commandLine.toStdString();
        EXPECT_EQ(run.window->ErrorCount(), c.errorCount) << c.commandLine.toStdString();
    }
}

TEST(StartSearchTest, ErrorsFileOfEmptyLinesMakesNoLineAnError)
{
    TestFiles files;
    const QString log = files.write("schema.log", "ODBC error\r\nSQLException\r\n");
    const QString errors = files.write("errors.txt", "\r\n\r\n");
    ScriptedMessageBoxes boxes;
    Globals globals;
    SearchRun run = StartSearch(joinArguments({"/SearchFile", log, "/ErrorsFile", errors}), globals);
    ASSERT_NE(run.window, nullptr);
    EXPECT_EQ(run.window->ErrorCount(), 0);
    EXPECT_EQ(run.window->lblErrorCountText()->text(), "Number of Errors found : 0");
    EXPECT_EQ(selectedRow(*run.window), -1);
}

TEST(StartSearchTest, UnreadableErrorsFileIsReportedAndEndsWithFailure)
{
    TestFiles files;
    const QString log = files.write("schema.log", "ODBC error\r\n");
    const QString errors = files.path("no such errors.txt");
    ScriptedMessageBoxes boxes;
    boxes.expectContaining(errors);
    Globals globals;
    SearchRun run = StartSearch(joinArguments({"/SearchFile", log, "/ErrorsFile", errors}), globals);
    EXPECT_EQ(run.window, nullptr);
    EXPECT_NE(run.exitStatus, 0);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].prompt.contains("could not be read"));
    EXPECT_EQ(boxes.shown()[0].title, "QuorVYX Modeler output");
}

TEST(StartSearchTest, UnreadableLogIsReportedAndNeverLooksClean)
{
    TestFiles files;
    files.write("logs/inside.log", "x");
    for (const QString& log : {files.path("missing.log"), files.path("logs")}) {
        ScriptedMessageBoxes boxes;
        boxes.expectContaining(log);
        Globals globals;
        SearchRun run = StartSearch(joinArguments({"/SearchFile", log}), globals);
        ASSERT_NE(run.window, nullptr) << log.toStdString();
        EXPECT_NE(run.exitStatus, 0);
        EXPECT_EQ(run.window->lblErrorCountText()->text(), "Number of Errors found : 0 (log not read to its end)");
        EXPECT_EQ(run.window->logLines().rowCount(), 0);
        EXPECT_EQ(boxes.shown()[0].style, host::mb::Critical | host::mb::OkOnly);
    }
}

TEST(StartSearchTest, WidestLineCanBeScrolledIntoView)
{
    TestFiles files;
    const QByteArray widest = "SQLException " + QByteArray(400, 'w');
    const QString log = files.write("schema.log", "short\r\n" + widest + "\r\nX" + QByteArray(900, 'b') + "\r\n");
    ScriptedMessageBoxes boxes;
    Globals globals;
    SearchRun run = StartSearch(joinArguments({"/SearchFile", log}), globals);
    ASSERT_NE(run.window, nullptr);
    EXPECT_EQ(globals.horizontalExtent, run.window->textWidth(QString::fromLatin1(widest) + "  "));
    const LogListView* list = run.window->lstOutputText();
    EXPECT_GE(list->horizontalScrollBar()->maximum() + list->viewport()->width(), globals.horizontalExtent);
}

TEST(StartSearchTest, ErrorsPastLine32767AreReachable)
{
    TestFiles files;
    QByteArray bytes;
    for (int i = 0; i < 40000; ++i)
        bytes += i == 5 || i == 39000 ? "ODBC error\r\n" : "ok\r\n";
    ScriptedMessageBoxes boxes;
    Globals globals;
    SearchRun run = StartSearch(joinArguments({"/SearchFile", files.write("schema.log", bytes)}), globals);
    ASSERT_NE(run.window, nullptr);
    EXPECT_EQ(run.window->ErrorCount(), 2);
    run.window->NextErrorLineNr();
    EXPECT_EQ(selectedRow(*run.window), 39000);
    EXPECT_EQ(run.window->lastTopLine(), centredTopLine(39000, run.window->visibleRows()));
    EXPECT_EQ(run.window->lstOutputText()->topLine(), run.window->lastTopLine());
}
