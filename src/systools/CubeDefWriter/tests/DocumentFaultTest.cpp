// An export that fails, is killed or meets a full disk while it replaces a document: the document
// that was there stays whole, and the failure says the system's own reason for it.
//
// Each export runs in a child process: a kill ends only the child, limits and mounts stay in it, and
// when the tests run as root the child becomes a user without rights of its own, for whom a folder's
// permissions hold.
#include "TestSupport.h"

#include "BytesFolder.h"
#include "NameKinds.h"
#include "OtherAccount.h"

#include "host/Error.h"
#include "host/MessageBox.h"
#include "host/NativeNames.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <iterator>

using namespace tqdtest;

namespace {

const QString server = QStringLiteral("OLAPSRV");
const QString trade = QStringLiteral("Trade & Café");
const QByteArray previous = "the previous document\r\n";
constexpr uid_t nobody = 65534;

ExportRequest tradeRequest()
{
    ExportRequest request;
    request.cubes = {QStringLiteral("Sales"), QStringLiteral("Stock's")};
    request.dimensions = {QStringLiteral("Time"), QStringLiteral("Store & Region")};
    return request;
}

// What a child saw: the description of the error that ended its export (empty when it ended
// well), then the document and what the folders held afterwards.
struct Outcome {
    bool killed = false;
    QString error;
    QByteArray document;
    QStringList folder;
    QStringList temporary;
    QString refused;  // why the child could not set up its case
    QString rewriteError;  // the writer's last_error
    QStringList progress;  // the progress lines, where the export had a progress window
    bool exported = false;  // what the export answered
    QStringList boxes;  // the messages shown in boxes
};

// Keeps the messages that the export shows in boxes, answering each with its default button.
class RecordedBoxes : public host::MessageBoxService {
public:
    explicit RecordedBoxes(QStringList& prompts) : prompts_(prompts) {}
    int show(const QString& prompt, int style, const QString&) override
    {
        prompts_.append(prompt);
        return host::defaultAnswer(style);
    }

private:
    QStringList& prompts_;
};

// A text with the names made up for files of the temporary folder shown as their patterns: the
// file of a document written in place, "tqdXXXXXX", and that of a pattern rewrite, "radXXXXXX.tmp".
QString withStagedName(const QString& text, const QString& temporary)
{
    const QString folder = QRegularExpression::escape(temporary);
    const QRegularExpression staged(folder + QStringLiteral("/tqd[A-Za-z0-9]{6}"));
    const QRegularExpression rewritten(folder + QStringLiteral("/rad[A-Za-z0-9]{6}\\.tmp"));
    return QString(text)
        .replace(staged, temporary + QStringLiteral("/tqdXXXXXX"))
        .replace(rewritten, temporary + QStringLiteral("/radXXXXXX.tmp"));
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

[[noreturn]] void answer(int channel, const Outcome& outcome)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << outcome.error << outcome.document << outcome.folder << outcome.temporary << outcome.refused
           << outcome.rewriteError << outcome.progress << outcome.exported << outcome.boxes;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(channel, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written <= 0)
            break;
        done += written;
    }
    ::_exit(0);
}

class DocumentFaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        repository.installTrade(server);
        database = openDatabase(server, trade);
        ASSERT_TRUE(database);
        // Reachable for the user the child becomes.
        QFile::setPermissions(root.path(), QFile::permissions(root.path()) | QFileDevice::ExeOther | QFileDevice::ReadOther);
        folderForAll(temp());
    }

    QString temp() const { return QDir(root.path()).filePath(QStringLiteral("temp")); }

    // A folder the user may not write holding a document the user may: the document is written in place.
    static QString readOnlyFolderWithDocument(const QString& folder)
    {
        QDir().mkpath(folder);
        const QString document = QDir(folder).filePath(QStringLiteral("doc.tqd"));
        writeFile(document, previous);
        QFile::setPermissions(document, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
        return document;
    }

    // A folder every user may write.
    static QString folderForAll(const QString& folder)
    {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
        return folder;
    }

    // A folder every user may write holding a document of the user that the export runs as: it is
    // replaced by a new file.
    QString writableFolderWithDocument(const QString& folder) const
    {
        folderForAll(folder);
        const QString document = QDir(folder).filePath(QStringLiteral("doc.tqd"));
        writeFile(document, previous);
        QFile::setPermissions(document, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther);
        giveToExporter(host::encodeNativeName(document));
        return document;
    }

    // Makes the file the exporter's own, where the test runs as root and the exporter is another.
    void giveToExporter(const QByteArray& path) const
    {
        if (::geteuid() == 0 && exporter.uid != 0) {
            EXPECT_EQ(::lchown(path.constData(), exporter.uid, exporter.gid), 0) << std::strerror(errno);
        }
    }

    // Runs the export of Trade (or of the request) into the document in a child process. `prepare` runs first, with the
    // test's rights, and answers the document's path and the temporary folder; `during` runs in the
    // child just before the export and answers why it could not set up its case, if it could not.
    Outcome exportInChild(const std::function<std::pair<QString, QString>()>& prepare,
                          const std::function<QString()>& during = {}, RecordingProgress* progress = nullptr,
                          const ExportRequest& request = tradeRequest())
    {
        int channel[2];
        if (::pipe(channel) != 0)
            return {};
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            Outcome outcome;
            const auto [document, temporary] = prepare();
            if (document.isEmpty()) {
                outcome.refused = temporary;
                answer(channel[1], outcome);
            }
            if (::geteuid() == 0 && exporter.uid != 0 && !host::testsupport::become(exporter)) {
                outcome.refused = QStringLiteral("cannot become a user without rights");
                answer(channel[1], outcome);
            }
            qputenv("TEMP", host::encodeNativeName(temporary));
            if (during)
                outcome.refused = during();
            if (!outcome.refused.isEmpty())
                answer(channel[1], outcome);
            tqd::EXPORT_DSO_DB_TO_TQD_DOC writer;
            host::setMessageBoxService(std::make_shared<RecordedBoxes>(outcome.boxes));
            try {
                outcome.exported = runExport(database, request, document, progress, &writer);
                outcome.rewriteError = writer.last_error();
            } catch (const host::Error& error) {
                outcome.error = error.description();
            }
            if (progress)
                outcome.progress = progress->lines;
            host::NativeFile written(document);
            if (written.open(QIODevice::ReadOnly))
                outcome.document = written.readAll();
            outcome.folder = entriesOf(QFileInfo(document).path());
            outcome.temporary = entriesOf(temporary);
            answer(channel[1], outcome);
        }
        ::close(channel[1]);
        QByteArray bytes;
        char piece[4096];
        for (ssize_t got; (got = ::read(channel[0], piece, sizeof piece)) != 0;) {
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                break;
            bytes.append(piece, got);
        }
        ::close(channel[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        Outcome outcome;
        outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        QDataStream stream(bytes);
        stream >> outcome.error >> outcome.document >> outcome.folder >> outcome.temporary >> outcome.refused >>
            outcome.rewriteError >> outcome.progress >> outcome.exported >> outcome.boxes;
        return outcome;
    }

    QByteArray expectedDocument()
    {
        const QString path = QDir(root.path()).filePath(QStringLiteral("expected.tqd"));
        EXPECT_TRUE(runExport(database, tradeRequest(), path));
        return readFile(path);
    }

    OlapRepository repository;
    QTemporaryDir root;
    std::shared_ptr<olap::OlapDatabase> database;
    // Whom the child becomes where the test runs as root: a user without rights of its own.
    host::testsupport::Account exporter{nobody, nobody, {}};
};

// Ends the process that runs the export at one of its progress lines, as a kill from outside would.
class KillingProgress : public RecordingProgress {
public:
    explicit KillingProgress(QString at) : at_(std::move(at)) {}
    QVariant callByName(const QString& member, const QVariantList& arguments) override
    {
        if (arguments.value(0).toString() == at_)
            ::kill(::getpid(), SIGKILL);
        return RecordingProgress::callByName(member, arguments);
    }

private:
    QString at_;
};

// Mounts a file system of a few blocks at `folder`, seen by this process only.
QString mountSmallDisk(const QString& folder)
{
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("no mount namespace of its own: ") + QString::fromLocal8Bit(std::strerror(errno));
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=8k,mode=0777") != 0)
        return QStringLiteral("no small file system: ") + QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

// From here on every call of the system call `number` by this process fails with `error`, or, where
// `error` is 0, kills the process at that call as a kill from outside would. Where the export makes
// the call only on one file (pwrite for the target written in place), this is a fault of that
// file at that very step. Empty, or why the kernel refused.
QString faultAt(long number, int error)
{
    if (error == 0) {
        struct sigaction killing {};
        killing.sa_handler = [](int) { ::kill(::getpid(), SIGKILL); };
        ::sigaction(SIGSYS, &killing, nullptr);
    }
    // The test's own process makes only calls of its own architecture: the call's number is enough.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(number), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, error == 0 ? SECCOMP_RET_TRAP : SECCOMP_RET_ERRNO | static_cast<std::uint32_t>(error)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        return QStringLiteral("no system call filter: ") + QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

} // namespace

TEST_F(DocumentFaultTest, AnExportThatFailsOrIsKilledLeavesTheDocumentInAReadOnlyFolderWhole)
{
    const QString folder = QDir(root.path()).filePath(QStringLiteral("read-only"));
    const auto inReadOnlyFolder = [&] { return std::pair{readOnlyFolderWithDocument(folder), temp()}; };

    // Files may not grow past a few kilobytes: the document's writes fail part of the way.
    const Outcome limited = exportInChild(inReadOnlyFolder, [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return QString();
    });
    ASSERT_TRUE(limited.refused.isEmpty()) << qPrintable(limited.refused);
    // The new document waits whole in the temporary folder before the target is touched: its file there fails.
    EXPECT_EQ(withStagedName(limited.error, temp()).toStdString(),
              QStringLiteral("Error in writing to file %1/tqdXXXXXX File too large").arg(temp()).toStdString());
    EXPECT_EQ(limited.document.toStdString(), previous.toStdString());
    EXPECT_EQ(limited.folder, QStringList{QStringLiteral("doc.tqd")});
    EXPECT_EQ(limited.temporary, QStringList{});

    // Killed while it writes the cubes, long after the document was opened.
    KillingProgress kill(QStringLiteral("Exporting cubes"));
    const Outcome killed = exportInChild(inReadOnlyFolder, {}, &kill);
    EXPECT_TRUE(killed.killed);
    EXPECT_EQ(readFile(QDir(folder).filePath(QStringLiteral("doc.tqd"))).toStdString(), previous.toStdString());
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("doc.tqd")});
    EXPECT_EQ(entriesOf(temp()), QStringList{});

    // Left alone, the export replaces the document with the whole new one and leaves nothing behind.
    const Outcome done = exportInChild(inReadOnlyFolder);
    EXPECT_EQ(done.error.toStdString(), "");
    EXPECT_EQ(done.document.toStdString(), expectedDocument().toStdString());
    EXPECT_EQ(done.folder, QStringList{QStringLiteral("doc.tqd")});
    EXPECT_EQ(done.temporary, QStringList{});
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(DocumentFaultTest, ADocumentWrittenInPlaceKeepsEveryByteUntilItsCopyBegins)
{
    const QString folder = QDir(root.path()).filePath(QStringLiteral("read-only"));
    const QString document = folder + QStringLiteral("/doc.tqd");
    const QByteArray expected = expectedDocument();
    ASSERT_GT(expected.size(), previous.size()) << "the new document needs more room than the old";
    const QString noRoom = QStringLiteral("No room can be reserved for the document in '%1' (Operation not supported): "
                                          "a disk that runs full while it is copied in leaves it part new, part old.")
                               .arg(document);
    const struct {
        const char* what;
        long call;
        int error;  // 0: the process is killed at the call
        bool written;
        QString failure;
        bool toldNoRoom;
    } cases[] = {
        {"killed at the first write to the target", SYS_pwrite64, 0, false, {}, false},
        {"the first write to the target fails", SYS_pwrite64, EIO, false,
         QStringLiteral("Error in writing to file %1 Input/output error").arg(document), false},
        {"a file system that reserves no room: the export goes on and says so", SYS_fallocate, EOPNOTSUPP, true, {},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingProgress progress;
        const Outcome outcome = exportInChild([&] { return std::pair{readOnlyFolderWithDocument(folder), temp()}; },
                                              [&] { return faultAt(c.call, c.error); }, &progress);
        if (!outcome.refused.isEmpty())
            GTEST_SKIP() << qPrintable(outcome.refused);
        EXPECT_EQ(outcome.killed, c.error == 0);
        EXPECT_EQ(outcome.error.toStdString(), c.failure.toStdString());
        EXPECT_EQ(readFile(document).toStdString(), (c.written ? expected : previous).toStdString());
        EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("doc.tqd")});
        EXPECT_EQ(entriesOf(temp()), QStringList{});
        if (!outcome.killed) {
            EXPECT_EQ(outcome.progress.count(noRoom), c.toldNoRoom ? 1 : 0) << qPrintable(outcome.progress.join('\n'));
        }
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The temporary folder may be named by any bytes: the document written in place waits there whole,
// and the pattern rewrite makes its file there, as in any other folder.
TEST_F(DocumentFaultTest, ATemporaryFolderOfAnyNameServesTheDocumentWrittenInPlace)
{
    ExportRequest request = tradeRequest();
    request.fromPattern = QStringLiteral("Sales");
    request.toPattern = QStringLiteral("SALES");
    const QString expectedPath = QDir(root.path()).filePath(QStringLiteral("expected.tqd"));
    ASSERT_TRUE(runExport(database, request, expectedPath));
    const QByteArray expected = readFile(expectedPath);
    ASSERT_NE(expected, QByteArray(expected).replace("SALES", "Sales"));
    const QString folder = QDir(root.path()).filePath(QStringLiteral("read-only"));
    for (const auto& [kind, bytes] : host::testsupport::nameKinds()) {
        SCOPED_TRACE(kind);
        const QByteArray temporary = QFile::encodeName(root.path()) + '/' + bytes;
        ASSERT_EQ(::mkdir(temporary.constData(), 0777), 0);
        ASSERT_EQ(::chmod(temporary.constData(), 0777), 0);
        const Outcome outcome = exportInChild(
            [&] { return std::pair{readOnlyFolderWithDocument(folder), host::decodeNativeName(temporary)}; }, {}, nullptr,
            request);
        ASSERT_TRUE(outcome.refused.isEmpty()) << qPrintable(outcome.refused);
        EXPECT_EQ(outcome.error.toStdString(), "");
        EXPECT_EQ(outcome.rewriteError.toStdString(), "");
        EXPECT_EQ(readFile(QDir(folder).filePath(QStringLiteral("doc.tqd"))).toStdString(), expected.toStdString());
        EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("doc.tqd")});
        EXPECT_EQ(::rmdir(temporary.constData()), 0) << "the temporary folder keeps a file";
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(DocumentFaultTest, AFullDiskKeepsTheDocumentAndSaysSo)
{
    // A disk of two blocks that holds the old document: the new one needs three.
    const QString disk = QDir(root.path()).filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    const struct {
        const char* what;
        bool readOnlyFolder;
        bool temporaryOnTheDisk;
    } cases[] = {
        {"a folder that takes a new file", false, false},
        {"a read-only folder, the temporary folder elsewhere", true, false},
        {"a read-only folder, the temporary folder on the full disk", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = disk + QStringLiteral("/documents");
        const QString document = folder + QStringLiteral("/doc.tqd");
        const QString temporary = c.temporaryOnTheDisk ? disk + QStringLiteral("/temp") : temp();
        const Outcome outcome = exportInChild([&] {
            const QString refused = mountSmallDisk(disk);
            if (!refused.isEmpty())
                return std::pair{QString(), refused};
            folderForAll(temporary);
            return std::pair{c.readOnlyFolder ? readOnlyFolderWithDocument(folder) : writableFolderWithDocument(folder),
                             temporary};
        });
        if (!outcome.refused.isEmpty())
            GTEST_SKIP() << qPrintable(outcome.refused);
        // The file whose write failed is named: with the temporary folder full, the one where the
        // new document waited (by its name, though it has none on disk).
        const QString failed = c.temporaryOnTheDisk ? temporary + QStringLiteral("/tqdXXXXXX") : document;
        EXPECT_EQ(withStagedName(outcome.error, temporary).toStdString(),
                  QStringLiteral("Error in writing to file %1 No space left on device").arg(failed).toStdString());
        EXPECT_EQ(outcome.document.toStdString(), previous.toStdString());
        EXPECT_EQ(outcome.folder, QStringList{QStringLiteral("doc.tqd")});
        EXPECT_EQ(outcome.temporary, QStringList{});
    }
}

// A pattern rewrite that cannot be made fails the export, whichever of its steps fails: the
// document keeps what it held (or stays absent), the progress ends with the failing step's text,
// no box says anything and no "Done" follows.
TEST_F(DocumentFaultTest, ARewriteThatFailsIsAFailedExport)
{
    const QString documents = QDir(root.path()).filePath(QStringLiteral("documents"));
    const QString document = documents + QStringLiteral("/doc.tqd");
    const QString disk = QDir(root.path()).filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    ExportRequest rewritten = tradeRequest();
    rewritten.fromPattern = QStringLiteral("Sales");
    rewritten.toPattern = QStringLiteral("Revenue");
    const auto limitFiles = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return QString();
    };
    const QString missing = QDir(root.path()).filePath(QStringLiteral("missing"));
    const QString locked = QDir(root.path()).filePath(QStringLiteral("locked"));
    const QString plainFile = QDir(root.path()).filePath(QStringLiteral("plain-file"));
    const QString full = disk + QStringLiteral("/temp");
    const auto none = [] { return QString(); };
    const struct {
        const char* what;
        QString temporary;
        // Makes the temporary folder what the case needs, with the test's rights; why it cannot, if it cannot.
        std::function<QString()> make;
        // Runs as the user of the export, just before it.
        std::function<QString()> during;
        QString failure;  // with the <temporary> folder and the <document>
    } cases[] = {
        {"a temporary folder that does not exist", missing, none, {},
         QStringLiteral("Error in creating temporary file 5 : No such file or directory")},
        {"a temporary folder the user may not write", locked,
         [&] {
             QDir().mkpath(locked);
             QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                               QFileDevice::ExeOther);
             return QString();
         },
         {}, QStringLiteral("Error in creating temporary file 5 : Permission denied")},
        {"a temporary folder that is a file", plainFile,
         [&] {
             writeFile(plainFile, "not a folder");
             return QString();
         },
         {}, QStringLiteral("Error in creating temporary file 5 : Not a directory")},
        {"a full temporary folder", full,
         [&] {
             const QString refused = mountSmallDisk(disk);
             if (refused.isEmpty())
                 folderForAll(full);
             return refused;
         },
         {}, QStringLiteral("Error in writing to file <temporary>/radXXXXXX.tmp No space left on device")},
        {"files that may not grow past a few kilobytes", temp(), none, limitFiles,
         QStringLiteral("Error in writing to file <temporary>/radXXXXXX.tmp File too large")},
        {"a temporary file that cannot be read back", temp(), none, [] { return faultAt(SYS_read, EIO); },
         QStringLiteral("Error in reading document <temporary>/radXXXXXX.tmp Input/output error")},
        {"a temporary file that cannot be deleted", temp(), none, [] { return faultAt(SYS_unlink, EACCES); },
         QStringLiteral("Error in writing to file <document> The temporary file <temporary>/radXXXXXX.tmp could not "
                        "be deleted.")},
        {"a rewritten document that cannot be flushed", temp(), none, [] { return faultAt(SYS_fsync, EIO); },
         QStringLiteral("Error in writing to file <document> Input/output error")},
    };
    for (const auto& c : cases) {
        for (const bool existing : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (existing ? ", over a document" : ", no document yet"));
            RecordingProgress progress;
            const Outcome outcome = exportInChild(
                [&] {
                    if (const QString refused = c.make(); !refused.isEmpty())
                        return std::pair{QString(), refused};
                    if (existing)
                        return std::pair{writableFolderWithDocument(documents), c.temporary};
                    folderForAll(documents);
                    QFile::remove(document);
                    return std::pair{document, c.temporary};
                },
                c.during, &progress, rewritten);
            if (!outcome.refused.isEmpty()) {
                std::cout << "[ SKIPPED  ] " << c.what << ": " << qPrintable(outcome.refused) << '\n';
                continue;
            }
            const QString failure = QString(c.failure)
                                      .replace(QStringLiteral("<temporary>"), c.temporary)
                                      .replace(QStringLiteral("<document>"), document);
            EXPECT_FALSE(outcome.exported);
            EXPECT_EQ(outcome.error.toStdString(), "");
            EXPECT_EQ(outcome.boxes, QStringList{});
            EXPECT_EQ(withStagedName(outcome.rewriteError, c.temporary).toStdString(), failure.toStdString());
            ASSERT_FALSE(outcome.progress.isEmpty());
            EXPECT_EQ(withStagedName(outcome.progress.last(), c.temporary).toStdString(), failure.toStdString());
            EXPECT_FALSE(outcome.progress.contains(QStringLiteral("Done")));
            // Read here: a child whose reads fail cannot read it.
            EXPECT_EQ(QFile::exists(document), existing);
            if (existing) {
                EXPECT_EQ(readFile(document).toStdString(), previous.toStdString());
            }
            EXPECT_EQ(entriesOf(documents), existing ? QStringList{QStringLiteral("doc.tqd")} : QStringList{});
        }
    }
}

