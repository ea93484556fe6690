// The check that a window left alone does no work, and the form helpers that must leave it so.
#include "QuietWindow.h"

#include "host/FormFit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using host::testsupport::goesQuiet;

namespace {

// A label that asks to be painted again each time it is painted, as a widget does whose painting
// changes what it paints.
class RestlessLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        update();
    }
};

// Gives the window a label that a timer of the window repaints every tenth of a second for a while,
// after which the timer stops: a window whose views finish their delayed work late, as on a slow
// build.
void keepBusyFor(QWidget* window, int ms)
{
    auto* label = new QLabel(QStringLiteral("Working"), window);
    window->layout()->addWidget(label);
    auto* timer = new QTimer(window);
    timer->setObjectName(QStringLiteral("pulse"));
    QElapsedTimer busy;
    busy.start();
    QObject::connect(timer, &QTimer::timeout, label, [timer, label, busy, ms] {
        if (busy.elapsed() >= ms)
            timer->stop();
        label->update();
    });
    timer->start(100);
}

// A window with a caption and a tab page, as the forms make them.
struct Window {
    Window()
    {
        window.setObjectName(QStringLiteral("window"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Choose the server"), &window));
        tabs = new QTabWidget(&window);
        tabs->setObjectName(QStringLiteral("tabs"));
        tabs->addTab(new QLabel(QStringLiteral("First page")), QStringLiteral("First"));
        tabs->addTab(new QLabel(QStringLiteral("Second page")), QStringLiteral("Second"));
        layout->addWidget(tabs);
    }

    QWidget window;
    QTabWidget* tabs;
};

TEST(QuietWindowTest, APlainWindowGoesQuiet)
{
    Window shown;
    shown.window.show();
    EXPECT_TRUE(goesQuiet(&shown.window));
}

TEST(QuietWindowTest, AWindowThatIsNotShownIsRefused)
{
    Window hidden;
    const ::testing::AssertionResult result = goesQuiet(&hidden.window);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("not shown"), std::string::npos) << result.message();
}

// A window that never rests fails however long it is waited for. The failure names the widget that
// kept working and what it did, not what worked for a while and then stopped.
TEST(QuietWindowTest, AWidgetThatKeepsPaintingIsNamed)
{
    Window shown;
    auto* restless = new RestlessLabel(QStringLiteral("Status"), &shown.window);
    restless->setObjectName(QStringLiteral("status"));
    shown.window.layout()->addWidget(restless);
    keepBusyFor(&shown.window, 2500);
    shown.window.show();
    const ::testing::AssertionResult result = goesQuiet(&shown.window);
    ASSERT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("QLabel status Paint"), std::string::npos) << message;
    EXPECT_NE(message.find("window"), std::string::npos) << message;
    EXPECT_EQ(message.find("pulse"), std::string::npos) << message;
}

// Work that comes late and then ends is waited for: the window passes once it rests.
TEST(QuietWindowTest, AWindowThatRestsOnlyAfterASecondGoesQuiet)
{
    Window shown;
    keepBusyFor(&shown.window, 1000);
    shown.window.show();
    EXPECT_TRUE(goesQuiet(&shown.window));
}

// A timer of the form ticks in the watch: passed by only when the caller names it as one the form
// starts on purpose.
TEST(QuietWindowTest, ATimerIsWorkUnlessNamedAsPurposeful)
{
    Window shown;
    auto* refresh = new QTimer(&shown.window);
    refresh->setObjectName(QStringLiteral("refresh"));
    refresh->start(20);
    shown.window.show();
    const ::testing::AssertionResult unnamed = goesQuiet(&shown.window);
    ASSERT_FALSE(unnamed);
    EXPECT_NE(std::string(unnamed.message()).find("QTimer refresh Timer"), std::string::npos) << unnamed.message();
    EXPECT_TRUE(goesQuiet(&shown.window, {QStringLiteral("refresh")}));
}

// A window that keeps its texts whole at its minimum size, with tab bars among them, is at rest once
// laid out, on whichever page it shows.
TEST(QuietWindowTest, AWindowKeepingItsTextsWholeGoesQuiet)
{
    Window shown;
    host::keepTextsWholeAtMinimumSize(&shown.window);
    shown.window.show();
    for (int page = 0; page < shown.tabs->count(); ++page) {
        SCOPED_TRACE(page);
        shown.tabs->setCurrentIndex(page);
        EXPECT_TRUE(goesQuiet(&shown.window));
    }
    EXPECT_EQ(shown.tabs->tabBar()->elideMode(), Qt::ElideNone);
    EXPECT_FALSE(shown.tabs->tabBar()->usesScrollButtons());
}

} // namespace
