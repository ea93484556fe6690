/*
 * Shows a scanned log in a list and moves a single selection through its error rows with the
 * previous and next buttons, keeping the current error near the middle of the page. A caller loads
 * the rows with setLogLines, then gives the count with setErrorCount and the row numbers as text
 * with setErrorLineNrArray, which resets stepping; the buttons then call PrevErrorLineNr or
 * NextErrorLineNr. Both steps end in UpdateAndCenterErrorListBox, which reads visibleRows_ and
 * lastTopLine_. Each resize, and each restore from the task bar, runs applySizeRules, which keeps
 * a least size, lays out the list and header, recounts the rows and centres again.
 */
#include "importlogscan/frmFindErrorsForm.h"

#include "host/Environment.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <cmath>
#include <cstdlib>

namespace importlogscan {

namespace {

// The window's layout, in twips.
constexpr int designWidth = 11685;
constexpr int designHeight = 8820;
// The least outer width, in twips, that applySizeRules lets the window keep.
constexpr int leastWidth = 9000;
constexpr int heightBelowHeader = 1000;  // the least the window's height reaches below the header
constexpr int heightBesideList = 500;    // title bar, borders and gap: the outer height the list leaves
// Twips taken off the outer width to give the width of both the list and the header.
constexpr int rightMargin = 128;
// Point size of both fonts; visibleRowsFor also divides the list's height by it.
constexpr double fontPoints = 9.75;
// The count label's design width, below which setErrorCountText never shrinks it.
constexpr int labelWidth = 2895;

// Each of the four values is converted on its own, so rounding applies to the width and height
// rather than to the right and bottom edges.
QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(host::twipsToPixels(left), host::twipsToPixels(top), host::twipsToPixels(width),
                 host::twipsToPixels(height));
}

QFont windowFont()
{
    // The style hint lets Qt choose a fixed-pitch substitute when the named family is missing; the
    // list inherits this font from the window.
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(fontPoints);
    return font;
}

QFont headerFont()
{
    // Used by the header and also set on the next button, which is a child of the window and so
    // does not inherit the header's font.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(fontPoints);
    return font;
}

} // namespace

// Twips divided by 20 give points, and points divided by the point size give rows: 5715 twips is
// 285.75 points, which over 9.75 is 29.3, so 29 rows. A zero or negative point size gives 0 rows
// instead of dividing by it.
int visibleRowsFor(int heightTwips, double pointSize)
{
    if (pointSize <= 0)
        return 0;
    // Twenty twips make a point; halves round to even.
    return int(std::nearbyint(heightTwips / 20.0 / pointSize));
}

// Puts the error row half a page below the top line: row 100 with 30 rows gives 100 - 15 = 85.
// Values of 1 or less give 0, so errors near the start leave the list at its top.
int centredTopLine(int errorRow, int visibleRows)
{
    const double wanted = errorRow - visibleRows / 2.0;
    // nearbyint follows the current rounding mode, to even by default, so 1.5 and 2.5 both become
    // 2.
    return wanted > 1 ? int(std::nearbyint(wanted)) : 0;
}

// Scrolls only when the move is at least half a page less one line: with 30 rows the threshold is
// 14, so 0 to 14 scrolls but 0 to 13 does not. With one row the threshold is -0.5, so every move
// passes. The qint64 cast keeps the subtraction from overflowing int.
bool worthScrolling(int lastTopLine, int wantedTopLine, int visibleRows)
{
    return std::abs(qint64(lastTopLine) - wantedTopLine) >= visibleRows / 2.0 - 1;
}

