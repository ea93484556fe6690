/*
 * Builds the selection dialog a report shows: one tab lists objects with check boxes and sortable
 * columns, the other holds a checkable tree of report sections, with an index check box, a
 * connection label and Select All, Select None, Report and Close buttons. The controls are filled
 * lazily: the first setter or showing calls ensureLoaded, which fills the list and tree from the
 * tables set beforehand. Report reads the checks back into those tables and hides the dialog with
 * lastAction_ set to laReport; Close and the close box hide it with laCancel. The quiet_ counter
 * marks check changes made by code, so the tree's parent and child rule answers only the user's
 * clicks.
 */
#include "cubereports/frmInfo.h"

#include "cubereports/FuncModule.h"
#include "cubereports/Messages.h"
#include "host/BusyCursor.h"
#include "host/Desktop.h"
#include "host/Environment.h"
#include "host/FormFit.h"
#include "host/NativeNames.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace cubereports {

namespace {

// The list and tree controls' sizes, in twips, as the dialog was laid out.
constexpr int ListWidthTwips = 7800;
constexpr int ListHeightTwips = 3600;

// Draws a 12 by 12 dark grey triangle on a transparent pixmap, its tip at y 2 when pointing up and
// at y 10 when pointing down; these are the sort marks put on the list header.
QIcon triangle(bool pointingUp)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::darkGray);
    const QPolygonF shape = pointingUp ? QPolygonF({QPointF(1, 10), QPointF(11, 10), QPointF(6, 2)})
                                       : QPolygonF({QPointF(1, 2), QPointF(11, 2), QPointF(6, 10)});
    painter.drawPolygon(shape);
    return QIcon(pixmap);
}

} // namespace

// Holds the two sort marks under the keys asc and desc, the keys lstCubes_ColumnClick asks for.
ImageList::ImageList(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("imlSort"));
    images_.insert(QStringLiteral("asc"), triangle(true));
    images_.insert(QStringLiteral("desc"), triangle(false));
}

frmInfo::frmInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInfo"));
    // Together with the fixed-size layout constraint below, this keeps the dialog at the size its
    // contents need.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    tabInfo = new QTabWidget(this);
    tabInfo->setObjectName(QStringLiteral("tabInfo"));

    // Made without a parent; addTab below gives both trees to the tab widget.
    lstCubes = new QTreeWidget;
    lstCubes->setObjectName(QStringLiteral("lstCubes"));
    lstCubes->setRootIsDecorated(false);
    lstCubes->setUniformRowHeights(true);
    lstCubes->setAllColumnsShowFocus(true);
    lstCubes->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Header clicks go to lstCubes_ColumnClick rather than to the built-in sorting, and the
    // header's own indicator stays hidden because the asc and desc icons show the order.
    lstCubes->header()->setSectionsClickable(true);
    lstCubes->header()->setSortIndicatorShown(false);
    lstCubes->header()->setStretchLastSection(false);
    lstCubes->setMinimumSize(host::twipsToPixels(ListWidthTwips), host::twipsToPixels(ListHeightTwips));
    imlSort = new ImageList(this);

    tvInformation = new QTreeWidget;
    tvInformation->setObjectName(QStringLiteral("tvInformation"));
    tvInformation->setHeaderHidden(true);
    tvInformation->setColumnCount(1);
    tvInformation->setMinimumSize(host::twipsToPixels(ListWidthTwips), host::twipsToPixels(ListHeightTwips));

    tabInfo->addTab(lstCubes, QStringLiteral("C&ubes"));
    tabInfo->addTab(tvInformation, QStringLiteral("&Information"));

    chkIndex = new QCheckBox(QStringLiteral("Index in report"), this);
    chkIndex->setObjectName(QStringLiteral("chkIndex"));

    frConnection = new QGroupBox(QStringLiteral("Current Connection."), this);
    frConnection->setObjectName(QStringLiteral("frConnection"));
    lblServer = new QLabel(frConnection);
    lblServer->setObjectName(QStringLiteral("lblServer"));
    // Plain text, so that an ampersand or angle bracket in a server name shows as written.
    lblServer->setTextFormat(Qt::PlainText);
    auto* connectionLayout = new QVBoxLayout(frConnection);
    connectionLayout->addWidget(lblServer);

    cmdSelAll = new QPushButton(QStringLiteral("Select &All"), this);
    cmdSelAll->setObjectName(QStringLiteral("cmdSelAll"));
    cmdSelNone = new QPushButton(QStringLiteral("Select &None"), this);
    cmdSelNone->setObjectName(QStringLiteral("cmdSelNone"));
    cmdReport = new QPushButton(QStringLiteral("&Report"), this);
    cmdReport->setObjectName(QStringLiteral("cmdReport"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Neither a default nor a cancel button: Enter and Escape press nothing.
    for (QPushButton* button : {cmdSelAll, cmdSelNone, cmdReport, cmdClose}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto* selection = new QHBoxLayout;
    selection->addWidget(cmdSelAll);
    selection->addWidget(cmdSelNone);
    selection->addStretch();
    selection->addWidget(chkIndex);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(frConnection, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdReport);
    buttons->addWidget(cmdClose);
    bottom->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabInfo);
    layout->addLayout(selection);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdReport, &QPushButton::clicked, this, [this] { cmdReport_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdSelAll, &QPushButton::clicked, this, [this] { cmdSelAll_Click(); });
    connect(cmdSelNone, &QPushButton::clicked, this, [this] { cmdSelNone_Click(); });
    connect(lstCubes->header(), &QHeaderView::sectionClicked, this,
            [this](int logicalIndex) { lstCubes_ColumnClick(logicalIndex + 1); });
    connect(tvInformation, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int) {
        // itemChanged also fires for changes made by code, including those tvInformation_NodeCheck
        // makes itself; while quiet_ is above zero they are ignored, which keeps the rule from
        // cascading.
        if (quiet_ == 0)
            tvInformation_NodeCheck(node);
    });
    // The sections stay expanded: a collapsed node opens again at once.
    connect(tvInformation, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* node) { tvInformation->expandItem(node); });
}

