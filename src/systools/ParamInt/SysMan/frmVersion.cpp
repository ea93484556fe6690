/*
 * Builds the about box: the product name in a larger bold font above a frame that shows the
 * current version from SysMan::CurrentVersion. The box is made at least as wide as its title bar
 * needs, sized to its contents, and centred on the main window.
 */
#include "frmVersion.h"

#include "SysManModule.h"

#include "host/WidgetMessageBoxes.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmVersion::frmVersion(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVersion"));
    setWindowTitle(QStringLiteral("About QuorVYX"));

    auto* product = new QLabel(QStringLiteral("QuorVYX"), this);
    QFont productFont = product->font();
    productFont.setBold(true);
    // Scales the label's default point size by 1.5; for example, 8 points becomes 12.
    productFont.setPointSizeF(productFont.pointSizeF() * 1.5);
    product->setFont(productFont);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* installed = new QLabel(QStringLiteral("Installed VYX Version"), frame);
    auto* current = new QLabel(QStringLiteral("Current Version :"), frame);
    lblVYXVersion = new QLabel(frame);
    lblVYXVersion->setObjectName(QStringLiteral("lblVYXVersion"));
    // Plain text, so whatever CurrentVersion returns is never read as markup.
    lblVYXVersion->setTextFormat(Qt::PlainText);
    auto* versionLine = new QHBoxLayout;
    versionLine->addWidget(current);
    versionLine->addWidget(lblVYXVersion, 1);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(installed);
    frameLayout->addLayout(versionLine);

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);  // Esc rejects, which closes too

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(product);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    lblVYXVersion->setText(SysMan::CurrentVersion());
    // The box's contents are narrower than its title: a window manager would cut the title short.
    setMinimumWidth(host::titleBarWidth(*this, windowTitle()));
    // Sizing comes before centring, so the centring uses the final size.
    adjustSize();
    SysMan::CenterOnMainWindow(this);
}