// Children are placed from design numbers in twips. computeVisibleRows runs at the end so that
// visibleRows_ has a value without waiting for a resize event.
frmFindErrorsForm::frmFindErrorsForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("QuorVYX Error Searcher"));
    setFont(windowFont());

    fmHeader_ = new QGroupBox(this);
    fmHeader_->setObjectName(QStringLiteral("fmHeader"));
    fmHeader_->setFont(headerFont());
    fmHeader_->setGeometry(twipsRect(0, 0, 9015, 1065));

    cmdPrevError_ = new QPushButton(QStringLiteral("<< Previous Error <<"), fmHeader_);
    cmdPrevError_->setObjectName(QStringLiteral("cmdPrevError"));
    cmdPrevError_->setGeometry(twipsRect(300, 300, 2190, 525));

    lblErrorCountText_ = new QLabel(QStringLiteral("Number of Errors found : 0"), fmHeader_);
    lblErrorCountText_->setObjectName(QStringLiteral("lblErrorCountText"));
    // The count text is shown exactly as given, never read as rich text.
    lblErrorCountText_->setTextFormat(Qt::PlainText);
    lblErrorCountText_->setGeometry(twipsRect(5850, 450, labelWidth, 390));

    // The next-error button belongs to the window, in front of the header.
    cmdNextError_ = new QPushButton(QStringLiteral(">> Next Error >>"), this);
    cmdNextError_->setObjectName(QStringLiteral("cmdNextError"));
    cmdNextError_->setFont(headerFont());
    // The geometry is in window coordinates and lies inside the header's rectangle, between the
    // previous button and the label.
    cmdNextError_->setGeometry(twipsRect(2925, 300, 2190, 525));
    cmdNextError_->raise();

    lstOutputText_ = new LogListView(this);
    lstOutputText_->setObjectName(QStringLiteral("lstOutputText"));
    // The list starts 60 twips below the header, whose design height is 1065.
    lstOutputText_->setGeometry(twipsRect(0, 1125, 9015, 5715));
    // The window is the model's parent and owns it; the list only views it.
    logLines_ = new LogLinesModel(this);
    lstOutputText_->setModel(logLines_);

    // The lambdas drop the int that both step methods return.
    connect(cmdPrevError_, &QPushButton::clicked, this, [this] { PrevErrorLineNr(); });
    connect(cmdNextError_, &QPushButton::clicked, this, [this] { NextErrorLineNr(); });

    resize(host::twipsToPixels(designWidth), host::twipsToPixels(designHeight));
    computeVisibleRows();
}

// Entries are row numbers as text. Entry 0 is never shown, because UpdateAndCenterErrorListBox
// needs currentError_ of at least 1. The first Prev or Next after this call selects entry 1.
void frmFindErrorsForm::setErrorLineNrArray(const QStringList& value)
{
    errorLineNrArray_ = value;
    // New error lines: stepping starts again from the first.
    currentError_ = 0;
}

// Gates both step methods; it is not checked against the length of the array.
void frmFindErrorsForm::setErrorCount(int value)
{
    errorCount_ = value;
}

int frmFindErrorsForm::PrevErrorLineNr()
{
    if (errorCount_ >= 1) {
        // Clamps at entry 1. From the reset value 0 this also lands on entry 1, which selects the
        // first error.
        currentError_ = std::max(currentError_ - 1, 1);
        UpdateAndCenterErrorListBox();
    }
    // Returns 0 in every case.
    return 0;
}

int frmFindErrorsForm::NextErrorLineNr()
{
    if (errorCount_ >= 1) {
        // value() gives an empty string past the end, so Next stays on the last non-empty entry
        // whether or not the array ends with an empty one. With {"", "5", "100", "102", ""} it
        // stops at entry 3.
        if (!errorLineNrArray_.value(currentError_ + 1).isEmpty())
            ++currentError_;
        UpdateAndCenterErrorListBox();
    }
    return 0;
}

