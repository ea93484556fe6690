/*
 * Checks that each text a shown window draws has the room it needs. textsThatDoNotFit walks the
 * window and all its descendants with a Walker, which chooses a check by the widget's kind. Each
 * check measures the text with the style option the widget paints with, opened through the access
 * subclasses, and compares it with the part of the widget that its parents leave visible. Each
 * shortfall becomes a CutText. allTextsFit turns the list into a test result, and
 * allTextsFitAtMinimumSize does the same at the window's least size; pathOfLength and nameOfLength
 * build texts of an exact length.
 */
#include "TextFit.h"

#include "WidgetNames.h"

#include "host/ElidedText.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

namespace host::testsupport {

namespace {

// The style options that a widget paints with are protected; these open them to the check, so that it
// measures exactly what the widget draws.
struct PushButtonAccess : QPushButton {
    // A protected member may be named through a derived class and then called on a base object;
    // these structs serve only for their static functions.
    static void init(const QPushButton* button, QStyleOptionButton* option)
    {
        (button->*(&PushButtonAccess::initStyleOption))(option);
    }
};
struct CheckBoxAccess : QCheckBox {
    static void init(const QCheckBox* box, QStyleOptionButton* option)
    {
        (box->*(&CheckBoxAccess::initStyleOption))(option);
    }
};
struct RadioButtonAccess : QRadioButton {
    static void init(const QRadioButton* button, QStyleOptionButton* option)
    {
        (button->*(&RadioButtonAccess::initStyleOption))(option);
    }
};
struct GroupBoxAccess : QGroupBox {
    static void init(const QGroupBox* box, QStyleOptionGroupBox* option)
    {
        (box->*(&GroupBoxAccess::initStyleOption))(option);
    }
};
struct TabBarAccess : QTabBar {
    static QSize sizeHint(const QTabBar* bar, int index) { return (bar->*(&TabBarAccess::tabSizeHint))(index); }
};
struct HeaderAccess : QHeaderView {
    static void init(const QHeaderView* header, QStyleOptionHeader* option, int logicalIndex)
    {
        (header->*(&HeaderAccess::initStyleOptionForIndex))(option, logicalIndex);
    }
};
struct ItemViewAccess : QAbstractItemView {
    static void init(const QAbstractItemView* view, QStyleOptionViewItem* option)
    {
        (view->*(&ItemViewAccess::initViewItemOption))(option);
    }
};

// A widget marked this way cuts its text on purpose and is not checked.
bool markedElided(const QObject* object)
{
    return object->property(host::elidedTextProperty).toBool();
}

// Accepts null, since a header's parent widget may be absent.
bool scrollsSideways(const QObject* object)
{
    return object && object->property(host::scrollsSidewaysProperty).toBool();
}

// The part of the widget that its parents, up to the window, leave on the screen; widget coordinates.
QRect visiblePart(const QWidget* widget, const QWidget* window)
{
    QRect part = widget->rect();
    for (const QWidget* parent = widget->parentWidget(); parent && !part.isEmpty(); parent = parent->parentWidget()) {
        part &= QRect(widget->mapFrom(parent, QPoint(0, 0)), parent->size());
        if (parent == window)
            break;
    }
    return part;
}

class Walker {
public:
    explicit Walker(const QWidget* window)
        : window_(window),
          windowName_(windowNameOf(window) + QStringLiteral(" \"") + window->windowTitle() + u'"')
    {
    }

    void check(const QWidget* widget)
    {
        // Hidden widgets and separate windows such as dialogs are passed by; the window itself is
        // checked although it is a window.
        if (widget != window_ && (widget->isWindow() || !widget->isVisibleTo(window_)))
            return;
        if (markedElided(widget))
            return;
        // A widget that the window cuts off wholly gets no room at all: its texts are cut too.
        const QRect visible = visiblePart(widget, window_);
        // Order matters: a header is also an item view, so it must be tested before the views, or
        // its sections would be checked as rows.
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            checkLabel(label, visible);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            checkButton(button, visible);
        else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
            checkGroupBox(box, visible);
        else if (const auto* bar = qobject_cast<const QTabBar*>(widget))
            checkTabBar(bar, visible);
        else if (const auto* header = qobject_cast<const QHeaderView*>(widget))
            checkHeader(header);
        else if (const auto* view = qobject_cast<const QAbstractItemView*>(widget))
            checkView(view);
    }

