/*
 * Widget tests for the error window. The fixture scans a numbered log with no error texts, loads
 * it, and hands over the error rows the way the form expects them, with an empty entry at each
 * end. The tests drive the buttons and window sizes, then check the selection, the top line, the
 * least size and layout, restoring from minimized, and the widening of the count label. One test
 * checks the row, centring and scroll rules on their own.
 */
#include "TestFiles.h"

#include "importlogscan/frmFindErrorsForm.h"

#include "host/Environment.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace importlogscan;
using importlogscan::testing::TestFiles;

namespace {

// A shown window holding a log of `lines` numbered lines, of which `errorRows` are the errors.
class FindErrorsFormTest : public ::testing::Test {
protected:
    void load(int lines, const std::vector<int>& errorRows)
    {
        QByteArray bytes;
        for (int i = 0; i < lines; ++i)
            bytes += "line " + QByteArray::number(i) + "\r\n";
        window.show();
        // No error texts, so the scan finds nothing itself and the errors come only from
        // errorRows; 200 is the pixel width every row reports.
        window.setLogLines(scanLogFile(files.write("import.log", bytes), {}), 200);
        // Entry 0 is never selected by the form, and the trailing empty entry is where Next stops.
        QStringList positions{QString()};
        for (int row : errorRows)
            positions.append(QString::number(row));
        positions.append(QString());
        window.setErrorCount(int(errorRows.size()));
        window.setErrorLineNrArray(positions);
    }

    // Makes the window as tall as gives `rows` visible rows.
    void sizeForRows(int height, int rows)
    {
        // The assertion pins the height-to-rows conversion that the later top-line numbers rely
        // on.
        window.resize(800, height);
        ASSERT_EQ(window.visibleRows(), rows);
    }

    int selectedRow() const
    {
        const QModelIndexList selected = list()->selectionModel()->selectedIndexes();
        // -1 stands for no selection or for more than one selected row.
        return selected.size() == 1 ? selected.first().row() : -1;
    }
    int topLine() const { return list()->topLine(); }
    LogListView* list() const { return window.lstOutputText(); }
    // Found by the object names the constructor sets.
    QPushButton* button(const char* name) const { return window.findChild<QPushButton*>(name); }

    TestFiles files;
    frmFindErrorsForm window;
};

} // namespace

TEST_F(FindErrorsFormTest, HasItsControlsAndTexts)
{
    EXPECT_EQ(window.windowTitle(), "QuorVYX Error Searcher");
    auto* header = window.findChild<QGroupBox*>("fmHeader");
    ASSERT_NE(header, nullptr);
    ASSERT_NE(button("cmdPrevError"), nullptr);
    ASSERT_NE(button("cmdNextError"), nullptr);
    EXPECT_EQ(button("cmdPrevError")->text(), "<< Previous Error <<");
    EXPECT_EQ(button("cmdNextError")->text(), ">> Next Error >>");
    EXPECT_EQ(button("cmdPrevError")->parentWidget(), header);
    EXPECT_EQ(button("cmdNextError")->parentWidget(), &window);
    auto* label = window.findChild<QLabel*>("lblErrorCountText");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->parentWidget(), header);
    EXPECT_EQ(label->text(), "Number of Errors found : 0");
    auto* list = window.findChild<QListView*>("lstOutputText");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_DOUBLE_EQ(list->font().pointSizeF(), 9.75);
    EXPECT_EQ(window.ErrorCount(), 0);
}

TEST(FindErrorsFormRules, VisibleRowsAndCentring)
{
    // 5715 twips is 285.75 points, which over 9.75 is 29.3 rows; 5850 gives exactly 30.
    EXPECT_EQ(visibleRowsFor(5715, 9.75), 29);
    EXPECT_EQ(visibleRowsFor(5850, 9.75), 30);
    EXPECT_EQ(visibleRowsFor(0, 9.75), 0);

    struct Case {
        int errorRow;
        int visibleRows;
        int topLine;
    } cases[] = {
        {5, 30, 0},     // 5 - 15 is not above 1
        {16, 30, 0},    // exactly 1 is not above 1 either
        {16, 29, 2},    // 1.5 rounds to even
        {17, 29, 2},    // 2.5 rounds to even
        {18, 29, 4},    // 3.5 rounds to even
        {100, 30, 85},
        {102, 30, 87},
    };
    for (const Case& c : cases)
        EXPECT_EQ(centredTopLine(c.errorRow, c.visibleRows), c.topLine) << c.errorRow << " " << c.visibleRows;

    EXPECT_FALSE(worthScrolling(0, 0, 30));
    EXPECT_FALSE(worthScrolling(0, 13, 30));
    // With 30 rows the threshold is 15 - 1 = 14.
    EXPECT_TRUE(worthScrolling(0, 14, 30));   // half a page less one line
    EXPECT_TRUE(worthScrolling(85, 71, 30));  // in either direction
    EXPECT_FALSE(worthScrolling(85, 87, 30));
    // With one row the threshold is -0.5, so even no move passes.
    EXPECT_TRUE(worthScrolling(5, 5, 1));     // a list of one line always follows
}

