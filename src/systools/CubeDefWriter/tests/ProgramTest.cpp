// The program itself, run unattended the way a scheduler would: no display, no window system.
#include "TestSupport.h"

#include "ProgramRun.h"
#include "BytesFolder.h"
#include "FolderFlushTrace.h"

#include "host/NativeNames.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace tqdtest;

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString errors;
    QByteArray output;
};

ProgramRun runProgram(const QStringList& arguments, const QStringList& wrapper = {},
                      const QProcessEnvironment& environment = {})
{
    // A wrapper (such as a command that changes the user) runs the program.
    const QString program = QStringLiteral(CUBEDEFWRITER_PROGRAM);
    const host::testsupport::ProgramRun run =
        wrapper.isEmpty() ? host::testsupport::runWithoutDisplay(program, arguments, environment)
                          : host::testsupport::runWithoutDisplay(wrapper.first(), wrapper.mid(1) + QStringList{program} + arguments,
                                                                 environment);
    return {run.normalExit ? run.exitStatus : -1, run.standardError, run.standardOutputBytes};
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

// Runs the program to write the document `file`, bytes that may not be UTF-8, from `workingFolder`
// when one is given.
host::testsupport::ProgramRun runWritingTo(const QByteArray& file, const QByteArray& workingFolder = {})
{
    QList<QByteArray> arguments;
    for (const QString& argument : exportArguments(QString()).mid(0, 5))
        arguments.append(argument.toUtf8());
    arguments.append(file);
    return host::testsupport::runWithArgumentBytes(QStringLiteral(CUBEDEFWRITER_PROGRAM), arguments, {}, workingFolder);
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

// Folder permissions do not hold for root: where the tests run as root, the wrapper that runs the
// program as a user without rights of its own, who may read the repository; empty otherwise, and
// empty with `refused` set where such a user cannot run the program.
QStringList asUserWithoutRights(const QString& repository, bool& refused)
{
    refused = false;
    if (::geteuid() != 0)
        return {};
    openForReading(repository);
    const QStringList wrapper = {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                                 QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")};
    QProcess probe;
    probe.start(wrapper.first(), wrapper.mid(1) + QStringList{QStringLiteral("test"), QStringLiteral("-x"),
                                                              QStringLiteral(CUBEDEFWRITER_PROGRAM)});
    refused = !probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0;
    return refused ? QStringList() : wrapper;
}

} // namespace

TEST(Program, AnUnattendedRunWritesTheDocumentWithoutADisplay)
{
    OlapRepository repository;
    repository.installTrade(QStringLiteral("OLAPSRV"));
    QTemporaryDir folder;
    ExportRequest request;
    request.cubes = {QStringLiteral("Sales"), QStringLiteral("Stock's")};
    request.dimensions = {QStringLiteral("Time"), QStringLiteral("Store & Region"), QStringLiteral("Store Kind"),
                          QStringLiteral("Scratch")};
    const QString expected = QDir(folder.path()).filePath(QStringLiteral("expected.tqd"));
    ASSERT_TRUE(runExport(openDatabase(QStringLiteral("OLAPSRV"), QStringLiteral("Trade & Café")), request, expected));

    const struct {
        QString name;
        QStringList more;
    } cases[] = {
        {QStringLiteral("my doc.tqd"), {}},
        // Qt's own options are the program's, and ignored: they stand beyond the sixth token.
        {QStringLiteral("doc=1 \u00e9.tqd"), {QStringLiteral("-platform"), QStringLiteral("xcb")}},
    };
    for (const auto& c : cases) {
        const QString path = QDir(folder.path()).filePath(c.name);
        const ProgramRun run = runProgram(QStringList{QStringLiteral("-machine"), QStringLiteral("OLAPSRV"),
                                                      QStringLiteral("-databasename"), QStringLiteral("Trade & Café"),
                                                      QStringLiteral("-file"), path}
                                          + c.more);
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errors);
        EXPECT_EQ(readFile(path), readFile(expected)) << qPrintable(c.name);
    }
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

TEST(Program, AnUnattendedRunPrintsOnlyItsOwnMessages)
{
    OlapRepository repository;
    repository.installTrade(QStringLiteral("OLAPSRV"));
    QTemporaryDir folder;
    const QByteArray expected = expectedDocument(folder.path());
    const QString document = QDir(folder.path()).filePath(QStringLiteral("doc.tqd"));
    const QString program = QStringLiteral(CUBEDEFWRITER_PROGRAM);
    for (const auto& c : host::testsupport::withAndWithoutRuntimeFolder(folder.path())) {
        SCOPED_TRACE(c.what);
        const host::testsupport::ProgramRun written =
            host::testsupport::runWithoutDisplay(program, exportArguments(document), c.environment, c.unset);
        EXPECT_EQ(written.exitStatus, 0);
        EXPECT_EQ(written.standardError.toStdString(), "");
        EXPECT_EQ(readFile(document), expected);

        const host::testsupport::ProgramRun failed = host::testsupport::runWithoutDisplay(
            program, {QStringLiteral("-machine"), QStringLiteral("OLAPSRV"), QStringLiteral("-databasename"),
                      QStringLiteral("Nope"), QStringLiteral("-file"), document},
            c.environment, c.unset);
        EXPECT_EQ(failed.exitStatus, 1);
        EXPECT_EQ(failed.standardError.toStdString(), "CubeDefWriter: Database not found\n");
    }
}

// Under a scheduler the program starts in the user's home folder; a run touches only the document
// and the repository it names, never the user's settings or dialog history.
TEST(Program, AnUnattendedRunLeavesTheHomeFolderAsItFoundIt)
{
    OlapRepository repository;
    repository.installTrade(QStringLiteral("OLAPSRV"));
    QTemporaryDir home;
    QTemporaryDir documents;
    const QString document = QDir(documents.path()).filePath(QStringLiteral("doc.tqd"));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), home.path());
    const QStringList unset{QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("XDG_CACHE_HOME"),
                            QStringLiteral("XDG_DATA_HOME"), QStringLiteral("XDG_STATE_HOME")};
    const struct {
        const char* what;
        QStringList arguments;
        int status;
    } cases[] = {
        {"an export", exportArguments(document), 0},
        {"a failed export",
         {QStringLiteral("-machine"), QStringLiteral("OLAPSRV"), QStringLiteral("-databasename"), QStringLiteral("Nope"),
          QStringLiteral("-file"), document},
         1},
    };
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home.path()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const host::testsupport::ProgramRun run =
            host::testsupport::runWithoutDisplay(QStringLiteral(CUBEDEFWRITER_PROGRAM), c.arguments, environment, unset);
        EXPECT_EQ(run.exitStatus, c.status) << qPrintable(run.standardError);
        EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList());
    }
    QDir::setCurrent(started);
    EXPECT_TRUE(QFileInfo::exists(document));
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

    bool refused = false;
    const QStringList wrapper = asUserWithoutRights(repository.root(), refused);
    if (refused) {
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "the program cannot be run by a user without rights here";
    }
    const ProgramRun run = runProgram(exportArguments(document), wrapper);
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    EXPECT_EQ(readFile(document), expected);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("doc.tqd")});
}