    QList<CutText> cuts;

private:
    // Width and height are reported apart, so one text can give two cuts; giving 0 for both needed
    // and given turns a direction off.
    void compare(const QWidget* widget, const QString& part, const QString& text, int neededWide, int givenWide,
                 int neededHigh, int givenHigh)
    {
        const QString where = windowName_ + QStringLiteral(": ") + nameOf(widget) + part;
        if (neededWide > givenWide)
            cuts.append({where, text, QStringLiteral("wide"), neededWide, givenWide});
        if (neededHigh > givenHigh)
            cuts.append({where, text, QStringLiteral("high"), neededHigh, givenHigh});
    }

    void checkLabel(const QLabel* label, const QRect& visible)
    {
        if (label->text().isEmpty())
            return;
        // A wrapping label can take any width, so only the height that its text needs at its
        // current width is checked.
        if (label->wordWrap()) {
            const int high = label->heightForWidth(label->width());
            compare(label, {}, label->text(), 0, 0, high, visible.height());
            return;
        }
        const QSize needed = label->sizeHint();
        compare(label, {}, label->text(), needed.width(), visible.width(), needed.height(), visible.height());
    }

    void checkButton(const QAbstractButton* button, const QRect& visible)
    {
        if (button->text().isEmpty())
            return;
        QStyleOptionButton option;
        QStyle::SubElement contents;
        if (const auto* push = qobject_cast<const QPushButton*>(button)) {
            PushButtonAccess::init(push, &option);
            contents = QStyle::SE_PushButtonContents;
        } else if (const auto* check = qobject_cast<const QCheckBox*>(button)) {
            CheckBoxAccess::init(check, &option);
            contents = QStyle::SE_CheckBoxContents;
        } else if (const auto* radio = qobject_cast<const QRadioButton*>(button)) {
            RadioButtonAccess::init(radio, &option);
            contents = QStyle::SE_RadioButtonContents;
        } else {
            return;
        }
        // The text is measured with mnemonics shown, so an ampersand adds no width; an icon adds
        // its width and 4 px. For example, a text 60 px wide with a 16 px icon needs 80 px.
        const QRect room = button->style()->subElementRect(contents, &option, button) & visible;
        QSize needed = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        if (!option.icon.isNull())
            needed.rwidth() += option.iconSize.width() + 4;
        compare(button, {}, button->text(), needed.width(), room.width(), needed.height(), room.height());
    }

    void checkGroupBox(const QGroupBox* box, const QRect& visible)
    {
        if (box->title().isEmpty())
            return;
        QStyleOptionGroupBox option;
        GroupBoxAccess::init(box, &option);
        // The title rectangle, together with the check box when the box is checkable, is both what
        // is needed and, clipped by the parents, what is given.
        QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        if (box->isCheckable())
            title |= box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box);
        const QRect room = title & visible;
        compare(box, QStringLiteral(" title"), box->title(), title.width(), room.width(), title.height(), room.height());
    }

