#include "ClosingQuestion.h"

#include "FocusCheck.h"

#include "host/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

ClosingQuestion::ClosingQuestion(QWidget* dialog) : QObject(dialog), dialog_(dialog)
{
    connect(qApp, &QApplication::focusChanged, this, &ClosingQuestion::focusChanged);
}

bool ClosingQuestion::inDialog(const QWidget* widget) const
{
    return widget && widget != dialog_ && widget->window() == dialog_;
}

void ClosingQuestion::focusChanged(QWidget* old, QWidget* now)
{
    // Only moves between the dialog's own controls count; a message box taking the focus and
    // giving it back does not.
    if (inDialog(old) && inDialog(now))
        previous_ = old;
}

int ClosingQuestion::ask(const QString& prompt, int style)
{
    QPointer<QWidget> had = dialog_->focusWidget();
    if (had && qobject_cast<QAbstractButton*>(had.data()) && previous_)
        had = previous_;
    const int answer = host::msgBox(prompt, style);
    if (answer == host::mb::Cancel && had && had->isEnabled() && had->isVisibleTo(dialog_))
        FocusCheck::moveFocus(had);
    return answer;
}
