#include "host/ProgressList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QStyledItemDelegate>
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
    mutable int measured = 0;
};

// Counts the paintings of a widget.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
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
    bool lastLineInView() const
    {
        return list->viewport()->rect().contains(list->visualItemRect(list->item(list->count() - 1)));
    }

    QWidget window;
    host::ProgressList* list = nullptr;
    MeasuringDelegate delegate;
    PaintCounter counter;
};

TEST_F(ProgressListTest, KeepsEveryLineInOrderWithTheLastOneCurrent)
{
    for (const char* line : {"one", "two", "", "three"})
        list->appendLine(QString::fromUtf8(line));
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("one"));
    EXPECT_EQ(list->item(2)->text(), QString());
    EXPECT_EQ(list->item(3)->text(), QStringLiteral("three"));
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_EQ(list->selectedItems(), QList<QListWidgetItem*>{list->item(3)});
}

TEST_F(ProgressListTest, ALongRunIsShownAFewDozenTimesASecondWithoutMeasuringEveryRowPerLine)
{
    constexpr int lines = 3000;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < lines; ++i)
        list->appendLine(QStringLiteral("line %1").arg(i));
    const qint64 ms = elapsed.elapsed();

    EXPECT_EQ(list->currentRow(), lines - 1);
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

} // namespace

// Rows are as wide as the list; a line longer than that shows whole in its tool tip.
TEST_F(ProgressListTest, ALineLongerThanTheListShowsWholeInItsToolTip)
{
    const QString line = QStringLiteral("3/5/24 2:07:09 PM Processing shared dimension '") + QString(60, u'W') + u'\'';
    list->appendLine(line);
    list->showLatest();
    ASSERT_GT(list->fontMetrics().horizontalAdvance(line), list->viewport()->width());
    EXPECT_EQ(list->item(0)->data(Qt::ToolTipRole).toString(), line);
}
