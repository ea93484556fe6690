#include "host/WindowRules.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace host {

namespace {

const QString rulesName = QStringLiteral("qvyxWindowRules");

// How far the focus goes back through windows that have closed in turn.
constexpr int longestOpenerChain = 16;

// Windows and dialogs (message boxes among them); menus, pop-up lists, tool tips and the splash
// window come and go without taking the focus from anyone.
bool isFocusWindow(const QObject* object)
{
    if (!object->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(object);
    if (!widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

bool isEnter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
           && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class WindowRules : public QObject {
public:
    explicit WindowRules(QApplication& application) : QObject(&application)
    {
        setObjectName(rulesName);
        application.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // A window's own Enter shortcut (a default button of its own making) gives way too.
            if (focusedButtonFor(watched, static_cast<QKeyEvent*>(event)))
                event->accept();
            break;
        case QEvent::KeyPress: return pressFocusedButton(watched, static_cast<QKeyEvent*>(event));
        case QEvent::Show:
            if (!event->spontaneous() && isFocusWindow(watched))
                noteOpener(static_cast<QWidget*>(watched));
            break;
        case QEvent::Hide:
            if (!event->spontaneous() && isFocusWindow(watched))
                returnFocusAfter(static_cast<QWidget*>(watched));
            break;
        default: break;
        }
        return false;
    }

private:
    // A push button takes Enter only inside a dialog, and there only when it may become the
    // default; here the button with the focus is pressed wherever it is. Held down, Enter presses
    // it once.
    static QPushButton* focusedButtonFor(QObject* watched, const QKeyEvent* key)
    {
        if (!isEnter(key))
            return nullptr;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible())
            return nullptr;
        return button;
    }

    static bool pressFocusedButton(QObject* watched, const QKeyEvent* key)
    {
        QPushButton* button = focusedButtonFor(watched, key);
        if (!button)
            return false;
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }

    void noteOpener(QWidget* window)
    {
        ++windowsShown_;
        QWidget* opener = QApplication::activeWindow();
        if (!opener || opener == window || !opener->isVisible())
            opener = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        if (opener == window)
            opener = nullptr;
        if (!openers_.contains(window))
            connect(window, &QObject::destroyed, this, [this, window] { openers_.remove(window); });
        openers_.insert(window, opener);
    }

    // The window's opener, the opener's opener, and so on: whichever of them is still open when the
    // focus goes back. Taken now, because the closed window may be gone by then.
    QList<QPointer<QWidget>> openerChain(const QWidget* window) const
    {
        QList<QPointer<QWidget>> chain;
        QWidget* opener = openers_.value(window);
        while (opener && chain.size() < longestOpenerChain && !chain.contains(opener)) {
            chain.append(opener);
            opener = openers_.value(opener);
        }
        return chain;
    }

    void returnFocusAfter(QWidget* closed)
    {
        const QList<QPointer<QWidget>> chain = openerChain(closed);
        if (chain.isEmpty())
            return;
        // Once the handler that closed the window is done: it may close the opener as well, or
        // open another window, which then keeps the focus.
        QTimer::singleShot(0, this, [this, chain, closed = QPointer<QWidget>(closed), shown = windowsShown_] {
            if (windowsShown_ != shown)
                return;
            const QWidget* active = QApplication::activeWindow();
            if (active && active->isVisible() && active != closed)
                return;
            QWidget* target = nullptr;
            for (const QPointer<QWidget>& opener : chain) {
                if (opener && opener->isVisible() && !opener->isMinimized()) {
                    target = opener;
                    break;
                }
            }
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
                target = modal;
            if (!target)
                return;
            if (QWidget* last = target->focusWidget())
                last->setFocus(Qt::ActiveWindowFocusReason);
            target->activateWindow();
        });
    }

    QHash<const QWidget*, QPointer<QWidget>> openers_;
    // Windows shown so far: one shown after another closed takes the focus itself.
    quint64 windowsShown_ = 0;
};

} // namespace

void installWindowRules(QApplication& application)
{
    if (application.findChild<QObject*>(rulesName, Qt::FindDirectChildrenOnly))
        return;
    new WindowRules(application);
}

} // namespace host
