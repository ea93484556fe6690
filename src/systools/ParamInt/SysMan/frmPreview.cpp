#include "frmPreview.h"

#include "host/Environment.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>

namespace {
constexpr int buttonWidth = 1700;   // twips
constexpr int buttonHeight = 375;
} // namespace

frmPreview::frmPreview(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Preview statement"));
    setSizeGripEnabled(true);

    txtPreview = new QPlainTextEdit(this);
    txtPreview->setObjectName(QStringLiteral("txtPreview"));
    txtPreview->setReadOnly(true);
    txtPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtPreview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtPreview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    // Esc closes the window too: the button is its cancel button as well.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    resize(host::twipsToPixels(9600), host::twipsToPixels(6000));
    Form_Resize(host::pixelsToTwips(width()), host::pixelsToTwips(height()));
}

void frmPreview::setText(const QString& text)
{
    txtPreview->setPlainText(text);
}

QString frmPreview::text() const
{
    return txtPreview->toPlainText();
}

void frmPreview::Form_Resize(int widthTwips, int heightTwips)
{
    const int textHeight = std::max(0, heightTwips - 1065);
    const int textWidth = std::max(0, widthTwips - 105);
    txtPreview->setGeometry(0, 0, host::twipsToPixels(textWidth), host::twipsToPixels(textHeight));
    const int buttonLeft = std::max(0, widthTwips / 2 - buttonWidth / 2);
    cmdOK->setGeometry(host::twipsToPixels(buttonLeft), host::twipsToPixels(textHeight + 105),
                       host::twipsToPixels(buttonWidth), host::twipsToPixels(buttonHeight));
}

void frmPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize(host::pixelsToTwips(event->size().width()), host::pixelsToTwips(event->size().height()));
}
