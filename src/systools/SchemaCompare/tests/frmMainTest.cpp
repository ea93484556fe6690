/*
 * Google tests that drive the main window of the difference tool through the startup checks, the
 * two wizards, the status bar, window geometry and closing. The fixture builds a work area first
 * and then a temporary registry whose installation points at its tools folder, so each window
 * finds a difference program. Most tests construct frmMain, click its buttons by object name, and
 * call settle() after closing a wizard so deferred deletions finish before the wizard pointers are
 * checked. LockedFolder makes the work folder impossible to remove, which drives the prompt that
 * appears when the window is closed.
 */
#include "frmMain.h"

#include "FileFunctions.h"
#include "FormTestSupport.h"
#include "Resources.h"
#include "frmMessage.h"
#include "frmSchemas.h"
#include "frmScripts.h"

#include "ScriptedMessageBoxes.h"
#include "TemporaryRegistry.h"
#include "WindowEvents.h"

#include "host/MessageBox.h"
#include "host/WidgetMessageBoxes.h"

#include <QAbstractButton>
#include <QApplicationStateChangeEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using host::testsupport::ScriptedMessageBoxes;
using host::testsupport::TemporaryRegistry;

namespace {

// Runs the deletions that closed windows asked for.
void settle()
{
    // Windows closed with deleteLater are destroyed only here, so wizard pointers held by frmMain
    // read null only after this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A folder below the work folder that nobody can delete until unlock(): read-only for an
// ordinary user, immutable for the superuser (where the system allows it).
class LockedFolder {
public:
    // The file is written before locking because a locked folder accepts no new entries; that file
    // is what the later removal fails to delete.
    explicit LockedFolder(const QString& inside) : folder_(inside + QStringLiteral("/locked"))
    {
        formtest::writeFile(folder_ + QStringLiteral("/file"), "x");
        const QByteArray path = folder_.toLocal8Bit();
        // An ordinary user loses write permission on the folder (0500), so no entry in it can be
        // unlinked; the superuser ignores permission bits, so the immutable attribute is used
        // instead.
        if (geteuid() != 0) {
            locked_ = chmod(path.constData(), 0500) == 0;
            return;
        }
        const int fd = open(path.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        // locked_ stays false when the filesystem refuses the flag ioctls, and callers skip the
        // test in that case.
        if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            locked_ = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            close(fd);
    }
    // The lock is undone on destruction so the work area can still be cleaned up after a test that
    // fails part-way.
    ~LockedFolder() { unlock(); }
    bool locked() const { return locked_; }
    void unlock()
    {
        // A folder that was never locked is left alone, and locked_ is reset at the end, so a
        // second call (from the destructor after an explicit unlock) does nothing.
        if (!locked_)
            return;
        const QByteArray path = folder_.toLocal8Bit();
        if (geteuid() != 0) {
            chmod(path.constData(), 0700);
        } else {
            const int fd = open(path.constData(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0)
                close(fd);
        }
        locked_ = false;
    }

private:
    QString folder_;
    bool locked_ = false;
};

class frmMainTest : public ::testing::Test {
protected:
    // work is declared before registry, so it is already built when its path is used here;
    // reordering the members would read an unconstructed WorkArea.
    frmMainTest()
        : registry(TemporaryRegistry::installation(QStringLiteral("1.2"), work.path() + QStringLiteral("/tools")))
    {
    }

    // Returns null when no button has that object name, which makes the calling test crash rather
    // than fail an assertion.
    QPushButton* button(frmMain& window, const char* name)
    {
        return window.findChild<QPushButton*>(QString::fromLatin1(name));
    }

    formtest::WorkArea work;
    TemporaryRegistry registry;
};

TEST_F(frmMainTest, LoadsWithTheDifferenceProgramAndAFreshWorkFolder)
{
    // The stale file is created before the window exists, so its absence afterwards shows that
    // construction empties and recreates the work folder.
    formtest::writeFile(WorkFolder() + QStringLiteral("/stale.txt"), "old");

    frmMain window;

    ASSERT_TRUE(window.loaded());
    EXPECT_EQ(DiffFolder(), work.path() + QStringLiteral("/tools"));
    EXPECT_TRUE(QFileInfo(WorkFolder()).isDir());
    EXPECT_FALSE(QFileInfo::exists(WorkFolder() + QStringLiteral("/stale.txt")));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("QuorVYX Difference Detector"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblMain1"))->text(),
              QStringLiteral("QuorVYX Difference Detector can be used to compare Broadbase schemas or scripts to each other"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblMainSchemas"))->text(),
              QStringLiteral("Use this option to compare entire schemas to their original versions"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblMainScripts"))->text(),
              QStringLiteral("Use this option to compare two scripts to each other"));
    EXPECT_EQ(button(window, "cmdSchemas")->text(), QStringLiteral("Compare &schemas"));
    EXPECT_EQ(button(window, "cmdScripts")->text(), QStringLiteral("Compare s&cripts"));
    EXPECT_EQ(button(window, "cmdExit")->text(), QStringLiteral("E&xit"));
}

TEST_F(frmMainTest, AFailedStartUpCheckEndsTheProgramWithItsMessage)
{
    // Each case builds its own registry and TMP value and expects exactly one message box whose
    // text is the reason startup stopped.
    struct Case {
        QByteArray registryContent;
        QString temporaryFolder;
        QString message;
    };
    const QString missingTemp = work.path() + QStringLiteral("/no-such-temp");
    // An empty registry makes the difference program impossible to find; the second case has a
    // valid registry but points TMP at a folder that does not exist.
    const QList<Case> cases{
        {QByteArray(), work.path(), QStringLiteral("Can't find \"diff.exe\"")},
        {TemporaryRegistry::installation(QStringLiteral("1.2"), work.path() + QStringLiteral("/tools")), missingTemp,
         NoDirectoryText(missingTemp)},
    };
    for (const Case& c : cases) {
        TemporaryRegistry caseRegistry(c.registryContent);
        qputenv("TMP", c.temporaryFolder.toLocal8Bit());
        // Resetting the operation state means a case cannot inherit a non-idle state from the case
        // before it.
        setOperationState(StateIdle);
        ScriptedMessageBoxes boxes;
        boxes.expect(c.message);
        frmMain window;
        EXPECT_FALSE(window.loaded()) << c.message.toStdString();
    }
    // TMP goes back to the work path that the first case also used, so later tests in the process
    // find their temporary folder.
    qputenv("TMP", work.path().toLocal8Bit());
}

TEST_F(frmMainTest, TheWizardsHideTheMainWindowWhileTheyAreOpen)
{
    frmMain window;
    window.show();

    button(window, "cmdSchemas")->click();
    frmSchemas* schemas = window.schemasWizard();
    ASSERT_NE(schemas, nullptr);
    EXPECT_TRUE(schemas->isVisible());
    EXPECT_FALSE(window.isVisible());
    // A second click while the schemas wizard is open reuses that wizard and does not create
    // another.
    button(window, "cmdSchemas")->click();
    EXPECT_EQ(window.schemasWizard(), schemas);
    schemas->close();
    settle();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.schemasWizard(), nullptr);

    button(window, "cmdScripts")->click();
    ASSERT_NE(window.scriptsWizard(), nullptr);
    EXPECT_FALSE(window.isVisible());
    window.scriptsWizard()->close();
    settle();
    EXPECT_TRUE(window.isVisible());
}

// The status bar measures the work folder when the program shows the main window: at start and when
// a wizard gives it back. A message box over it, or the user coming back from another program, finds
// the window at rest and leaves the folder alone.
TEST_F(frmMainTest, OnlyTheProgramShowingTheMainWindowUpdatesItsStatusBar)
{
    frmMain window;
    ASSERT_TRUE(host::testsupport::showActive(window));
    // With the timer stopped, only the event paths this test drives can change the size label.
    window.findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    auto* size = window.findChild<QLabel*>(QStringLiteral("two"));
    ASSERT_NE(size, nullptr);
    const QString shown = size->text();
    // 5000 new bytes make the measured size differ from the label, and the assertion below
    // confirms it, so an unchanged label later proves that no refresh happened.
    formtest::writeFile(WorkFolder() + QStringLiteral("/BBTaskResult.txt"), QByteArray(5000, 'b'));
    ASSERT_NE(FolderSizeText(WorkFolder()), shown);

    // A real QMessageBox is used, answered by a click on Ok as soon as it is modal, and the
    // previous box service is restored afterwards.
    const auto previous = host::setMessageBoxService(std::make_shared<host::WidgetMessageBoxes>());
    host::testsupport::whenModalShows<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
    host::msgBox(QStringLiteral("Done"));
    host::setMessageBoxService(previous);
    // The window manager gives the activation back to the window the box stood over.
    ASSERT_TRUE(host::testsupport::showActive(window));
    EXPECT_EQ(size->text(), shown);

    // Simulates the user leaving for another program and returning: the application state changes
    // plus the window activation events, sent directly.
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QApplication::sendEvent(qApp, &inactive);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&window, &deactivate);
    QApplicationStateChangeEvent active(Qt::ApplicationActive);
    QApplication::sendEvent(qApp, &active);
    for (const QEvent::Type type : {QEvent::WindowActivate, QEvent::ActivationChange}) {
        QEvent event(type);
        QApplication::sendEvent(&window, &event);
    }
    EXPECT_EQ(size->text(), shown);

    button(window, "cmdScripts")->click();
    ASSERT_NE(window.scriptsWizard(), nullptr);
    window.scriptsWizard()->close();
    settle();
    EXPECT_TRUE(window.isVisible());
    // Only the return from a wizard refreshes the label, and it then shows the size that includes
    // the 5000-byte file.
    EXPECT_EQ(size->text(), FolderSizeText(WorkFolder()));
}

// The user moved and resized the main window (through the window system, as a window manager
// does); after either wizard it comes back where and as large as it was.
TEST_F(frmMainTest, TheMainWindowComesBackAsTheUserLeftIt)
{
    const struct {
        const char* wizard;
        const char* button;
    } cases[] = {{"schemas", "cmdSchemas"}, {"scripts", "cmdScripts"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wizard);
        frmMain window;
        window.show();
        // The window is moved 37 right and 23 down and grown 41 by 26, so both its position and
        // its size differ from the defaults.
        const QRect left = window.geometry().translated(37, 23).adjusted(0, 0, 41, 26);
        // The geometry is set on the native window handle, not the widget, as a window manager
        // would set it; processEvents lets the widget take the change over.
        window.windowHandle()->setGeometry(left);
        QCoreApplication::processEvents();
        ASSERT_EQ(window.geometry(), left);

        button(window, c.button)->click();
        ASSERT_FALSE(window.isVisible());
        // Only the wizard that the case's button opened is non-null, so this picks that one.
        QWidget* wizard = window.schemasWizard() ? static_cast<QWidget*>(window.schemasWizard()) : window.scriptsWizard();
        ASSERT_NE(wizard, nullptr);
        wizard->close();
        settle();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.geometry(), left);
        EXPECT_EQ(window.windowHandle()->geometry(), left);
    }
}

TEST_F(frmMainTest, ClosingTakesEveryWindowAlongAndRemovesTheWorkFolder)
{
    struct Case {
        const char* how;
    };
    for (const Case& c : {Case{"close box"}, Case{"cmdExit"}}) {
        frmMain window;
        window.show();
        formtest::SignalCounter unloaded(&window, &frmMain::unloaded);
        button(window, "cmdScripts")->click();
        // The scripts wizard hid the main window; showing it again lets the schemas wizard be
        // opened as well, so both are open when the program closes.
        window.show();
        button(window, "cmdSchemas")->click();
        ShowWait(QStringLiteral("busy"));
        HideWait();
        // The QPointer becomes null once the wait window is deleted, which is how the test sees
        // that closing also took it away.
        QPointer<frmMessage> waitWindow = &WaitWindow();

        if (QByteArray(c.how) == "cmdExit")
            button(window, "cmdExit")->click();
        else
            window.close();
        settle();

        EXPECT_FALSE(window.isVisible()) << c.how;
        EXPECT_EQ(unloaded.count(), 1) << c.how;
        EXPECT_EQ(window.schemasWizard(), nullptr) << c.how;
        EXPECT_EQ(window.scriptsWizard(), nullptr) << c.how;
        EXPECT_TRUE(waitWindow.isNull()) << c.how;
        EXPECT_FALSE(QFileInfo::exists(WorkFolder())) << c.how;
    }
}

TEST_F(frmMainTest, AWorkFolderThatCannotBeRemovedAsksBeforeClosing)
{
    frmMain window;
    window.show();
    // The lock is taken after the window is shown, so startup has already prepared the work folder
    // and only the removal at close time fails.
    LockedFolder locked(WorkFolder());
    if (!locked.locked())
        GTEST_SKIP() << "this system lets nothing lock a folder against its user";
    formtest::SignalCounter unloaded(&window, &frmMain::unloaded);

    {
        ScriptedMessageBoxes boxes;
        // Cancel keeps the program open: the window stays visible and unloaded is not emitted.
        boxes.expect(NotDeletedText(), host::mb::Cancel);
        window.close();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().first().title, QStringLiteral("QuorVYX Difference Detector"));
        EXPECT_EQ(boxes.shown().first().style, host::mb::OkCancel);
    }
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(unloaded.count(), 0);

    {
        ScriptedMessageBoxes boxes;
        // Ok closes the program anyway, leaving the folder in place and emitting unloaded once.
        boxes.expect(NotDeletedText(), host::mb::Ok);
        window.close();
    }
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(unloaded.count(), 1);
}

} // namespace