namespace {

QByteArray readBytes(const QByteArray& path)
{
    host::NativeFile file(host::decodeNativeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QByteArray& path, const QByteArray& content, mode_t mode)
{
    host::NativeFile file(host::decodeNativeName(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
    file.close();
    ASSERT_EQ(::chmod(path.constData(), mode), 0);
}

} // namespace

using host::testsupport::namesIn;

// A document is replaced one way whatever the bytes of its name: a second export of a name near the
// longest a folder takes works as the first; a document the user may not write is refused; a
// symbolic link stays and its file receives the document; a kill before the rename leaves the
// document as it was and nothing beside it.
TEST_F(DocumentFaultTest, EveryKindOfDocumentNameIsReplacedTheSameWay)
{
    const QByteArray expected = expectedDocument();
    const struct {
        const char* what;
        QByteArray name;
    } kinds[] = {
        {"ASCII", "doc.tqd"},
        {"UTF-8", "caf\xC3\xA9.tqd"},
        {"a Latin-1 byte", "caf\xE9.tqd"},
        {"a lone continuation byte", "x\x80y.tqd"},
        {"past the basic plane", "a\xF0\x9F\x92\x80.tqd"},
        {"a byte-order mark", "\xEF\xBB\xBF" "bom.tqd"},
        {"250 bytes", QByteArray(246, 'n') + ".tqd"},
        {"250 bytes, Latin-1", QByteArray(246, '\xE9') + ".tqd"},
    };
    int made = 0;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        const QByteArray folder = QFile::encodeName(folderForAll(
            QDir(root.path()).filePath(QStringLiteral("names-%1").arg(++made))));
        const QByteArray path = folder + '/' + kind.name;
        const QString document = host::decodeNativeName(path);
        const auto with = [&](const QByteArray& content, mode_t mode) {
            return [=, this] {
                writeBytes(path, content, mode);
                giveToExporter(path);
                return std::pair{document, temp()};
            };
        };

        // Written anew, then replaced.
        for (const QByteArray& before : {QByteArray(previous), expected}) {
            const Outcome outcome = exportInChild(with(before, 0666));
            ASSERT_TRUE(outcome.refused.isEmpty()) << qPrintable(outcome.refused);
            EXPECT_TRUE(outcome.exported);
            EXPECT_EQ(outcome.error.toStdString(), "");
            EXPECT_EQ(readBytes(path).toStdString(), expected.toStdString());
            EXPECT_EQ(namesIn(folder), QList<QByteArray>{kind.name});
        }

        // Read-only: refused, and left as it is.
        const Outcome readOnly = exportInChild(with(previous, 0444));
        EXPECT_FALSE(readOnly.exported);
        EXPECT_EQ(readOnly.boxes, QStringList{QStringLiteral("Unable to open file '") + document + QLatin1Char('\'')});
        EXPECT_EQ(readBytes(path).toStdString(), previous.toStdString());
        EXPECT_EQ(namesIn(folder), QList<QByteArray>{kind.name});

        // Killed at the flush of the new document.
        const Outcome killed =
            exportInChild(with(previous, 0666), [] { return faultAt(SYS_fsync, 0); });
        if (killed.refused.isEmpty()) {
            EXPECT_TRUE(killed.killed);
            EXPECT_EQ(readBytes(path).toStdString(), previous.toStdString());
            EXPECT_EQ(namesIn(folder), QList<QByteArray>{kind.name});
        }

        // A symbolic link to the document.
        ::unlink(path.constData());
        const QByteArray target = folder + "/target.tqd";
        const Outcome linked = exportInChild([&] {
            writeBytes(target, previous, 0666);
            giveToExporter(target);
            ::symlink("target.tqd", path.constData());
            return std::pair{document, temp()};
        });
        EXPECT_EQ(linked.error.toStdString(), "");
        struct stat status {};
        EXPECT_EQ(::lstat(path.constData(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode));
        EXPECT_EQ(readBytes(target).toStdString(), expected.toStdString());
        QList<QByteArray> both{kind.name, "target.tqd"};
        std::sort(both.begin(), both.end());
        EXPECT_EQ(namesIn(folder), both);
        EXPECT_EQ(entriesOf(temp()), QStringList{});
    }
}

// Once the copy into a document written in place has begun, a failure leaves it part new, part
// old: the message says it is damaged.
TEST_F(DocumentFaultTest, ACopyInPlaceThatFailsSaysTheDocumentIsDamaged)
{
    const QString folder = QDir(root.path()).filePath(QStringLiteral("read-only"));
    const QString document = folder + QStringLiteral("/doc.tqd");
    const QByteArray expected = expectedDocument();
    const QByteArray longer = QByteArray(expected.size() + 100, 'o');
    const QString damaged = QStringLiteral("Error in writing to file %1 Input/output error. The document is damaged: the new "
                                           "one was not copied over the old one whole.")
                                .arg(document);
    const struct {
        const char* what;
        long call;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"cutting a longer document to the new one's length fails", SYS_ftruncate, longer,
         expected + longer.mid(expected.size())},
        {"flushing the copy fails", SYS_fsync, previous, expected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = exportInChild(
            [&] {
                const QString path = readOnlyFolderWithDocument(folder);
                QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                writeFile(path, c.before);
                QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther);
                return std::pair{path, temp()};
            },
            [&] { return faultAt(c.call, EIO); });
        if (!outcome.refused.isEmpty())
            GTEST_SKIP() << qPrintable(outcome.refused);
        EXPECT_EQ(outcome.error.toStdString(), damaged.toStdString());
        EXPECT_EQ(readFile(document).toStdString(), c.after.toStdString());
        EXPECT_EQ(entriesOf(temp()), QStringList{});
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A document keeps its owner, group and permissions whoever exports over it: replaced by a new file
// where that file can have them, written in place where it cannot (another user's document) or
// where a sticky folder keeps it from being renamed over; the owner can still write it.
TEST_F(DocumentFaultTest, ADocumentKeepsItsOwnerGroupAndPermissionsWhoeverExportsOverIt)
{
    using namespace host::testsupport;
    if (const QString why = whyNoOtherAccount(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QByteArray expected = expectedDocument();
    const Account writer = daemonInUsers();
    const Account owner = nobodyInUsers();
    const gid_t users = usersGroup();
    const struct {
        const char* what;
        mode_t folderMode;
        gid_t folderGroup;
        uid_t documentOwner;
        gid_t group;
        mode_t mode;
        Account by;
        bool inPlace;
    } cases[] = {
        {"another user's document the group may write", 0775, users, owner.uid, users, 0664, writer, true},
        {"another user's document everyone may write", 0777, 0, owner.uid, owner.gid, 0666, writer, true},
        {"another user's document in a sticky folder", 01777, 0, owner.uid, owner.gid, 0666, writer, true},
        {"the exporter's own document of a group of theirs", 0775, users, writer.uid, users, 0640, writer, false},
        {"another user's read-only document, exported by root", 0775, users, owner.uid, users, 0444, {0, 0, {}}, false},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = QDir(root.path()).filePath(QStringLiteral("shared-%1").arg(++made));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QByteArray folderPath = QFile::encodeName(folder);
        ASSERT_EQ(::chown(folderPath.constData(), 0, c.folderGroup), 0);
        ASSERT_EQ(::chmod(folderPath.constData(), c.folderMode), 0);
        const QString document = folder + QStringLiteral("/doc.tqd");
        const QByteArray path = QFile::encodeName(document);
        writeFile(document, previous);
        ASSERT_EQ(::chown(path.constData(), c.documentOwner, c.group), 0);
        ASSERT_EQ(::chmod(path.constData(), c.mode), 0);
        struct stat before {};
        ASSERT_EQ(::stat(path.constData(), &before), 0);

        exporter = c.by;
        const Outcome outcome = exportInChild([&] { return std::pair{document, temp()}; });
        ASSERT_TRUE(outcome.refused.isEmpty()) << qPrintable(outcome.refused);
        EXPECT_EQ(outcome.error.toStdString(), "");
        EXPECT_TRUE(outcome.exported) << qPrintable(outcome.boxes.join('\n'));
        EXPECT_EQ(readFile(document).toStdString(), expected.toStdString());
        struct stat after {};
        ASSERT_EQ(::stat(path.constData(), &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace) << "written in place";
        EXPECT_EQ(after.st_uid, c.documentOwner);
        EXPECT_EQ(after.st_gid, c.group);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        if (c.mode & S_IWUSR) {
            EXPECT_TRUE(mayWrite(c.documentOwner == writer.uid ? writer : owner, path)) << "its owner can still write it";
        }
        EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("doc.tqd")});
        EXPECT_EQ(entriesOf(temp()), QStringList{});
    }
}