TEST_F(FindErrorsFormTest, StepsThroughErrorsCentringOnlyOnLargeMoves)
{
    load(300, {5, 100, 102});
    sizeForRows(495, 30);

    window.PrevErrorLineNr();  // what the scan does at its end: the first error
    EXPECT_EQ(window.currentError(), 1);
    EXPECT_EQ(selectedRow(), 5);
    EXPECT_EQ(topLine(), 0);

    button("cmdNextError")->click();
    EXPECT_EQ(selectedRow(), 100);
    EXPECT_EQ(topLine(), 85);
    EXPECT_EQ(window.lastTopLine(), 85);

    button("cmdNextError")->click();
    EXPECT_EQ(selectedRow(), 102);
    EXPECT_EQ(topLine(), 85);  // a move of 2 keeps the page

    button("cmdPrevError")->click();
    EXPECT_EQ(selectedRow(), 100);
    // Row 100 wants 85 again, which is no distance from the last top line.
    EXPECT_EQ(topLine(), 85);
}

TEST_F(FindErrorsFormTest, StaysOnTheFirstAndLastError)
{
    load(300, {5, 100, 102});
    sizeForRows(495, 30);
    // Next goes from 0 to entries 1, 2 and 3, then stays; every call returns 0.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(window.NextErrorLineNr(), 0);
    EXPECT_EQ(window.currentError(), 3);
    EXPECT_EQ(selectedRow(), 102);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(window.PrevErrorLineNr(), 0);
    EXPECT_EQ(window.currentError(), 1);
    EXPECT_EQ(selectedRow(), 5);
}

TEST_F(FindErrorsFormTest, OneErrorStaysSelected)
{
    // Next from the reset selects the only error; further steps in either direction stay on entry
    // 1.
    load(50, {7});
    window.NextErrorLineNr();
    EXPECT_EQ(selectedRow(), 7);
    window.NextErrorLineNr();
    window.PrevErrorLineNr();
    EXPECT_EQ(window.currentError(), 1);
    EXPECT_EQ(selectedRow(), 7);
}

TEST_F(FindErrorsFormTest, ButtonsDoNothingWithoutErrors)
{
    // With a count of 0 both step methods return before touching the selection, and the label
    // keeps its design text.
    load(50, {});
    button("cmdNextError")->click();
    button("cmdPrevError")->click();
    EXPECT_EQ(window.currentError(), 0);
    EXPECT_EQ(selectedRow(), -1);
    EXPECT_EQ(window.lblErrorCountText()->text(), "Number of Errors found : 0");
}

TEST_F(FindErrorsFormTest, SnapsBackToItsLeastSizeAndLaysOutTheList)
{
    // The rules speak of the window's outer size, frame included.
    load(10, {});
    // A 100 by 50 client is under the least size, so the outer size snaps to 9000 twips wide and
    // the header's 1065 plus 1000 twips high.
    window.resize(100, 50);
    EXPECT_EQ(window.frameGeometry().width(), host::twipsToPixels(9000));
    EXPECT_EQ(window.frameGeometry().height(), host::twipsToPixels(1065 + 1000));

    window.resize(900, 700);
    const int width = host::pixelsToTwips(window.frameGeometry().width());
    const int height = host::pixelsToTwips(window.frameGeometry().height());
    EXPECT_EQ(list()->width(), host::twipsToPixels(width - 128));
    EXPECT_EQ(list()->height(), host::twipsToPixels(height - 1065 - 500));
    EXPECT_EQ(window.findChild<QGroupBox*>("fmHeader")->width(), host::twipsToPixels(width - 128));
    EXPECT_EQ(window.findChild<QGroupBox*>("fmHeader")->height(), host::twipsToPixels(1065));
}

TEST_F(FindErrorsFormTest, NewSizeRecentresOnlyWhenFarFromTheOldTopLine)
{
    load(300, {5, 100, 102});
    sizeForRows(495, 30);
    window.PrevErrorLineNr();
    window.NextErrorLineNr();
    ASSERT_EQ(topLine(), 85);

    // With 60 rows the threshold is 29, and the distance of 15 is below it.
    sizeForRows(884, 60);  // 100 - 30 is 15 lines from 85: less than half a page
    EXPECT_EQ(topLine(), 85);
    EXPECT_EQ(selectedRow(), 100);

    // With 10 rows the threshold is 4, so the list moves to 95, which becomes the new last top
    // line.
    sizeForRows(234, 10);  // 100 - 5 is 10 lines from 85: at least half a page less one line
    EXPECT_EQ(topLine(), 95);
    EXPECT_EQ(selectedRow(), 100);
}

TEST_F(FindErrorsFormTest, MinimizeAndRestoreKeepTheCurrentError)
{
    load(300, {5, 100, 102});
    sizeForRows(495, 30);
    window.PrevErrorLineNr();
    window.NextErrorLineNr();
    const QSize listSize = list()->size();

    // The selection is cleared while minimized; restoring lays the window out again, which
    // reselects row 100. The top line stays at 85 because it is already the wanted one, and the
    // list keeps its size because nothing was laid out while minimized.
    window.showMinimized();
    list()->clearSelection();
    window.showNormal();
    EXPECT_EQ(selectedRow(), 100);
    EXPECT_EQ(topLine(), 85);
    EXPECT_EQ(list()->size(), listSize);
}

// A short count keeps the design width; a long one widens the label to at least its size hint.
TEST_F(FindErrorsFormTest, CountLabelWidensForLongCounts)
{
    QLabel* label = window.lblErrorCountText();
    const int designWidth = label->width();
    window.setErrorCountText("Number of Errors found : 3");
    EXPECT_EQ(label->width(), designWidth);
    window.setErrorCountText("Number of Errors found : 2147483647 (log not read to its end)");
    EXPECT_EQ(label->text(), "Number of Errors found : 2147483647 (log not read to its end)");
    EXPECT_GE(label->width(), label->sizeHint().width());
}