frmInfo::~frmInfo() = default;

// The first caller loads the dialog and later calls return at once. The tables and column settings
// must therefore be set before any setter below or the first showing, since Form_Load fills the
// controls from what is set at that moment.
void frmInfo::ensureLoaded()
{
    if (loaded_)
        return;
    loaded_ = true;
    Form_Load();
}

void frmInfo::Form_Load()
{
    host::BusyCursor busy;
    // Nothing is chosen until Report or Close sets the action.
    lastAction_ = laNone;
    tabInfo->setCurrentIndex(0);
    fillList();
    fillTree();
    // Centred once the list has grown to its texts.
    adjustSize();
    CenterForm(this);
}

// The report's column widths suit the fonts the dialog was made for. A column is widened to its
// widest text (the caption, with room for the sort image a click puts beside it, and every row), and
// the list to its columns, so that no name is cut and no sideways scrolling is needed. A column the
// report gives no width stays out of sight.
void frmInfo::fitColumns()
{
    const int imageRoom = style()->pixelMetric(QStyle::PM_SmallIconSize) + style()->pixelMetric(QStyle::PM_HeaderMargin);
    for (int i = 0; i < lstCubes->columnCount(); ++i) {
        if (lstCubes->columnWidth(i) > 0)
            host::fitColumn(lstCubes, i, imageRoom);
    }
    host::fitListToColumns(lstCubes, host::twipsToPixels(ListWidthTwips));
}

void frmInfo::setCaption(const QString& caption)
{
    ensureLoaded();
    setWindowTitle(caption);
}

void frmInfo::setHelpContextID(int id)
{
    ensureLoaded();
    helpContextId_ = id;
}

void frmInfo::setServerCaption(const QString& caption)
{
    ensureLoaded();
    lblServer->setText(caption);
}

void frmInfo::setFirstTabCaption(const QString& caption)
{
    ensureLoaded();
    tabInfo->setTabText(0, caption);
}

// Reported as 1 or 0 rather than as a bool.
int frmInfo::chkIndexValue()
{
    ensureLoaded();
    return chkIndex->isChecked() ? 1 : 0;
}

