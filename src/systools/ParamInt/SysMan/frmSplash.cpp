/*
 * A splash window: a picture drawn at run time fills a borderless, fixed-size window that stays on
 * top and is centred on the primary screen. Any key closes it, and every close emits closed().
 */
#include "frmSplash.h"

#include "host/Environment.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace {

// The product's picture, drawn rather than shipped as a file.
QPixmap splashPicture(const QSize& size)
{
    // The picture has the window's size and is filled with a gradient that runs from the top-left
    // corner to the bottom-right.
    QPixmap picture(size);
    QPainter painter(&picture);
    QLinearGradient background(0, 0, size.width(), size.height());
    background.setColorAt(0, QColor(0x10, 0x2a, 0x4c));
    background.setColorAt(1, QColor(0x2f, 0x6d, 0x9e));
    painter.fillRect(picture.rect(), background);
    painter.setPen(Qt::white);
    QFont title = painter.font();
    // Text sizes follow the height. Example: at 300 px the title is 50 px in the band from y 75 to
    // 150, and the subtitle is 21 px in the band from 150 to 200.
    title.setPixelSize(size.height() / 6);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(0, size.height() / 4, size.width(), size.height() / 4), Qt::AlignCenter,
                     QStringLiteral("QuorVYX"));
    QFont subtitle = painter.font();
    subtitle.setPixelSize(size.height() / 14);
    subtitle.setBold(false);
    painter.setFont(subtitle);
    painter.drawText(QRect(0, size.height() / 2, size.width(), size.height() / 6), Qt::AlignCenter,
                     QStringLiteral("System Management"));
    return picture;
}

} // namespace

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Closing only hides the window, and the object stays for its owner.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(host::twipsToPixels(7800), host::twipsToPixels(4755));
    // The window must be able to take focus to receive the key that closes it.
    setFocusPolicy(Qt::StrongFocus);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setScaledContents(true);
    Image1->setPixmap(splashPicture(size()));

    // Without a primary screen the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

void frmSplash::keyPressEvent(QKeyEvent*)
{
    close();
}

void frmSplash::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Emitted after the base handling, on every close and not only after a key.
    emit closed();
}
