/*
 * Tests of StartSearch, which takes one command-line string and a Globals and returns a SearchRun
 * holding the window (or null) and an exit status. Each test writes its log and error-text files
 * into a TestFiles folder and scripts message boxes with ScriptedMessageBoxes, so every box the
 * run shows is checked for its prompt, style and title. Results are read back through the window's
 * line model, count label, selection and the sideways extent stored in Globals.
 */
#include "TestFiles.h"

#include "importlogscan/CommandLineArgs.h"
#include "importlogscan/LogScan.h"
#include "importlogscan/SearchError.h"

#include "ScriptedMessageBoxes.h"

#include <QCoreApplication>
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

// Returns the one selected row, or -1 when no row or more than one is selected; the tests read -1
// as "no error selected".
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
    // 11 log lines become 10 rows: X0001 and X0002 fold into row 1, so the ODBC line is row 3 and
    // the SQLException line is row 8.
    EXPECT_EQ(run.window->logLines().rowCount(), 10);
    EXPECT_EQ(run.window->logLines().lineText(1), "  .... Hiding BINARY part ");
    EXPECT_EQ(run.window->lblErrorCountText()->text(), "Number of Errors found : 2");
    EXPECT_EQ(run.window->ErrorCount(), 2);
    EXPECT_EQ(selectedRow(*run.window), 3);
    run.window->NextErrorLineNr();
    EXPECT_EQ(selectedRow(*run.window), 8);
    // Each row's size-hint width equals this extent, which is what gives the list its width to
    // scroll through.
    EXPECT_EQ(globals.horizontalExtent, run.window->textWidth("SQLException: failed  "));
    EXPECT_EQ(run.window->logLines().data(run.window->logLines().index(0, 0), Qt::SizeHintRole).toSize().width(),
              globals.horizontalExtent);
}

TEST(StartSearchTest, WithoutSearchFileShowsTheMessageAndEnds)
{
    // None of these command lines gives a usable /SearchFile: it is empty, has a lowercase option,
    // has the option without a value, or names only /ErrorsFile.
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
    // The errors file holds only empty lines, so it gives no texts to match. Even "ODBC error" and
    // "SQLException" then count as nothing, and no row is selected.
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
    // An unreadable errors file ends the run before any window is made, unlike an unreadable log.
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
    // Both a missing file and a folder are refused. A window still opens, empty and labelled as
    // not read to its end, and the exit status is not 0, so a failed read never passes as a log
    // with no errors.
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
    // The 901-character line does not set the extent; the widest shown line, plus two blanks,
    // does.
    const QString log = files.write("schema.log", "short\r\n" + widest + "\r\nX" + QByteArray(900, 'b') + "\r\n");
    ScriptedMessageBoxes boxes;
    Globals globals;
    SearchRun run = StartSearch(joinArguments({"/SearchFile", log}), globals);
    ASSERT_NE(run.window, nullptr);
    EXPECT_EQ(globals.horizontalExtent, run.window->textWidth(QString::fromLatin1(widest) + "  "));
    const LogListView* list = run.window->lstOutputText();
    // The scroll bar's maximum plus the viewport width must reach the extent, so the right end of
    // the widest line can be scrolled into view.
    EXPECT_GE(list->horizontalScrollBar()->maximum() + list->viewport()->width(), globals.horizontalExtent);
}

TEST(StartSearchTest, ErrorsPastLine32767AreReachable)
{
    TestFiles files;
    QByteArray bytes;
    // 40000 rows with errors at rows 5 and 39000. The second lies past 32767, the largest signed
    // 16-bit value.
    for (int i = 0; i < 40000; ++i)
        bytes += i == 5 || i == 39000 ? "ODBC error\r\n" : "ok\r\n";
    ScriptedMessageBoxes boxes;
    Globals globals;
    SearchRun run = StartSearch(joinArguments({"/SearchFile", files.write("schema.log", bytes)}), globals);
    ASSERT_NE(run.window, nullptr);
    EXPECT_EQ(run.window->ErrorCount(), 2);
    run.window->NextErrorLineNr();
    EXPECT_EQ(selectedRow(*run.window), 39000);
    // Moving to the error also scrolls the list so that the row sits where centredTopLine places
    // it for the rows in view.
    EXPECT_EQ(run.window->lastTopLine(), centredTopLine(39000, run.window->visibleRows()));
    EXPECT_EQ(run.window->lstOutputText()->topLine(), run.window->lastTopLine());
}

