#pragma once

#include <QObject>
#include <QList>
#include <QPointer>
#include <functional>

class QWidget;

// Checks a field when the focus leaves it for another control of its window; a refusal brings the
// focus back. The check runs just after the focus has moved, so that a click on a button that took
// the focus is complete first; a form that checks all its fields itself meanwhile (closing, saving)
// drops the waiting check with cancel(), so that no message shows twice.
class FocusCheck : public QObject {
public:
    // check shows its own message and answers whether the focus may stay where it went.
    FocusCheck(QWidget* field, std::function<bool()> check);

    void cancel() { pending_ = false; }
    // Cancels the checks of every field, before the form checks them all itself.
    static void cancelAll(const QList<FocusCheck*>& checks)
    {
        for (FocusCheck* check : checks)
            check->cancel();
    }
    // Puts the focus into a field after a refusal, without counting as leaving the control that
    // had it.
    static void moveFocus(QWidget* target);
    bool pending() const { return pending_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run();

    QPointer<QWidget> field_;
    std::function<bool()> check_;
    bool pending_ = false;
};
