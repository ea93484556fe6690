#include "StBar.h"

#include "FolderSizeWatch.h"
#include "FormMetrics.h"
#include "SchemaCompareSpecific.h"

#include "host/ElidedText.h"
#include "host/Environment.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int DesignWidth = 5820;
constexpr int DesignHeight = 540;
constexpr int BarHeight = 350;
constexpr int RefreshMilliseconds = 3000;

// The work folder's path may be longer than its panel, which keeps its width: the panel shows the
// path shortened in the middle with an ellipsis, and the whole path as its tool tip.
class PathPanel : public QLabel {
public:
    explicit PathPanel(QWidget* parent) : QLabel(parent) { setProperty(host::elidedTextProperty, true); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect room = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width());
        style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
    }
};

} // namespace

StBar::StBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StBar"));
    setFont(formFont());
    resize(host::twipsToPixels(DesignWidth), host::twipsToPixels(DesignHeight));
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::HLine);
    Frame1->setFrameShadow(QFrame::Sunken);
    Frame1->setFixedHeight(host::twipsToPixels(50));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(host::twipsToPixels(BarHeight));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Frame1);
    layout->addWidget(StatusBar1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    // Two panels, sized once from the bar's width at creation; the second gives way where the two
    // together are wider than the bar.
    panelOne = new PathPanel(StatusBar1);
    panelOne->setObjectName(QStringLiteral("one"));
    panelTwo = new QLabel(StatusBar1);
    panelTwo->setObjectName(QStringLiteral("two"));
    const int barWidth = width();
    panelOne->setFixedWidth(int(barWidth * 0.7));
    panelTwo->setMinimumWidth(0);
    panelTwo->setMaximumWidth(int(barWidth * 0.55));
    StatusBar1->addWidget(panelOne);
    StatusBar1->addWidget(panelTwo, 1);

    connect(Timer1, &QTimer::timeout, this, &StBar::Update);

    folder_ = WorkFolder();
    size_ = new FolderSizeWatch(folder_, this);
    Enable();
    Update();
}

void StBar::Enable()
{
    Timer1->setInterval(RefreshMilliseconds);
    Timer1->start();
}

void StBar::Update()
{
    if (folder_.isEmpty())
        return;
    panelTwo->setText(size_->text());
    panelOne->setText(folder_);
    panelOne->setToolTip(folder_);
}
