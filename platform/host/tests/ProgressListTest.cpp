#include "host/ProgressList.h"

#include "PaintCounter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Serves the window's events, as the event loop would, for the given time or until `done` holds
// (and then for at most 10 s, for a busy machine).
bool serveEvents(int ms, const std::function<bool()>& done = {})
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (done ? !done() && elapsed.elapsed() < 10000 : elapsed.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return !done || done();
}

// Counts how often the list measures a row: laying out every row again measures every row.
class MeasuringDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++measured;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painted.append(index.row());
        QStyledItemDelegate::paint(painter, option, index);
    }
    mutable int measured = 0;
    // The rows painted since the last clearing.
    mutable QList<int> painted;
};

class ProgressListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 200);
        list = new host::ProgressList(&window);
        (new QVBoxLayout(&window))->addWidget(list);
        list->setItemDelegate(&delegate);
        window.show();
        serveEvents(50);
        list->viewport()->installEventFilter(&counter);
    }
    int count() const { return list->model()->rowCount(); }
    QString text(int row) const { return list->model()->index(row, 0).data().toString(); }
    bool lastLineInView() const
    {
        return list->viewport()->rect().contains(list->visualRect(list->model()->index(count() - 1, 0)));
    }
    // The rows that a painting of the list shows now, as an expose of the window would paint them.
    QList<int> paintedRows()
    {
        delegate.painted.clear();
        list->viewport()->grab();
        return delegate.painted;
    }

    QWidget window;
    host::ProgressList* list = nullptr;
    MeasuringDelegate delegate;
    host::testsupport::PaintCounter counter;
};

TEST_F(ProgressListTest, KeepsEveryLineInOrderWithTheLastOneCurrent)
{
    for (const char* line : {"one", "two", "", "three"})
        list->appendLine(QString::fromUtf8(line));
    ASSERT_EQ(count(), 4);
    EXPECT_EQ(text(0), QStringLiteral("one"));
    EXPECT_EQ(text(2), QString());
    EXPECT_EQ(text(3), QStringLiteral("three"));
    EXPECT_EQ(list->currentIndex().row(), 3);
    EXPECT_EQ(list->selectionModel()->selectedIndexes(), QModelIndexList{list->model()->index(3, 0)});
}

TEST_F(ProgressListTest, ALongRunIsShownAFewDozenTimesASecondWithoutMeasuringEveryRowPerLine)
{
    constexpr int lines = 3000;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < lines; ++i)
        list->appendLine(QStringLiteral("line %1").arg(i));
    const qint64 ms = elapsed.elapsed();

    EXPECT_EQ(list->currentIndex().row(), lines - 1);
    // A showing at the first line and at most one for every pacing interval since.
    EXPECT_LE(counter.paints, 2 + ms / host::RepaintPacer::intervalMs) << ms << " ms";
    // Rows all have one height: the list measures one row, not every row again for every line.
    EXPECT_LT(delegate.measured, lines / 10);

    // The lines that came since the last showing are shown once the window's events are served.
    EXPECT_TRUE(serveEvents(0, [&] { return lastLineInView(); }));
    EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
}

TEST_F(ProgressListTest, ALineAfterAPauseIsShownAtOnce)
{
    list->appendLine(QStringLiteral("first"));
    serveEvents(2 * host::RepaintPacer::intervalMs);
    for (int i = 0; i < 50; ++i)
        list->appendLine(QStringLiteral("filler %1").arg(i));
    // The pending showing of the fillers, then a pause.
    ASSERT_TRUE(serveEvents(0, [&] { return lastLineInView(); }));
    serveEvents(2 * host::RepaintPacer::intervalMs);
    const int paintsBefore = counter.paints;
    list->appendLine(QStringLiteral("after the pause"));
    // Shown before any event is served, as a window that is busy between its lines needs.
    EXPECT_GT(counter.paints, paintsBefore);
    EXPECT_TRUE(lastLineInView());
}

TEST_F(ProgressListTest, PaintedAtAnyMomentOfARunTheListShowsItsLines)
{
    // As a run gives its lines: the window's events are served before each line, and the window
    // may be painted at any moment (an expose, a screenshot), between two showings too.
    constexpr int lines = 1200;
    QList<int> blankAt;
    int lastPainted = -1;
    for (int i = 0; i < lines; ++i) {
        QApplication::processEvents();
        list->appendLine(QStringLiteral("line %1").arg(i));
        if (i % 40 == 39) {
            const QList<int> rows = paintedRows();
            if (rows.isEmpty())
                blankAt.append(i);
            else
                lastPainted = std::max(lastPainted, rows.last());
        }
    }
    EXPECT_EQ(blankAt, QList<int>{}) << "lines given when a painting showed no row";
    EXPECT_GT(lastPainted, 0) << "the list follows its lines";

    EXPECT_TRUE(serveEvents(0, [&] { return lastLineInView(); }));
    const QList<int> rows = paintedRows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.last(), lines - 1);
}

TEST_F(ProgressListTest, TheUserMovesThroughALongListWithKeysAndMouse)
{
    constexpr int lines = 5000;
    for (int i = 0; i < lines; ++i)
        list->appendLine(QStringLiteral("line %1").arg(i));
    ASSERT_TRUE(serveEvents(0, [&] { return lastLineInView(); }));
    list->setFocus();

    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_EQ(paintedRows().value(0, -1), 0);
    QTest::keyClick(list, Qt::Key_PageDown);
    const int pageDown = list->currentIndex().row();
    EXPECT_GT(pageDown, 1);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));

    const QModelIndex second = list->indexAt(QPoint(5, list->visualRect(list->model()->index(1, 0)).center().y()));
    ASSERT_TRUE(second.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(second).center());
    EXPECT_EQ(list->currentIndex(), second);
    EXPECT_EQ(list->selectionModel()->selectedIndexes(), QModelIndexList{second});

    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(list->currentIndex().row(), lines - 1);
    EXPECT_TRUE(lastLineInView());
}

} // namespace

// Rows are as wide as the list; a line longer than that shows whole in its tool tip.
// A line wider than the list can be scrolled to sideways and shows whole in its tool tip.
TEST_F(ProgressListTest, ALineLongerThanTheListCanBeReadWhole)
{
    const QString line = QStringLiteral("3/5/24 2:07:09 PM Processing shared dimension '") + QString(60, u'W') + u'\'';
    list->appendLine(line);
    list->showLatest();
    const int needed = list->fontMetrics().horizontalAdvance(line);
    ASSERT_GT(needed, list->viewport()->width());
    EXPECT_GE(list->horizontalScrollBar()->maximum() + list->viewport()->width(), needed);
    EXPECT_EQ(list->model()->index(0, 0).data(Qt::ToolTipRole).toString(), line);
}
