// Compacting the journal of states is upkeep: a journal that cannot be written anew stays as it is
// and the processing that noticed it stands; what an interrupted compaction left is cleared away;
// a full disk is named as such.
#include "TestRepository.h"

#include "OtherAccount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace olap;
using olap::test::TestRepository;

namespace {

// The server folder "srv" of a repository in which, on demand, no new file can be made: a folder
// its owner made read-only, or, for a process that may write anywhere, a small file system of its
// own whose files are all used up (a full disk).
class ServerFolder {
public:
    explicit ServerFolder(const TestRepository& repository)
        : path_(QDir(repository.root()).filePath(QStringLiteral("srv")))
    {
        QDir().mkpath(path_);
        if (::geteuid() != 0)
            return;
        // Four files: the folder itself, the document, its lock and its journal.
        mounted_ = mountHere("nr_inodes=4");
        if (!mounted_)
            problem_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~ServerFolder()
    {
        allowNewFiles();
        if (mounted_)
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    }
    ServerFolder(const ServerFolder&) = delete;
    ServerFolder& operator=(const ServerFolder&) = delete;

    // Empty when new files can be kept out; else why not.
    const QString& problem() const { return problem_; }

    void forbidNewFiles()
    {
        if (!mounted_) {
            ASSERT_TRUE(QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner));
        }
    }
    void allowNewFiles()
    {
        if (mounted_)
            mountHere("remount,nr_inodes=100");
        else
            QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    bool mountHere(const char* options) const
    {
        const unsigned long flags = std::strncmp(options, "remount", 7) == 0 ? MS_REMOUNT : 0;
        const char* data = flags ? options + 8 : options;
        return ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", flags, data) == 0;
    }

    QString path_;
    bool mounted_ = false;
    QString problem_;
};

// The names of the files made in a folder while it lives.
class FilesMade {
public:
    explicit FilesMade(const QString& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_CREATE), 0)
            << std::strerror(errno);
    }
    ~FilesMade() { ::close(fd_); }
    FilesMade(const FilesMade&) = delete;
    FilesMade& operator=(const FilesMade&) = delete;

