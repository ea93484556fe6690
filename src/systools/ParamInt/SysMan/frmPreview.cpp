#include "frmPreview.h"

#include "host/Environment.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace {
constexpr int buttonWidth = 1700;   // twips
constexpr int buttonHeight = 375;
constexpr int margin = 105;
// The room below the text: the button between two margins. (Measured on the whole window, title bar
// and borders included, it was 1065 twips; Qt gives the window's inner height, without them.)
constexpr int belowText = margin + buttonHeight + margin;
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

    setMinimumSize(leastSize());
    resize(host::twipsToPixels(9600), host::twipsToPixels(6000));
    Form_Resize(host::pixelsToTwips(width()), host::pixelsToTwips(height()));
}

// The smallest window that still shows the button whole between its margins, and above it one line
// of the text whole, with the sideways scroll bar that a line wider than the box brings.
QSize frmPreview::leastSize() const
{
    const int textMargins = int(std::ceil(txtPreview->document()->documentMargin())) + txtPreview->frameWidth();
    const int scrollBar = txtPreview->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, txtPreview);
    const int oneLine = txtPreview->fontMetrics().lineSpacing() + 2 * textMargins + scrollBar;
    return {host::twipsToPixels(buttonWidth + 2 * margin), host::twipsToPixels(belowText) + oneLine};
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
    const int textHeight = std::max(0, heightTwips - belowText);
    const int textWidth = std::max(0, widthTwips - margin);
    txtPreview->setGeometry(0, 0, host::twipsToPixels(textWidth), host::twipsToPixels(textHeight));
    const int buttonLeft = std::max(0, widthTwips / 2 - buttonWidth / 2);
    cmdOK->setGeometry(host::twipsToPixels(buttonLeft), host::twipsToPixels(textHeight + margin),
                       host::twipsToPixels(buttonWidth), host::twipsToPixels(buttonHeight));
}

void frmPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize(host::pixelsToTwips(event->size().width()), host::pixelsToTwips(event->size().height()));
}