    // Tabs are compared by width only, against the room left of the leftmost visible scroll
    // button.
    void checkTabBar(const QTabBar* bar, const QRect& visible)
    {
        // Scroll buttons mean that some tabs lie beyond the bar; what they cover is not on the screen.
        int right = visible.right();
        for (const QToolButton* scroll : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            if (scroll->isVisibleTo(bar))
                right = std::min(right, scroll->x() - 1);
        }
        QRect room = visible;
        room.setRight(right);
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i) || bar->tabText(i).isEmpty())
                continue;
            const QSize needed = TabBarAccess::sizeHint(bar, i);
            const QRect given = bar->tabRect(i) & room;
            compare(bar, QStringLiteral(" tab %1").arg(i), bar->tabText(i), needed.width(), given.width(), 0, 0);
        }
    }

    void checkHeader(const QHeaderView* header)
    {
        const QAbstractItemModel* model = header->model();
        // Headers without a model or sections, and headers of a view marked as cutting its text,
        // are not checked.
        if (!model || header->count() == 0 || markedElided(header->parentWidget()))
            return;
        const bool horizontal = header->orientation() == Qt::Horizontal;
        // A horizontal header of a view that scrolls sideways is measured against whole sections,
        // since they can be scrolled into sight.
        const bool sideways = horizontal && scrollsSideways(header->parentWidget());
        const QRect room = visiblePart(header->viewport(), window_);
        bool anyCaption = false;
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (header->isSectionHidden(logical))
                continue;
            const QString text = model->headerData(logical, header->orientation(), Qt::DisplayRole).toString();
            // A section with only an icon counts as a caption, but it has no text to measure.
            if (!model->headerData(logical, header->orientation(), Qt::DecorationRole).isNull())
                anyCaption = true;
            if (text.isEmpty())
                continue;
            anyCaption = true;
            QStyleOptionHeader option;
            HeaderAccess::init(header, &option, logical);
            const QSize needed = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
            const int position = header->sectionViewportPosition(logical);
            // The section is set in viewport coordinates and spans the whole other side of the
            // visible room.
            const QRect section = horizontal ? QRect(position, 0, header->sectionSize(logical), room.height())
                                             : QRect(0, position, room.width(), header->sectionSize(logical));
            const QRect given = sideways ? section : section & room;
            if (given.isEmpty() && !horizontal)
                continue; // rows scrolled out of sight
            // Only horizontal sections are measured, by width.
            compare(header, QStringLiteral(" section %1").arg(logical), text, horizontal ? needed.width() : 0,
                    horizontal ? given.width() : 0, 0, 0);
        }
        // A horizontal header without text or icon in any shown section is reported with its
        // height as the given value.
        if (horizontal && !anyCaption)
            cuts.append({windowName_ + QStringLiteral(": ") + nameOf(header), QString(),
                         QStringLiteral("empty header"), 0, header->height()});
    }

    void checkView(const QAbstractItemView* view)
    {
        if (!view->model())
            return;
        // A view whose viewport its parents hide wholly is passed by.
        const QRect room = visiblePart(view->viewport(), window_);
        if (!room.isEmpty())
            checkRows(view, view->rootIndex(), room);
    }

    // Every row of the model is visited, and the children of expanded tree rows in turn; checkItem
    // then passes by the rows out of sight. Only trees and tables can hide rows and columns here.
    void checkRows(const QAbstractItemView* view, const QModelIndex& parent, const QRect& room)
    {
        const QAbstractItemModel* model = view->model();
        const auto* tree = qobject_cast<const QTreeView*>(view);
        const auto* table = qobject_cast<const QTableView*>(view);
        for (int row = 0; row < model->rowCount(parent); ++row) {
            if ((tree && tree->isRowHidden(row, parent)) || (table && table->isRowHidden(row)))
                continue;
            for (int column = 0; column < model->columnCount(parent); ++column) {
                if ((tree && tree->isColumnHidden(column)) || (table && table->isColumnHidden(column)))
                    continue;
                checkItem(view, model->index(row, column, parent), room);
            }
            const QModelIndex first = model->index(row, 0, parent);
            if (tree && tree->isExpanded(first))
                checkRows(view, first, room);
        }
    }

    void checkItem(const QAbstractItemView* view, const QModelIndex& index, const QRect& room)
    {
        const QRect rect = view->visualRect(index);
        // Rows above or below the viewport are scrolled out of sight; that is no cut.
        if (rect.isEmpty() || rect.bottom() < room.top() || rect.top() > room.bottom())
            return;
        const QString text = index.data(Qt::DisplayRole).toString();
        // Items that are marked as cutting their text on purpose are passed by.
        if (text.isEmpty() || index.data(host::ElidedTextRole).toBool())
            return;
        QStyleOptionViewItem option;
        ItemViewAccess::init(view, &option);
        option.rect = rect;
        // The item's delegate measures with the view's own option, placed on the item's rectangle.
        const QSize needed = view->itemDelegateForIndex(index)->sizeHint(option, index);
        // In a list that scrolls sideways a text is whole when its row or column is wide enough.
        const QRect given = scrollsSideways(view) ? rect : rect & room;
        const QString part = QStringLiteral(" row %1 column %2").arg(index.row()).arg(index.column());
        // Height is compared with the whole row, not its clipped part, so a row that is partly
        // scrolled out is not counted as too low.
        compare(view, part, text, needed.width(), given.width(), needed.height(), rect.height());
    }

    const QWidget* window_;
    QString windowName_;
};