// Parses the current entry as a model row, scrolls when the move is large enough, and selects that
// row.
void frmFindErrorsForm::UpdateAndCenterErrorListBox()
{
    if (errorCount_ < 1 || currentError_ < 1)
        return;
    bool isNumber = false;
    const int errorRow = errorLineNrArray_.value(currentError_).toInt(&isNumber);
    // A non-numeric entry leaves the view and selection as they were.
    if (!isNumber)
        return;
    const int wanted = centredTopLine(errorRow, visibleRows_);
    // lastTopLine_ changes only when the list scrolls, so small steps are measured from where the
    // list was last moved: after 100 sets the top line to 85, row 102 wants 87, which is 2 lines
    // away and below 14, so the page stays.
    if (worthScrolling(lastTopLine_, wanted, visibleRows_)) {
        lstOutputText_->setTopLine(wanted);
        lastTopLine_ = wanted;
    }
    // A row past the model's end gives an invalid index; nothing is selected, though the list may
    // still have scrolled.
    const QModelIndex index = logLines_->index(errorRow, 0);
    if (index.isValid())
        lstOutputText_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

// The fonts that stand in for the window's own can be wider, and counts can be long: the label
// grows to the right rather than cut the number off.
void frmFindErrorsForm::setErrorCountText(const QString& text)
{
    lblErrorCountText_->setText(text);
    // sizeHint follows the new text, so the max keeps the design width for short counts and takes
    // the text's width for long ones; the height stays as it is.
    lblErrorCountText_->resize(std::max(host::twipsToPixels(labelWidth), lblErrorCountText_->sizeHint().width()),
                               lblErrorCountText_->height());
}

int frmFindErrorsForm::textWidth(const QString& text) const
{
    // Measured in the list's own font, in pixels.
    return QFontMetrics(lstOutputText_->font()).horizontalAdvance(text);
}

void frmFindErrorsForm::setLogLines(LogScan&& scan, int horizontalExtent)
{
    // Every row shares one size: the given width and one line height of the list's font. The scan
    // is moved into the model.
    const int rowHeight = QFontMetrics(lstOutputText_->font()).height();
    logLines_->setLog(std::move(scan), QSize(horizontalExtent, rowHeight));
}

void frmFindErrorsForm::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first; the layout follows.
    QWidget::resizeEvent(event);
    applySizeRules();
}

// Coming back from the task bar lays the window out again, as a change of size does.
void frmFindErrorsForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only a change away from minimized lays the window out again; other state changes pass
    // through.
    if (event->type() == QEvent::WindowStateChange
        && (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized))
        applySizeRules();
}

// The window keeps a least size and the list and the header follow its size. The rules speak of
// the window's outer size, title bar and borders included.
void frmFindErrorsForm::applySizeRules()
{
    // While minimized the sizes mean nothing for the layout, so the list keeps its size and
    // nothing is recentred; restoring runs these rules again.
    if (isMinimized())
        return;
    // The frame's size minus the client size gives the title bar and borders, so the rules below
    // can work on the outer size.
    const QSize decoration = frameGeometry().size() - size();
    int width = host::pixelsToTwips(this->width() + decoration.width());
    int height = host::pixelsToTwips(this->height() + decoration.height());
    const int headerHeight = host::pixelsToTwips(fmHeader_->height());
    bool tooSmall = false;
    // With the header's design height of 1065 twips, the outer height never stays below 2065.
    if (headerHeight + heightBelowHeader > height) {
        height = headerHeight + heightBelowHeader;
        tooSmall = true;
    }
    if (width < leastWidth) {
        width = leastWidth;
        tooSmall = true;
    }
    if (tooSmall) {
        // resize takes the client size, so the decoration is taken off again.
        resize(host::twipsToPixels(width) - decoration.width(), host::twipsToPixels(height) - decoration.height());
        // The size is read back after resize, and the larger value kept, so the list and header
        // never use less than the window actually got.
        width = std::max(width, host::pixelsToTwips(this->width() + decoration.width()));
        height = std::max(height, host::pixelsToTwips(this->height() + decoration.height()));
    }

    // With an outer height of 8820 twips and a header of 1065, the list gets 8820 - 1065 - 500 =
    // 7255 twips.
    lstOutputText_->resize(host::twipsToPixels(width - rightMargin),
                           host::twipsToPixels(height - headerHeight - heightBesideList));
    fmHeader_->resize(host::twipsToPixels(width - rightMargin), fmHeader_->height());
    // The rows are recounted before recentring, because centring divides by visibleRows_.
    computeVisibleRows();
    UpdateAndCenterErrorListBox();
}

void frmFindErrorsForm::computeVisibleRows()
{
    // The height is turned into twips so that visibleRowsFor gets its unit.
    visibleRows_ = visibleRowsFor(host::pixelsToTwips(lstOutputText_->height()), lstOutputText_->font().pointSizeF());
}

} // namespace importlogscan
