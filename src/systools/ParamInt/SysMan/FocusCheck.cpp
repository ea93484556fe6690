#include "FocusCheck.h"

#include "host/Guard.h"

#include <QFocusEvent>
#include <QTimer>
#include <QWidget>

namespace {
// Set while a refused check brings the focus back: the control that loses it then was not left by
// the administrator, so its own check does not run.
bool restoringFocus = false;
} // namespace

FocusCheck::FocusCheck(QWidget* field, std::function<bool()> check)
    : QObject(field), field_(field), check_(std::move(check))
{
    field->installEventFilter(this);
}

bool FocusCheck::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && event->type() == QEvent::FocusOut && !restoringFocus) {
        // Only a move to another control counts; a message box or another window taking the
        // focus is not the administrator leaving the field.
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            if (!pending_) {
                pending_ = true;
                QTimer::singleShot(0, this, &FocusCheck::run);
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FocusCheck::run()
{
    if (!pending_)
        return;
    pending_ = false;
    if (!field_ || !field_->window()->isVisible() || !field_->isEnabled())
        return;
    bool mayLeave = true;
    host::guarded([&] { mayLeave = check_(); });
    if (!mayLeave && field_)
        moveFocus(field_);
}

void FocusCheck::moveFocus(QWidget* target)
{
    if (!target)
        return;
    restoringFocus = true;
    target->setFocus(Qt::OtherFocusReason);
    restoringFocus = false;
}