// When QVYX_WINDOW_SHOTS names a folder, a picture of the window is saved as name-n.png with the
// first free n, so later checks of the same window add pictures rather than replace them. grab is
// not const, hence the cast.
void saveShot(const QWidget* window)
{
    const QString folder = qEnvironmentVariable("QVYX_WINDOW_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    for (int n = 1;; ++n) {
        const QString path = QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(windowNameOf(window)).arg(n));
        if (!QFileInfo::exists(path)) {
            const_cast<QWidget*>(window)->grab().save(path);
            return;
        }
    }
}

} // namespace

// "empty header" is a marker rather than a direction, and `given` then holds the header's height.
// Otherwise the text reads, for example, ": "Open" needs 42 px wide, gets 30".
QString CutText::describe() const
{
    if (direction == QStringLiteral("empty header"))
        return where + QStringLiteral(": a header strip without any caption (%1 px high)").arg(given);
    return where + QStringLiteral(": \"") + text + QStringLiteral("\" needs %1 px %2, gets %3").arg(needed).arg(direction).arg(given);
}

QList<CutText> textsThatDoNotFit(const QWidget* window)
{
    // The window is checked first, then each descendant at any depth; check itself passes by
    // hidden widgets and other windows.
    Walker walker(window);
    walker.check(window);
    for (const QWidget* child : window->findChildren<QWidget*>())
        walker.check(child);
    return walker.cuts;
}

::testing::AssertionResult allTextsFit(const QWidget* window)
{
    if (!window || !window->isVisible())
        return ::testing::AssertionFailure() << "the window is not shown";
    // The picture is taken before the check, whether or not everything fits.
    saveShot(window);
    const QList<CutText> cuts = textsThatDoNotFit(window);
    if (cuts.isEmpty())
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << cuts.size() << " text(s) do not fit:";
    for (const CutText& cut : cuts)
        failure << "\n  " << cut.describe().toStdString();
    return failure;
}

// `start` is cut to `length`, then folder levels are added until the path is long enough, and the
// result is cut to exactly `length` UTF-16 units. For example, "C:" and 10 give "C:/level 1".
QString pathOfLength(const QString& start, int length)
{
    QString path = start.left(length);
    for (int level = 1; path.size() < length; ++level)
        path += QStringLiteral("/level %1 of the folders below").arg(level);
    return path.left(length);
}

// Adds the letters A to Z one at a time, starting over after Z; "ab" and 5 give "abABC".
QString nameOfLength(const QString& start, int length)
{
    QString name = start.left(length);
    for (char letter = 'A'; name.size() < length; letter = letter == 'Z' ? 'A' : char(letter + 1))
        name += QLatin1Char(letter);
    return name;
}

::testing::AssertionResult allTextsFitAtMinimumSize(QWidget* window)
{
    if (!window || !window->isVisible())
        return ::testing::AssertionFailure() << "the window is not shown";
    // Activated first, so that the layout's constraints on the window hold before its least size
    // is read.
    if (window->layout())
        window->layout()->activate();
    const QSize size = window->size();
    // A window that keeps its least size itself, when it is resized, ends at that size.
    window->resize(window->minimumSize());
    // The size is read only after pending events have run, since the window may keep a size of its
    // own.
    QApplication::processEvents();
    const QSize smallest = window->size();
    ::testing::AssertionResult result = allTextsFit(window);
    // The old size is restored before returning, also when the check failed.
    window->resize(size);
    QApplication::processEvents();
    if (!result)
        return ::testing::AssertionFailure()
               << "at its minimum size " << smallest.width() << "x" << smallest.height() << ": " << result.message();
    return result;
}

} // namespace host::testsupport
