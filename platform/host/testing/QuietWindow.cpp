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
#include <optional>

namespace host::testsupport {

namespace {

// The window is watched in consecutive spells of this length ...
constexpr int watchMs = 250;
// ... for at most this long. A window at rest shows one spell without work well within it, also
// when a slow build lets the views' own delayed work (layout, scroll bar and update timers) come late.
constexpr int boundMs = 5000;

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

using WorkCounts = QMap<QString, int>;

QString describe(const WorkCounts& counts)
{
    QList<std::pair<QString, int>> entries(counts.keyValueBegin(), counts.keyValueEnd());
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    QString text;
    for (const auto& [what, count] : entries)
        text += QStringLiteral("\n  %1: %2 time(s)").arg(what).arg(count);
    return text;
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
    const WorkCounts& counts() const { return counts_; }
    int purposefulTicks() const { return purposefulTicks_; }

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
    WorkCounts counts_;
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
    // The work seen in every spell so far, summed. A spell that a purposeful tick fell into may
    // hold the work the tick asked for, so it does not take anything off this.
    std::optional<WorkCounts> everySpell;
    WorkCounts lastSpell;
    int spells = 0;
    QElapsedTimer watching;
    watching.start();
    do {
        tally.clear();
        letEventsRunFor(watchMs);
        ++spells;
        if (tally.idle())
            return ::testing::AssertionSuccess();
        lastSpell = tally.counts();
        if (tally.purposefulTicks() > 0)
            continue;
        if (!everySpell) {
            everySpell = lastSpell;
            continue;
        }
        for (auto it = everySpell->begin(); it != everySpell->end();) {
            if (!lastSpell.contains(it.key())) {
                it = everySpell->erase(it);
                continue;
            }
            it.value() += lastSpell.value(it.key());
            ++it;
        }
    } while (watching.elapsed() < boundMs);

    // Name what never rested; where each spell saw other work, the work of the last spell.
    const WorkCounts& named = everySpell && !everySpell->isEmpty() ? *everySpell : lastSpell;
    return ::testing::AssertionFailure() << windowNameOf(window).toStdString() << " \""
                                         << window->windowTitle().toStdString() << "\" kept working in each of "
                                         << spells << " spells of " << watchMs << " ms while left alone:"
                                         << describe(named).toStdString();
}

} // namespace host::testsupport
