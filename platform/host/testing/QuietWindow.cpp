#include "QuietWindow.h"

#include "WidgetNames.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMap>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace host::testsupport {

namespace {

// A window at rest settles within this, or the watch starts anyway and reports what still runs.
constexpr int settleBoundMs = 2000;
// A spell without work that counts as settled.
constexpr int quietSpellMs = 50;
// How long the settled window is watched.
constexpr int watchMs = 250;
// Watches that a purposeful timer tick may spoil before the check gives up taking them again.
constexpr int watchesTaken = 3;

QString eventName(QEvent::Type type)
{
    switch (type) {
    case QEvent::LayoutRequest: return QStringLiteral("LayoutRequest");
    case QEvent::Paint: return QStringLiteral("Paint");
    case QEvent::UpdateRequest: return QStringLiteral("UpdateRequest");
    case QEvent::Timer: return QStringLiteral("Timer");
    default: return QString::number(int(type));
    }
}

// Counts, on the whole application, the events that mean work for the window or anything in it.
class WorkTally : public QObject {
public:
    WorkTally(const QWidget* window, const QStringList& purposefulTimers)
        : window_(window), purposefulTimers_(purposefulTimers)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~WorkTally() override { QCoreApplication::instance()->removeEventFilter(this); }

    void clear()
    {
        counts_.clear();
        purposefulTicks_ = 0;
    }
    bool idle() const { return counts_.isEmpty(); }
    int purposefulTicks() const { return purposefulTicks_; }

    QString describe() const
    {
        QList<std::pair<QString, int>> entries(counts_.keyValueBegin(), counts_.keyValueEnd());
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        QString text;
        for (const auto& [what, count] : entries)
            text += QStringLiteral("\n  %1: %2 time(s)").arg(what).arg(count);
        return text;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::LayoutRequest && type != QEvent::Paint && type != QEvent::UpdateRequest
            && type != QEvent::Timer)
            return false;
        if (!inWindow(watched))
            return false;
        if (type == QEvent::Timer && purposefulTimers_.contains(watched->objectName()))
            ++purposefulTicks_;
        else
            ++counts_[nameOf(watched) + u' ' + eventName(type)];
        return false;
    }

private:
    bool inWindow(const QObject* object) const
    {
        for (; object; object = object->parent())
            if (object == window_)
                return true;
        return false;
    }

    const QWidget* window_;
    QStringList purposefulTimers_;
    QMap<QString, int> counts_;
    int purposefulTicks_ = 0;
};

void letEventsRunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

::testing::AssertionResult goesQuiet(const QWidget* window, const QStringList& purposefulTimers)
{
    if (!window || !window->isVisible())
        return ::testing::AssertionFailure() << "the window is not shown";
    WorkTally tally(window, purposefulTimers);
    QElapsedTimer settling;
    settling.start();
    do {
        tally.clear();
        letEventsRunFor(quietSpellMs);
    } while (!tally.idle() && settling.elapsed() < settleBoundMs);

    for (int watch = 0; watch < watchesTaken; ++watch) {
        tally.clear();
        letEventsRunFor(watchMs);
        if (tally.purposefulTicks() == 0)
            break;
    }
    if (tally.idle())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << windowNameOf(window).toStdString() << " \""
                                         << window->windowTitle().toStdString() << "\" kept working while left alone for "
                                         << watchMs << " ms:" << tally.describe().toStdString();
}

} // namespace host::testsupport