// Unattended, a document written in place waits whole in the temporary folder: without a usable
// one the run fails, says so, ends with a failure status and leaves the document as it was.
TEST(Program, AnUnattendedRunWithoutAUsableTemporaryFolderFailsAndKeepsTheDocument)
{
    OlapRepository repository;
    repository.installTrade(QStringLiteral("OLAPSRV"));
    QTemporaryDir root;
    QFile::setPermissions(root.path(), QFile::permissions(root.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QString folder = QDir(root.path()).filePath(QStringLiteral("documents"));
    QDir().mkpath(folder);
    const QString document = QDir(folder).filePath(QStringLiteral("doc.tqd"));
    const QByteArray previous = "the previous document\r\n";
    writeFile(document, previous);
    QFile::setPermissions(document, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                        QFileDevice::WriteOther);
    const QString locked = QDir(root.path()).filePath(QStringLiteral("locked"));
    QDir().mkpath(locked);
    const QString plainFile = QDir(root.path()).filePath(QStringLiteral("plain-file"));
    writeFile(plainFile, "not a folder");
    for (const QString& path : {folder, locked})
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                        QFileDevice::ExeOther);
    bool refused = false;
    const QStringList wrapper = asUserWithoutRights(repository.root(), refused);
    if (refused) {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "the program cannot be run by a user without rights here";
    }
    const struct {
        const char* what;
        QString temporary;
    } cases[] = {
        {"a temporary folder that does not exist", QDir(root.path()).filePath(QStringLiteral("missing"))},
        {"a temporary folder the user may not write", locked},
        {"a temporary folder that is a file", plainFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("TEMP"), c.temporary);
        const ProgramRun run = runProgram(exportArguments(document), wrapper, environment);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.exitCode, -1) << "ended by a signal";
        EXPECT_EQ(run.errors.toStdString(),
                  QStringLiteral("CubeDefWriter: Unable to open file '%1'\n").arg(document).toStdString());
        EXPECT_EQ(readFile(document), previous);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("doc.tqd")});
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The document's new name is on the disk once the run has ended: its folder is flushed after the
// rename. No file it makes is inherited by a program started meanwhile.
TEST(Program, TheFolderIsFlushedAfterTheDocumentTakesItsPlace)
{
    OlapRepository repository;
    repository.installTrade(QStringLiteral("OLAPSRV"));
    QTemporaryDir folder;
    const QString log = QDir(folder.path()).filePath(QStringLiteral("calls.log"));
    const QStringList tracer = host::testsupport::renameTracer(log);
    if (tracer.isEmpty())
        GTEST_SKIP() << "strace cannot be run here";
    const QString document = QDir(folder.path()).filePath(QStringLiteral("doc.tqd"));
    writeFile(document, "the previous document\r\n");
    const ProgramRun run = runProgram(exportArguments(document), tracer);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    const QByteArray trace = readFile(log);
    EXPECT_EQ(host::testsupport::folderFlushAfterRenameTo(trace, QFile::encodeName(document)).toStdString(), "");
    EXPECT_EQ(host::testsupport::madeWithoutCloseOnExec(trace), QList<QByteArray>{});
}

