// The desktop's keyboard and focus rules in windows of every kind: Enter on the focused button, and
// the focus back in the window that opened one that closes.
#include "host/MessageBox.h"
#include "host/WidgetMessageBoxes.h"
#include "host/WindowRules.h"

#include "WindowEvents.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using host::testsupport::processEventsUntil;

namespace {

class WindowRulesTest : public ::testing::Test {
protected:
    // Runs before each test, so every test works with the rules installed on the application.
    void SetUp() override { host::installWindowRules(*qApp); }

    // ASSERT_TRUE in a void helper returns only from this helper; the failure is recorded, but the
    // calling test goes on.
    static void showActive(QWidget& window) { ASSERT_TRUE(host::testsupport::showActive(window)); }
};

// A window of each kind with two buttons and a text box; `second` has the focus.
struct ButtonWindow {
    // Empty when the caller owns the window itself, as the tests that pass nullptr to
    // makeButtonWindow do; the widgets below are owned by their Qt parent, not by this struct.
    std::unique_ptr<QWidget> window;
    QPushButton* first = nullptr;
    QPushButton* second = nullptr;
    QLineEdit* box = nullptr;
    // Counted by the clicked connections each test makes; the builder leaves both at zero.
    int firstPressed = 0;
    int secondPressed = 0;
};

// `content` is where the widgets go: the window itself, or a main window's central widget. The
// box, then first, then second are created, so they take that order in the layout.
ButtonWindow makeButtonWindow(std::unique_ptr<QWidget> window, QWidget* content)
{
    ButtonWindow made;
    made.window = std::move(window);
    // Becomes content's layout, which is why dialog.layout() later finds it and can take another
    // widget.
    auto* layout = new QVBoxLayout(content);
    made.box = new QLineEdit(content);
    made.first = new QPushButton(QStringLiteral("&First"), content);
    made.second = new QPushButton(QStringLiteral("&Second"), content);
    layout->addWidget(made.box);
    layout->addWidget(made.first);
    layout->addWidget(made.second);
    // The raw pointers stay valid after the move, because the widgets belong to `content`, not to
    // `made`.
    return made;
}

} // namespace