    QStringList names() const
    {
        QStringList made;
        alignas(inotify_event) char events[4096];
        for (ssize_t size; (size = ::read(fd_, events, sizeof events)) > 0;) {
            for (const char* at = events; at < events + size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                made << QFile::decodeName(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return made;
    }

private:
    int fd_;
};

class RepositoryUpkeep : public ::testing::Test {
protected:
    QString path(const QString& fileName) const { return repository.documentPath(QStringLiteral("srv"), fileName); }
    QString journal() const { return path(QStringLiteral("shop.json.states")); }
    qsizetype journalLines() const
    {
        QFile file(journal());
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : -1;
    }
    static std::shared_ptr<OlapDatabase> connect()
    {
        return as<OlapDatabase>(test::connectTo(QStringLiteral("srv"))->ChildStores().Item(QStringLiteral("Shop")));
    }

    TestRepository repository;
};

// Each processing of one dimension adds a line; past 2 x 1 + 64 entries for one object the journal
// is due to be written anew.
constexpr int stepsUntilCompaction = 67;

TEST_F(RepositoryUpkeep, AJournalThatCannotBeWrittenAnewKeepsEveryStepDoneAndIsToldOnce)
{
    ServerFolder folder(repository);
    if (!folder.problem().isEmpty())
        GTEST_SKIP() << "no folder that refuses new files: " << qPrintable(folder.problem());
    repository.write(QStringLiteral("srv"), QStringLiteral("shop.json"), test::shopDocument());
    const auto shop = connect();
    const auto time = shop->Dimensions().Item(QStringLiteral("Time"));
    time->Process(ProcessFull);
    folder.forbidNewFiles();

    for (int step = 2; step <= stepsUntilCompaction + 20; ++step) {
        SCOPED_TRACE(step);
        ASSERT_NO_THROW(time->Process(ProcessFull));
    }
    EXPECT_EQ(journalLines(), stepsUntilCompaction + 20) << "every step has its line";
    const std::vector<OlapError> warnings = shop->takeWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].code(), ErrorCode::RepositoryWriteFailed);
    EXPECT_TRUE(warnings[0].description().startsWith(QStringLiteral("The processing was recorded")))
        << qPrintable(warnings[0].description());
    EXPECT_TRUE(warnings[0].description().contains(
        QStringLiteral("Cannot write the OLAP process states '%1': cannot create a new file beside it: ").arg(journal())))
        << qPrintable(warnings[0].description());
    EXPECT_EQ(warnings[0].source(), QStringLiteral("OlapDimension.Process"));
    EXPECT_TRUE(shop->takeWarnings().empty()) << "told once";

    // Not tried again by this connection, though it would work now; the next connection compacts.
    folder.allowNewFiles();
    shop->Dimensions().Item(QStringLiteral("Store"))->Process(ProcessFull);
    EXPECT_EQ(journalLines(), stepsUntilCompaction + 21);
    EXPECT_TRUE(shop->takeWarnings().empty());
    const auto next = connect();
    next->Dimensions().Item(QStringLiteral("Store"))->Process(ProcessFull);
    EXPECT_EQ(journalLines(), 2) << "one line per object";
    EXPECT_EQ(next->Dimensions().Item(QStringLiteral("Time"))->ProcessState(), 1);
    EXPECT_TRUE(next->takeWarnings().empty());
}

TEST_F(RepositoryUpkeep, WhatAnInterruptedCompactionLeftIsRemovedByTheNext)
{
    repository.write(QStringLiteral("srv"), QStringLiteral("shop.json"), test::shopDocument());
    repository.write(QStringLiteral("srv"), QStringLiteral("other.json"), R"({ "name": "Other" })");
    const auto shop = connect();
    const auto time = shop->Dimensions().Item(QStringLiteral("Time"));
    for (int step = 1; step < stepsUntilCompaction; ++step)
        time->Process(ProcessFull);
    const FilesMade made(QFileInfo(journal()).path());
    time->Process(ProcessFull);
    EXPECT_EQ(journalLines(), 1) << "compacted";
    // The one name a compaction gives its new file, had a kill come before its rename.
    const QStringList newFiles = made.names();
    ASSERT_EQ(newFiles.size(), 1) << qPrintable(newFiles.join(QLatin1Char(' ')));
    const QString leftover = newFiles.first();

    // Names that only look alike: the user's own files beside the journal, whatever they end
    // with, and the leftovers of other journals.
    QString changed = leftover;
    changed.back() = changed.back() == QLatin1Char('a') ? QLatin1Char('b') : QLatin1Char('a');
    const QStringList others{QStringLiteral("shop.json.states.backup"),
                             QStringLiteral("shop.json.states.old"),
                             QStringLiteral("shop.json.states.replacement-backup"),
                             QStringLiteral("shop.json.states.replacement-a1B2c3"),
                             changed,
                             leftover.mid(1),
                             leftover + QLatin1Char('x'),
                             QString(leftover).replace(QStringLiteral("shop"), QStringLiteral("other"))};
    for (const QString& name : others + QStringList{leftover})
        repository.write(QStringLiteral("srv"), name, "{\"processState\":1}\n");

    for (int step = 1; step < stepsUntilCompaction; ++step)
        time->Process(ProcessFull);
    EXPECT_EQ(journalLines(), 1) << "compacted again";
    EXPECT_FALSE(QFile::exists(path(leftover))) << qPrintable(leftover);
    for (const QString& name : others)
        EXPECT_TRUE(QFile::exists(path(name))) << qPrintable(name);
    EXPECT_EQ(connect()->Dimensions().Item(QStringLiteral("Time"))->ProcessState(), 1);
}

TEST_F(RepositoryUpkeep, AFullDiskIsNamedAsSuch)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a small file system of its own needs the right to mount one";
    const QByteArray folder = QFile::encodeName(QDir(repository.root()).filePath(QStringLiteral("srv")));
    QDir().mkpath(QString::fromLocal8Bit(folder));
    if (::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system: " << std::strerror(errno);
    struct Unmount {
        const QByteArray& folder;
        ~Unmount() { ::umount2(folder.constData(), MNT_DETACH); }
    } unmount{folder};
    repository.write(QStringLiteral("srv"), QStringLiteral("shop.json"), test::shopDocument());
    const auto shop = connect();
    {
        QFile filler(path(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    const OlapError error = test::expectError(ErrorCode::RepositoryWriteFailed, [&] {
        shop->Dimensions().Item(QStringLiteral("Time"))->Process(ProcessFull);
    });
    EXPECT_EQ(error.description(),
              QStringLiteral("Cannot write the OLAP process states '%1': cannot add a line: No space left on device.")
                  .arg(journal()));
    QFile::remove(path(QStringLiteral("filler")));
    shop->Dimensions().Item(QStringLiteral("Time"))->Process(ProcessFull);
    EXPECT_EQ(journalLines(), 1);
}

} // namespace

// A second user who may write a shared database (through its group) processes it: the journal,
// another user's, is not replaced by a file of the second user's, which would take it from its
// owner; it grows until its owner processes and compacts it.
TEST_F(RepositoryUpkeep, AJournalOfAnotherUserIsLeftToItsOwnerToCompact)
{
    using namespace host::testsupport;
    if (const QString why = whyNoOtherAccount(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const Account owner{nobodyInUsers().uid, nobodyInUsers().gid, {}};
    const Account second = daemonInUsers();
    const gid_t users = usersGroup();
    // The owner's server folder, shared with the group: what is made in it is the group's.
    ASSERT_EQ(::chmod(QFile::encodeName(repository.root()).constData(), 0755), 0);
    const QByteArray folder = QFile::encodeName(QFileInfo(path(QStringLiteral("shop.json"))).path());
    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(folder)));
    ASSERT_EQ(::chown(folder.constData(), owner.uid, users), 0);
    ASSERT_EQ(::chmod(folder.constData(), 02775), 0);
    repository.write(QStringLiteral("srv"), QStringLiteral("shop.json"), test::shopDocument());
    for (const QString& name : {QStringLiteral("shop.json"), QStringLiteral("shop.json.lock")}) {
        const QByteArray file = QFile::encodeName(path(name));
        QFile(path(name)).open(QIODevice::Append);
        ASSERT_EQ(::chown(file.constData(), owner.uid, users), 0);
        ASSERT_EQ(::chmod(file.constData(), 0664), 0);
    }
    const auto process = [&](const Account& account, int times) {
        QStringList command = commandAs(account) << QStringLiteral(QVYX_OLAP_TEST_PROCESSOR) << QStringLiteral("srv")
                                                  << QStringLiteral("Shop");
        for (int i = 0; i < times; ++i)
            command << QStringLiteral("dim:Time");
        QProcess processor;
        processor.start(command.takeFirst(), command);
        EXPECT_TRUE(processor.waitForFinished(60000));
        EXPECT_EQ(processor.exitCode(), 0) << processor.readAllStandardError().constData();
    };
    const auto status = [&] {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(journal()).constData(), &info), 0);
        return info;
    };

    process(owner, 1);
    const struct stat made = status();
    EXPECT_EQ(made.st_uid, owner.uid);
    EXPECT_EQ(made.st_gid, users);

    process(second, stepsUntilCompaction + 5);
    const struct stat grown = status();
    EXPECT_EQ(grown.st_ino, made.st_ino) << "not replaced";
    EXPECT_EQ(grown.st_uid, owner.uid);
    EXPECT_EQ(grown.st_gid, users);
    EXPECT_EQ(grown.st_mode & 07777, 0664u);
    EXPECT_EQ(journalLines(), stepsUntilCompaction + 6) << "every step has its line";

    process(owner, 1);
    const struct stat compacted = status();
    EXPECT_NE(compacted.st_ino, made.st_ino) << "compacted by its owner";
    EXPECT_EQ(compacted.st_uid, owner.uid);
    EXPECT_EQ(compacted.st_gid, users);
    EXPECT_LT(journalLines(), 10);
    EXPECT_EQ(connect()->Dimensions().Item(QStringLiteral("Time"))->ProcessState(), 1);
}
