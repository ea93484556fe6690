#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The wait window: a small window with one message, which the user cannot close, shown while a
// long step runs (see ShowWait and HideWait).
class frmMessage : public QWidget {
    Q_OBJECT
public:
    explicit frmMessage(QWidget* parent = nullptr);

    // Shows the message; a non-empty title becomes the window's caption, an empty one keeps it.
    void setMessage(const QString& message, const QString& title = QString());

    QLabel* lblMsg() const { return lblMsg_; }

private:
    QLabel* lblMsg_;
};
