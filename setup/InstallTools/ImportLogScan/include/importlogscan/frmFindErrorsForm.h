#pragma once

#include "importlogscan/LogLinesModel.h"
#include "importlogscan/LogListView.h"

#include <QStringList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

namespace importlogscan {

// The error viewer: every line of an import log in a list, and two buttons that step from one
// error line to the previous or next, selecting it and scrolling it towards the middle of the list.
// The scan fills it and then hands it the error count and the error lines' list positions.
class frmFindErrorsForm : public QWidget {
    Q_OBJECT
public:
    explicit frmFindErrorsForm(QWidget* parent = nullptr);

    // The list positions of the error lines as texts: element 0 and the last element are empty,
    // the ones between hold the positions in list order. Kept as a copy.
    void setErrorLineNrArray(const QStringList& value);
    void setErrorCount(int value);
    int ErrorCount() const { return errorCount_; }

    // Makes the previous error current (the first when none is yet) and shows it; nothing happens
    // while there are no errors. Returns 0.
    int PrevErrorLineNr();
    // Makes the next error current, staying on the last one, and shows it. Returns 0.
    int NextErrorLineNr();
    // Selects the current error line; scrolls so that it stands in the middle of the list when
    // that moves the list by at least half a page less one line, and otherwise leaves the list
    // where it is, so that small steps keep the page steady.
    void UpdateAndCenterErrorListBox();

    // What the scan fills in.
    LogListView* lstOutputText() const { return lstOutputText_; }
    QLabel* lblErrorCountText() const { return lblErrorCountText_; }
    // Sets the count label's text, widening the label when the text needs more room than it has.
    void setErrorCountText(const QString& text);
    // The width of a text in the list's font, in pixels.
    int textWidth(const QString& text) const;
    // Shows the scanned log; every row is `horizontalExtent` pixels wide, so that the widest line
    // can be scrolled into view.
    void setLogLines(LogScan&& scan, int horizontalExtent);
    const LogLinesModel& logLines() const { return *logLines_; }

    // 1-based position in the error array of the error shown; 0 before the first is shown.
    int currentError() const { return currentError_; }
    // How many list lines fit in the list, from its height and font size.
    int visibleRows() const { return visibleRows_; }
    // The list's top line as this window last set it.
    int lastTopLine() const { return lastTopLine_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applySizeRules();
    void computeVisibleRows();

    QGroupBox* fmHeader_ = nullptr;
    QPushButton* cmdPrevError_ = nullptr;
    QPushButton* cmdNextError_ = nullptr;
    QLabel* lblErrorCountText_ = nullptr;
    LogListView* lstOutputText_ = nullptr;
    LogLinesModel* logLines_ = nullptr;

    QStringList errorLineNrArray_;
    int errorCount_ = 0;
    int currentError_ = 0;
    int visibleRows_ = 0;
    int lastTopLine_ = 0;
};

// How many lines of a font of `pointSize` points fit into a height of `heightTwips`, as a whole number.
int visibleRowsFor(int heightTwips, double pointSize);

// The top line that puts list position `errorRow` in the middle of `visibleRows` lines (0 near the
// top of the list).
int centredTopLine(int errorRow, int visibleRows);

// Whether moving the top line from `lastTopLine` to `wantedTopLine` is worth a scroll.
bool worthScrolling(int lastTopLine, int wantedTopLine, int visibleRows);

} // namespace importlogscan
