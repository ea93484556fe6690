#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// The question a dialog asks before it closes with changes ("save?", "keep?"). When the
// administrator cancels, the dialog stays, and the focus goes back to the control that had it
// before closing began: a click on a closing button takes the focus first, so the control before
// that button is the one meant. Leaving that control then checks it again.
class ClosingQuestion : public QObject {
public:
    explicit ClosingQuestion(QWidget* dialog);

    // Shows the question through the message box service and answers its result.
    int ask(const QString& prompt, int style);

private:
    void focusChanged(QWidget* old, QWidget* now);
    bool inDialog(const QWidget* widget) const;

    QWidget* dialog_;
    // The control of the dialog that had the focus before the one that has it now.
    QPointer<QWidget> previous_;
};