TEST_F(WindowRulesTest, EnterPressesTheFocusedButtonInEveryKindOfWindow)
{
    const struct {
        const char* kind;
        std::function<ButtonWindow()> make;
    } kinds[] = {
        {"plain window",
         [] {
             auto window = std::make_unique<QWidget>();
             QWidget* content = window.get();
             return makeButtonWindow(std::move(window), content);
         }},
        {"main window",
         [] {
             auto window = std::make_unique<QMainWindow>();
             // The widgets go in a central widget, because a QMainWindow has a layout of its own.
             auto* content = new QWidget(window.get());
             window->setCentralWidget(content);
             return makeButtonWindow(std::move(window), content);
         }},
        {"dialog, buttons that never become the default",
         [] {
             auto window = std::make_unique<QDialog>();
             QWidget* content = window.get();
             ButtonWindow made = makeButtonWindow(std::move(window), content);
             // In a QDialog a focused auto-default button would be pressed by the dialog itself;
             // turning that off leaves the press to the rules.
             made.first->setAutoDefault(false);
             made.second->setAutoDefault(false);
             return made;
         }},
        {"window whose own Enter shortcut presses another button",
         [] {
             auto window = std::make_unique<QWidget>();
             QWidget* content = window.get();
             ButtonWindow made = makeButtonWindow(std::move(window), content);
             // Both Return and keypad Enter click `first`, yet the test expects the focused
             // `second` to win over the window's own shortcut.
             for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
                 QObject::connect(new QShortcut(key, content), &QShortcut::activated, made.first, &QPushButton::click);
             return made;
         }},
        {"dialog whose default is another button",
         [] {
             auto window = std::make_unique<QDialog>();
             QWidget* content = window.get();
             ButtonWindow made = makeButtonWindow(std::move(window), content);
             // A plain QDialog would press `first` on Enter, since it is the default and `second`
             // is not auto-default.
             made.first->setDefault(true);
             made.second->setAutoDefault(false);
             return made;
         }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        ButtonWindow made = kind.make();
        // Captures `made` by reference; the window and its buttons are destroyed with `made` at
        // the end of each pass, so no connection outlives it.
        QObject::connect(made.first, &QPushButton::clicked, [&made] { ++made.firstPressed; });
        QObject::connect(made.second, &QPushButton::clicked, [&made] { ++made.secondPressed; });
        showActive(*made.window);
        made.second->setFocus();
        ASSERT_TRUE(made.second->hasFocus());

        // Return and then keypad Enter, one press each, hence 2.
        QTest::keyClick(made.second, Qt::Key_Return);
        QTest::keyClick(made.second, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(made.secondPressed, 2);
        EXPECT_EQ(made.firstPressed, 0);

        // Held down, it presses once.
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        // The event is marked as auto-repeat, so the count stays at 2.
        QApplication::sendEvent(made.second, &held);
        EXPECT_EQ(made.secondPressed, 2);

        // With a modifier it is not the plain Enter.
        QTest::keyClick(made.second, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(made.secondPressed, 2);
        // Hidden so that the next kind's window becomes the active one.
        made.window->hide();
    }
}

TEST_F(WindowRulesTest, EnterElsewhereKeepsItsOwnMeaning)
{
    // In a text box of a dialog it presses the dialog's default button, not the last focused one.
    QDialog dialog;
    // The dialog is on the stack and owns the widgets, so no window is handed over.
    ButtonWindow made = makeButtonWindow(nullptr, &dialog);
    made.first->setDefault(true);
    QObject::connect(made.first, &QPushButton::clicked, [&made] { ++made.firstPressed; });
    QObject::connect(made.second, &QPushButton::clicked, [&made] { ++made.secondPressed; });
    auto* text = new QPlainTextEdit(&dialog);
    dialog.layout()->addWidget(text);
    showActive(dialog);
    made.second->setFocus();
    // `second` had the focus just before the box, yet the default button `first` is the one
    // pressed.
    made.box->setFocus();
    QTest::keyClick(made.box, Qt::Key_Return);
    EXPECT_EQ(made.firstPressed, 1);
    EXPECT_EQ(made.secondPressed, 0);

    // In a text of several lines it starts a new line.
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("a"));
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, QStringLiteral("b"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(made.firstPressed, 1);

    // A disabled button that had the focus is not pressed.
    made.second->setFocus();
    // Disabling may move the focus away, so the key is sent straight to the button.
    made.second->setEnabled(false);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(made.second, &enter);
    EXPECT_EQ(made.secondPressed, 0);
}

TEST_F(WindowRulesTest, AClosedDialogGivesTheFocusBackToTheWindowThatOpenedIt)
{
    QWidget main;
    ButtonWindow made = makeButtonWindow(nullptr, &main);
    showActive(main);
    made.second->setFocus();

    // Closed straight after a message box's answer, as a dialog's OK does.
    const auto previous = host::setMessageBoxService(std::make_shared<host::WidgetMessageBoxes>());
    QDialog dialog(&main);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    // The queued click runs inside the message box's modal loop and answers Yes on whatever modal
    // box is active then.
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog] {
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Yes)->click();
        });
        // Yes accepts the dialog, which ends exec(); the focus must then go back to `second` in
        // main.
        if (host::msgBox(QStringLiteral("Keep it?"), host::mb::YesNo) == host::mb::Yes)
            dialog.accept();
    });
    // Queued before exec(), so it runs inside the dialog's loop; it waits for the dialog to be
    // active before clicking OK.
    QTimer::singleShot(0, [&] {
        processEventsUntil([&] { return QApplication::activeWindow() == &dialog; });
        ok->setFocus();
        ok->click();
    });
    dialog.exec();
    // Restored so later tests use the previous message box service.
    host::setMessageBoxService(previous);

    EXPECT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == &main; }));
    EXPECT_EQ(QApplication::focusWidget(), made.second);
}

TEST_F(WindowRulesTest, TheFocusGoesBackPastWindowsThatClosedToo)
{
    // A message box opened by a dialog that then closes: the focus goes to the dialog's opener.
    QWidget main;
    ButtonWindow made = makeButtonWindow(nullptr, &main);
    showActive(main);
    made.box->setFocus();

    QDialog dialog;  // no parent: the window that was active when it was shown opened it
    showActive(dialog);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Title"), QStringLiteral("Sure?"), QMessageBox::Yes, &dialog);
    showActive(box);
    // The box goes first, then its dialog; the focus must skip the closed dialog and land on
    // main's text box.
    box.hide();
    dialog.hide();
    EXPECT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == &main; }));
    EXPECT_EQ(QApplication::focusWidget(), made.box);
}

TEST_F(WindowRulesTest, AWindowShownMeanwhileKeepsTheFocus)
{
    QWidget main;
    ButtonWindow made = makeButtonWindow(nullptr, &main);
    showActive(main);
    made.first->setFocus();

    QDialog first(&main);
    showActive(first);
    QDialog next(&main);
    // `first` closes while `next` is shown; handing the focus back to main must not take
    // activation from `next`.
    first.hide();
    showActive(next);
    // The condition is never true, so events run for the helper's whole span, giving any delayed
    // focus change time to happen.
    processEventsUntil([] { return false; });
    EXPECT_EQ(QApplication::activeWindow(), &next);

}