void frmInfo::showEvent(QShowEvent* event)
{
    ensureLoaded();
    QDialog::showEvent(event);
}

void frmInfo::cmdReport_Click()
{
    // The tables are brought up to date before hiding, so a caller that reads them after the
    // showing sees the user's checks and the list's current order.
    readTablesBack();
    lastAction_ = laReport;
    // Hidden rather than closed, so a later showing finds the checks, sort order and tab as they
    // were left.
    hide();
}

void frmInfo::cmdClose_Click()
{
    // Close leaves the tables as they were last read back or set.
    lastAction_ = laCancel;
    hide();
}

// The close box ends the showing as Close does.
void frmInfo::reject()
{
    cmdClose_Click();
}

void frmInfo::keyPressEvent(QKeyEvent* event)
{
    // F1 is taken here because the dialog has no help button.
    if (event->key() == Qt::Key_F1) {
        showHelp();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();  // no cancel button
        return;
    }
    QDialog::keyPressEvent(event);
}

QString frmInfo::helpFilePath()
{
    // Looks in HTML_help one folder above the program's folder and turns the result into a native
    // absolute path.
    return host::absoluteNativeName(host::programFolder() + QStringLiteral("/../HTML_help/Sys-man-Report.chm"));
}

// The help file is not part of the tool set; when one has been installed, F1 opens it. The desktop
// opens it at its start page, since it cannot be told the topic.
void frmInfo::showHelp()
{
    showHelpFile(helpFilePath());
}

void frmInfo::showHelpFile(const QString& path)
{
    // With no file at that path nothing happens; if the desktop cannot open it, the callback
    // reports the path after the no-viewer text.
    if (host::isNativeFile(path))
        host::desktop().openDocument(path, [path] { reportMessage(text::NoHelpViewer + path); });
}

void frmInfo::cmdSelAll_Click()
{
    setAllChecks(true);
}

void frmInfo::cmdSelNone_Click()
{
    setAllChecks(false);
}

// Columns are numbered from 1. A new column starts ascending and takes the mark off the old one;
// clicking the same column again flips the order. For example, clicking column 2 twice sorts by
// its text ascending then descending, and a click on column 3 after that clears column 2's icon
// and sorts column 3 ascending.
void frmInfo::lstCubes_ColumnClick(int column)
{
    auto setImage = [this](int headerColumn, const QString& key) {
        lstCubes->headerItem()->setIcon(headerColumn - 1, key.isEmpty() ? QIcon() : imlSort->image(key));
        // The key is kept in the header item as well, so headerImage can tell which mark a column
        // carries.
        lstCubes->headerItem()->setData(headerColumn - 1, Qt::UserRole, key);
    };
    if (column != sortColumn_) {
        if (sortColumn_ != -1)
            setImage(sortColumn_, QString());
        sortOrder_ = Qt::AscendingOrder;
        setImage(column, QStringLiteral("asc"));
    } else if (sortOrder_ == Qt::DescendingOrder) {
        sortOrder_ = Qt::AscendingOrder;
        setImage(column, QStringLiteral("asc"));
    } else {
        sortOrder_ = Qt::DescendingOrder;
        setImage(column, QStringLiteral("desc"));
    }
    sortColumn_ = std::int16_t(column);
    lstCubes->sortItems(column - 1, sortOrder_);
}

QString frmInfo::headerImage(int column) const
{
    return lstCubes->headerItem()->data(column - 1, Qt::UserRole).toString();
}

// Unchecking a node unchecks its direct children, and checking one checks its parent; quiet_ is
// raised for these changes, so the rule reaches only one level. A checked grandchild therefore
// stays checked when its grandparent is unchecked.
void frmInfo::tvInformation_NodeCheck(QTreeWidgetItem* node)
{
    if (!node)
        return;
    ++quiet_;
    const bool checked = node->checkState(0) == Qt::Checked;
    if (!checked) {
        for (int i = 0; i < node->childCount(); ++i)
            node->child(i)->setCheckState(0, Qt::Unchecked);
    }
    if (checked && node->parent())
        node->parent()->setCheckState(0, Qt::Checked);
    --quiet_;
}

} // namespace cubereports
