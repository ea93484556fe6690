/*
 * Shows a small window with a wrapped status text and a bar from 0 to 100 while a report works.
 * Progress adds each share to a running float total, capped at the bar's maximum, and the bar
 * shows it rounded; Status replaces the text.
 */
#include "cubereports/frmProgress.h"

#include "cubereports/FuncModule.h"
#include "host/Environment.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <cmath>

namespace cubereports {

// A title bar without a close button, since only WindowTitleHint is asked for under
// CustomizeWindowHint.
frmProgress::frmProgress(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Work in progress"));

    frStatus = new QGroupBox(QStringLiteral("Status:"), this);
    frStatus->setObjectName(QStringLiteral("frStatus"));
    lblStatus = new QLabel(frStatus);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setTextFormat(Qt::PlainText);
    lblStatus->setWordWrap(true);
    lblStatus->setMinimumSize(host::twipsToPixels(4200), host::twipsToPixels(500));
    auto* statusLayout = new QVBoxLayout(frStatus);
    statusLayout->addWidget(lblStatus);

    prgBar = new QProgressBar(this);
    prgBar->setObjectName(QStringLiteral("prgBar"));
    prgBar->setTextVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frStatus);
    layout->addWidget(prgBar);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Form_Load();
}

void frmProgress::Form_Load()
{
    prgBar->setMinimum(0);
    prgBar->setMaximum(100);
    value_ = 0;
    prgBar->setValue(0);
    adjustSize();
    CenterForm(this);
}

void frmProgress::Progress(float nProgress)
{
    const float maximum = float(prgBar->maximum());
    // Kept as a float so small shares add up: 2.4 plus 0.2 gives 2.6 and the bar shows 3, while
    // 99.6 plus 0.7 would pass 100 and is held at 100.
    value_ = value_ + nProgress > maximum ? maximum : value_ + nProgress;
    prgBar->setValue(int(std::lround(value_)));
}

void frmProgress::Status(const QString& sStatus)
{
    // The reports end a status line with CR LF; the label breaks the line at the LF alone.
    lblStatus->setText(QString(sStatus).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

} // namespace cubereports
