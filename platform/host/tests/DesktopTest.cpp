// The desktop's launcher: started by path, its end awaited without blocking, its failure reported.
#include "host/Desktop.h"

#include "NameKinds.h"

#include "host/NativeNames.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A folder that stands in for PATH while it lives, holding the launcher the test writes.
class LauncherFolder {
public:
    LauncherFolder() : previous_(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(dir_.path())); }
    ~LauncherFolder() { qputenv("PATH", previous_); }
    // An xdg-open that notes its arguments in `noted` and ends with `status`.
    void writeLauncher(int status, const QString& noted)
    {
        const QString path = QDir(dir_.path()).filePath(QStringLiteral("xdg-open"));
        QFile script(path);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Written whole under another name first, so that a note that is there is complete.
        const QByteArray note = QFile::encodeName(noted);
        script.write("#!/bin/sh\nprintf '%s' \"$*\" > '" + note + ".part'\n/bin/mv '" + note + ".part' '" + note +
                     "'\nexit " + QByteArray::number(status) + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

// Lets events run until `done` holds, for at most a minute (a launcher that never ends fails the test).
bool runEventsUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer limit(60000);
    while (!done() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A launcher that starts and then finds no program for the file: the failure comes from the
// window's events once it ends, and one that opens the file is no failure.
TEST(Desktop, ALauncherThatStartsAndThenFailsIsToldLater)
{
    LauncherFolder folder;
    const QString page = QDir(folder.path()).filePath(QStringLiteral("a page.html"));
    host::SystemDesktop desktop;

    const QString openedNote = QDir(folder.path()).filePath(QStringLiteral("opened"));
    folder.writeLauncher(0, openedNote);
    int openedFailures = 0;
    EXPECT_TRUE(desktop.openDocument(page, [&openedFailures] { ++openedFailures; }));
    ASSERT_TRUE(runEventsUntil([&] { return QFile::exists(openedNote); }));

    const QString failedNote = QDir(folder.path()).filePath(QStringLiteral("failed"));
    folder.writeLauncher(3, failedNote);
    int failures = 0;
    EXPECT_TRUE(desktop.openDocument(page, [&failures] { ++failures; }));
    EXPECT_EQ(failures, 0);
    ASSERT_TRUE(runEventsUntil([&] { return failures > 0; }));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(openedFailures, 0);
    // The launcher is given the file's path as its one argument.
    EXPECT_EQ(contents(openedNote), QFile::encodeName(page));
    EXPECT_EQ(contents(failedNote), QFile::encodeName(page));
}

// The launcher is handed the document's path as its bytes, whatever they are.
TEST(Desktop, TheLauncherIsGivenThePathsBytes)
{
    LauncherFolder folder;
    const QString note = QDir(folder.path()).filePath(QStringLiteral("noted"));
    folder.writeLauncher(0, note);
    host::SystemDesktop desktop;
    for (const auto& [kind, bytes] : host::testsupport::nameKinds()) {
        SCOPED_TRACE(kind);
        QFile::remove(note);
        const QByteArray page = QFile::encodeName(folder.path()) + "/" + bytes;
        int failures = 0;
        EXPECT_TRUE(desktop.openDocument(host::decodeNativeName(page), [&failures] { ++failures; }));
        ASSERT_TRUE(runEventsUntil([&] { return QFile::exists(note); }));
        EXPECT_EQ(contents(note).toHex(' ').toStdString(), page.toHex(' ').toStdString());
        EXPECT_EQ(failures, 0);
    }
}
