// The program itself, run unattended the way a scheduler would: no display, no window system.
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace tqdtest;

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString errors;
    QByteArray output;
};

// Runs the program; with a wrapper (such as a command that changes the user), through it.
ProgramRun runProgram(const QStringList& arguments, const QStringList& wrapper = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    if (wrapper.isEmpty())
        process.start(QStringLiteral(CUBEDEFWRITER_PROGRAM), arguments);
    else
        process.start(wrapper.first(), wrapper.mid(1) + QStringList{QStringLiteral(CUBEDEFWRITER_PROGRAM)} + arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    ProgramRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    run.output = process.readAllStandardOutput();
    return run;
}

QStringList exportArguments(const QString& file)
{
    return {QStringLiteral("-machine"), QStringLiteral("OLAPSRV"), QStringLiteral("-databasename"),
            QStringLiteral("Trade & Café"), QStringLiteral("-file"), file};
}

QByteArray expectedDocument(const QString& folder)
{
    ExportRequest request;
    request.cubes = {QStringLiteral("Sales"), QStringLiteral("Stock's")};
    request.dimensions = {QStringLiteral("Time"), QStringLiteral("Store & Region"), QStringLiteral("Store Kind"),
                          QStringLiteral("Scratch")};
    const QString expected = QDir(folder).filePath(QStringLiteral("expected.tqd"));
    EXPECT_TRUE(runExport(openDatabase(QStringLiteral("OLAPSRV"), QStringLiteral("Trade & Café")), request, expected));
    const QByteArray content = readFile(expected);
    QFile::remove(expected);
    return content;
}

// Opens a folder tree to every user for reading, so that a run as another user can read it.
void openForReading(const QString& folder)
{
    QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isDir())
            openForReading(entry.filePath());
        else
            QFile::setPermissions(entry.filePath(), entry.permissions() | QFileDevice::ReadOther);
    }
}

} // namespace

TEST(Program, AnUnattendedRunWritesTheDocumentWithoutADisplay)
{
    OlapRepository repository;
    repository.installTrade(QStringLiteral("OLAPSRV"));
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("my doc.tqd"));
    const ProgramRun run = runProgram({QStringLiteral("-machine"), QStringLiteral("OLAPSRV"), QStringLiteral("-databasename"),
                                QStringLiteral("Trade & Café"), QStringLiteral("-file"), path});
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errors);

    ExportRequest request;
    request.cubes = {QStringLiteral("Sales"), QStringLiteral("Stock's")};
    request.dimensions = {QStringLiteral("Time"), QStringLiteral("Store & Region"), QStringLiteral("Store Kind"),
                          QStringLiteral("Scratch")};
    const QString expected = QDir(folder.path()).filePath(QStringLiteral("expected.tqd"));
    ASSERT_TRUE(runExport(openDatabase(QStringLiteral("OLAPSRV"), QStringLiteral("Trade & Café")), request, expected));
    EXPECT_EQ(readFile(path), readFile(expected));
}

TEST(Program, AFailedUnattendedRunSaysWhyAndEndsWithAFailureStatus)
{
    OlapRepository repository;
    repository.installTrade(QStringLiteral("OLAPSRV"));
    const ProgramRun run = runProgram({QStringLiteral("-machine"), QStringLiteral("OLAPSRV"), QStringLiteral("-databasename"),
                                QStringLiteral("Nope"), QStringLiteral("-file"), QStringLiteral("x.tqd")});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Database not found"))) << qPrintable(run.errors);
}

TEST(Program, StandardOutputAsTheTargetReceivesTheDocument)
{
    OlapRepository repository;
    repository.installTrade(QStringLiteral("OLAPSRV"));
    QTemporaryDir folder;
    const ProgramRun run = runProgram(exportArguments(QStringLiteral("/dev/stdout")));
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    EXPECT_EQ(run.output, expectedDocument(folder.path()));
}

TEST(Program, AWritableDocumentInAFolderTheUserCannotWriteIsReplacedInPlace)
{
    OlapRepository repository;
    repository.installTrade(QStringLiteral("OLAPSRV"));
    QTemporaryDir folder;
    const QByteArray expected = expectedDocument(folder.path());
    const QString document = QDir(folder.path()).filePath(QStringLiteral("doc.tqd"));
    writeFile(document, "the previous document\r\n");
    QFile::setPermissions(document, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                        QFileDevice::WriteOther);
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                             QFileDevice::ExeOther);

    // Folder permissions do not hold for root: run as a user without rights of its own.
    QStringList wrapper;
    if (::geteuid() == 0) {
        openForReading(repository.root());
        wrapper = {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                   QStringLiteral("--clear-groups")};
        QProcess probe;
        probe.start(wrapper.first(), wrapper.mid(1) + QStringList{QStringLiteral("test"), QStringLiteral("-x"),
                                                                  QStringLiteral(CUBEDEFWRITER_PROGRAM)});
        if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
            QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            GTEST_SKIP() << "the program cannot be run by a user without rights here";
        }
    }
    const ProgramRun run = runProgram(exportArguments(document), wrapper);
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    EXPECT_EQ(readFile(document), expected);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("doc.tqd")});
}