TEST(StartSearchTest, AVeryLongLineIsShownClippedAndMeasuredOnWhatIsShown)
{
    TestFiles files;
    // 4 MiB of 'w' and then " SQLException", 4194317 bytes in all. It still counts as an error,
    // but the row shows only shownLineText's clipped text with a note of the full length.
    const QByteArray longLine = QByteArray(4 << 20, 'w') + " SQLException";
    const QString log = files.write("schema.log", "short\r\n" + longLine + "\r\nend\r\n");
    ScriptedMessageBoxes boxes;
    Globals globals;
    SearchRun run = StartSearch(joinArguments({"/SearchFile", log}), globals);
    ASSERT_NE(run.window, nullptr);
    EXPECT_EQ(run.window->ErrorCount(), 1);
    EXPECT_EQ(selectedRow(*run.window), 1);
    const QString shown = run.window->logLines().lineText(1);
    EXPECT_EQ(shown, shownLineText(longLine, longLine.size()));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("[line clipped: %1 characters in all]").arg(longLine.size())));
    EXPECT_EQ(globals.horizontalExtent, run.window->textWidth(shown + "  "));
    EXPECT_EQ(run.window->logLines().lineText(2), "end");
}

// A log rewritten in place while it is shown: rows read afterwards never show other text; the user is
// told once and may have it read again.
TEST(StartSearchTest, ALogRewrittenWhileShownIsReadAgainOnlyWhenTheUserWants)
{
    TestFiles files;
    QByteArray before;
    for (int i = 0; i < 3000; ++i)
        before += i == 2900 ? QByteArray("ODBC error in line 2900\r\n") : "line " + QByteArray::number(i) + "\r\n";
    const QString log = files.write("schema.log", before);
    ScriptedMessageBoxes boxes;
    Globals globals;
    SearchRun run = StartSearch(joinArguments({"/SearchFile", log}), globals);
    ASSERT_NE(run.window, nullptr);
    ASSERT_EQ(run.window->ErrorCount(), 1);
    const LogLinesModel& lines = run.window->logLines();
    EXPECT_EQ(lines.lineText(10), "line 10");

    QByteArray after;
    for (int i = 0; i < 3000; ++i)
        after += i % 1000 == 7 ? QByteArray("SQLException ") + QByteArray::number(i) + "\r\n" : "row " + QByteArray::number(i) + "\r\n";
    files.write("schema.log", after);

    const QString question = "The log file \"" + log + "\" has changed since it was read. Read it again?";
    boxes.expect(question, host::mb::No);
    // Each row read after the rewrite shows either its old text or nothing, never the new "row N"
    // text.
    for (int row : {10, 1500, 1501, 2999})
        EXPECT_TRUE(lines.lineText(row) == QStringLiteral("line %1").arg(row) || lines.lineText(row).isEmpty()) << row;
    EXPECT_EQ(lines.lineText(1500), "");
    // The question is checked only after the event loop runs. It is answered No, so the count
    // stays at 1.
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().style, host::mb::Question | host::mb::YesNo);
    EXPECT_EQ(run.window->ErrorCount(), 1);

    // Told once only: reading further rows asks nothing more, until the user reads the log again.
    EXPECT_EQ(lines.lineText(1600), "");
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.shown().size(), 1);

    boxes.expect(question, host::mb::Yes);
    // Answered Yes, OfferNewScan reads the log again and returns true. The rows, the count and the
    // selection then all follow the new text.
    ASSERT_TRUE(OfferNewScan(*run.window, globals));
    EXPECT_EQ(lines.lineText(1500), "row 1500");
    EXPECT_EQ(run.window->ErrorCount(), 3);
    EXPECT_EQ(run.window->lblErrorCountText()->text(), "Number of Errors found : 3");
    EXPECT_EQ(selectedRow(*run.window), 7);
}
