#include "frmMessage.h"

#include "host/Environment.h"

#include <QLabel>

frmMessage::frmMessage(QWidget* parent)
    : QWidget(parent,
              // a tool window has no task-bar entry; without the close button the user cannot
              // dismiss the box while the step it announces still runs
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , lblMsg_(new QLabel(this))
{
    setObjectName(QStringLiteral("frmMessage"));
    setFixedSize(host::twipsToPixels(6780), host::twipsToPixels(1455));
    lblMsg_->setObjectName(QStringLiteral("lblMsg"));
    lblMsg_->setTextFormat(Qt::PlainText);
    lblMsg_->setWordWrap(true);
    lblMsg_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMsg_->setGeometry(host::twipsToPixels(360), host::twipsToPixels(240), host::twipsToPixels(6135),
                         host::twipsToPixels(975));
}

void frmMessage::setMessage(const QString& message, const QString& title)
{
    lblMsg_->setText(message);
    if (!title.isEmpty())
        setWindowTitle(title);
}