// A repository, a server folder and a database document named by bytes that are not UTF-8 are
// reached: the root from the environment, the server from the command line.
TEST(Program, ARepositoryServerAndDocumentNamedInLatin1AreReached)
{
    OlapRepository repository;
    repository.installTrade(QStringLiteral("OLAPSRV"));
    QTemporaryDir folder;
    const QByteArray expected = expectedDocument(folder.path());
    host::testsupport::BytesFolder files;
    const QByteArray root = files.makeFolder("olap\xE9");
    files.makeFolder("olap\xE9/SRV\xE9");
    files.write("olap\xE9/SRV\xE9/caf\xE9.json", readFile(QStringLiteral(CUBEDEFWRITER_FIXTURES "/trade.json")));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QUORVYX_OLAP_ROOT"), host::decodeNativeName(root));
    const host::testsupport::ProgramRun run = host::testsupport::runWithArgumentBytes(
        QStringLiteral(CUBEDEFWRITER_PROGRAM),
        {"-machine", "SRV\xE9", "-databasename", "Trade & Caf\xC3\xA9", "-file", files.path("doc\xE9.tqd")}, environment);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardError.toStdString(), "");
    EXPECT_EQ(files.read("doc\xE9.tqd").toStdString(), expected.toStdString());
}

TEST(Program, AnArgumentTheCommandLineCannotCarryIsRefusedAndNothingIsWritten)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("my \"doc\".tqd"));
    const ProgramRun run = runProgram({QStringLiteral("-machine"), QStringLiteral("OLAPSRV"), QStringLiteral("-databasename"),
                                       QStringLiteral("Trade"), QStringLiteral("-file"), path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, QStringLiteral("CubeDefWriter: The command line cannot carry the argument '") + path
                              + QStringLiteral("': it holds a double quote.\n"));
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST(Program, WithoutADisplayTheWizardSaysHowToRunUnattendedAndEnds)
{
    host::testsupport::expectItNeedsADisplay(
        QStringLiteral(CUBEDEFWRITER_PROGRAM),
        {{}, {QStringLiteral("-machine")}, {QStringLiteral("-style"), QStringLiteral("fusion")}},
        QStringLiteral("CubeDefWriter: needs a display for its window, and none is set (DISPLAY, WAYLAND_DISPLAY); to run "
                       "it unattended: CubeDefWriter -machine <server> -databasename <database> -file <document>\n"));
}

// A document named by bytes that are not UTF-8 (a Latin-1 name on a UTF-8 system) is the file
// written, whether it is new or takes the place of one that was there, with that one's permissions.
TEST(Program, ADocumentNamedByBytesThatAreNotUtf8IsTheFileWritten)
{
    OlapRepository repository;
    repository.installTrade(QStringLiteral("OLAPSRV"));
    QTemporaryDir folder;
    const QByteArray expected = expectedDocument(folder.path());
    host::testsupport::BytesFolder files;
    const host::testsupport::ProgramRun made = runWritingTo(files.path("new \xE9.tqd"));
    EXPECT_EQ(made.exitStatus, 0) << made.standardError.toStdString();
    EXPECT_EQ(files.read("new \xE9.tqd"), expected);

    files.write("old \xE9.tqd", "the previous document\r\n");
    ASSERT_EQ(::chmod(files.path("old \xE9.tqd").constData(), 0640), 0);
    const host::testsupport::ProgramRun replaced = runWritingTo(files.path("old \xE9.tqd"));
    EXPECT_EQ(replaced.exitStatus, 0) << replaced.standardError.toStdString();
    EXPECT_EQ(files.read("old \xE9.tqd"), expected);
    struct stat status {};
    ASSERT_EQ(::stat(files.path("old \xE9.tqd").constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    // Nothing else is left in the folder.
    EXPECT_EQ(files.names(), (QList<QByteArray>{"new \xE9.tqd", "old \xE9.tqd"}));
}

// A name with a character past U+FFFF, or with a byte-order mark (at its start, or after a byte that
// is not UTF-8), given as it is typed in the document's folder, is the file written, and nothing else is.
TEST(Program, ADocumentNamedPastTheBasicPlaneOrWithAByteOrderMarkIsTheFileWritten)
{
    OlapRepository repository;
    repository.installTrade(QStringLiteral("OLAPSRV"));
    QTemporaryDir folder;
    const QByteArray expected = expectedDocument(folder.path());
    const QByteArray names[] = {"a\xF0\x9F\x92\x80.tqd", "\xEF\xBB\xBF" "bom.tqd", "x\xE9\xEF\xBB\xBFy.tqd"};
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.toHex().toStdString());
        host::testsupport::BytesFolder files;
        const host::testsupport::ProgramRun run = runWritingTo(name, files.path("."));
        EXPECT_EQ(run.exitStatus, 0) << run.standardError.toStdString();
        EXPECT_EQ(files.names(), QList<QByteArray>{name});
        EXPECT_EQ(files.read(name), expected);
    }
}
