// A file replaced as one step, whatever the bytes of its name: the new content under the old name,
// the old file's mode kept, a symbolic link written through, and nothing else left in the folder,
// whether the replacement ends well, fails or is cut short.
#include "BytesFolder.h"
#include "OtherAccount.h"

#include "host/FileReplacement.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

using host::FileReplacement;
using host::testsupport::BytesFolder;

namespace {

struct NameKind {
    const char* what;
    QByteArray name;
};

// The kinds of names a file may have: the bytes of each are the file's name, UTF-8 or not, up to the
// longest name a folder takes.
const NameKind nameKinds[] = {
    {"ASCII", "doc.tqd"},
    {"UTF-8", "caf\xC3\xA9.tqd"},
    {"a Latin-1 byte", "caf\xE9.tqd"},
    {"a lone continuation byte", "x\x80y.tqd"},
    {"past the basic plane", "a\xF0\x9F\x92\x80.tqd"},
    {"a byte-order mark first", "\xEF\xBB\xBF" "bom.tqd"},
    {"a byte-order mark after a Latin-1 byte", "x\xE9\xEF\xBB\xBFy.tqd"},
    {"250 bytes", QByteArray(246, 'n') + ".tqd"},
    {"255 bytes", QByteArray(251, 'n') + ".tqd"},
    {"255 bytes, two-byte characters", QByteArray("n") + QByteArray("\xC3\xA9").repeated(127)},
    {"255 Latin-1 bytes", QByteArray(255, '\xE9')},
};

mode_t modeOf(const QByteArray& path)
{
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 ? status.st_mode : 0;
}

int replace(const QByteArray& path, const QByteArray& content, FileReplacement::Permissions permissions = {})
{
    return host::replaceFile(path.toStdString(), std::string_view(content.constData(), size_t(content.size())),
                             permissions);
}

// Runs `step` in a child process that ends there, as a kill would: no destructor runs.
void cutShort(const std::function<void()>& step)
{
    const pid_t child = ::fork();
    if (child == 0) {
        step();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

} // namespace

TEST(FileReplacement, MakesAndReplacesAFileOfEveryNameKind)
{
    for (const NameKind& kind : nameKinds) {
        SCOPED_TRACE(kind.what);
        BytesFolder files;
        const QByteArray path = files.path(kind.name);
        ASSERT_EQ(replace(path, "first", {0640, true}), 0) << std::strerror(replace(path, "first", {0640, true}));
        EXPECT_EQ(files.read(kind.name), "first");
        EXPECT_EQ(modeOf(path) & 07777, 0640u) << "a new file has the mode asked for, whatever the umask";

        // Replaced twice: the new file's name fits the folder however long the target's is.
        ASSERT_EQ(::chmod(path.constData(), 0604), 0);
        for (const QByteArray& content : {QByteArray("second"), QByteArray("third")}) {
            EXPECT_EQ(replace(path, content, {0600, true}), 0);
            EXPECT_EQ(files.read(kind.name), content);
        }
        EXPECT_EQ(modeOf(path) & 07777, 0604u) << "a file that was there keeps its mode";
        EXPECT_EQ(replace(path, "fourth", {0620, false}), 0);
        EXPECT_EQ(modeOf(path) & 07777, 0620u) << "or is given the one asked for";
        EXPECT_EQ(files.names(), QList<QByteArray>{kind.name});
    }
}

TEST(FileReplacement, ASymbolicLinkStaysAndTheFileItLeadsToIsReplaced)
{
    for (const NameKind& kind : nameKinds) {
        SCOPED_TRACE(kind.what);
        BytesFolder files;
        files.write("target", "old");
        ASSERT_EQ(::chmod(files.path("target").constData(), 0604), 0);
        // A link to a link, each relative to its own folder; and a link to a file not there yet.
        ASSERT_EQ(::symlink("target", files.path("middle").constData()), 0);
        ASSERT_EQ(::symlink("middle", files.path(kind.name).constData()), 0);
        ASSERT_EQ(::symlink("new", files.path("dangling").constData()), 0);

        EXPECT_EQ(replace(files.path(kind.name), "through the link"), 0);
        EXPECT_EQ(replace(files.path("dangling"), "made"), 0);
        EXPECT_TRUE(S_ISLNK(modeOf(files.path(kind.name))));
        EXPECT_TRUE(S_ISLNK(modeOf(files.path("middle"))));
        EXPECT_TRUE(S_ISLNK(modeOf(files.path("dangling"))));
        EXPECT_EQ(files.read("target"), "through the link");
        EXPECT_EQ(modeOf(files.path("target")) & 07777, 0604u);
        EXPECT_EQ(files.read("new"), "made");
        QList<QByteArray> expected{kind.name, "dangling", "middle", "new", "target"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(files.names(), expected);
    }
}

TEST(FileReplacement, WhatCannotBeReplacedIsRefusedWithTheSystemsReason)
{
    BytesFolder files;
    ASSERT_EQ(::mkdir(files.path("folder").constData(), 0700), 0);
    ASSERT_EQ(::symlink("loop", files.path("loop").constData()), 0);
    const struct {
        const char* what;
        QByteArray path;
        int error;
    } cases[] = {
        {"a folder", files.path("folder"), EISDIR},
        {"a link that leads to itself", files.path("loop"), ELOOP},
        {"a folder that is not there", files.path("missing/doc.tqd"), ENOENT},
        {"a name past the longest a folder takes", files.path(QByteArray(256, 'n')), ENAMETOOLONG},
        {"no name", QByteArray(), ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(replace(c.path, "new"), c.error);
    }
    EXPECT_EQ(files.names(), (QList<QByteArray>{"folder", "loop"}));
}

TEST(FileReplacement, AFailedOrCutShortReplacementLeavesTheFileAndNothingElse)
{
    for (const NameKind& kind : nameKinds) {
        SCOPED_TRACE(kind.what);
        BytesFolder files;
        files.write(kind.name, "old");
        const std::string target = files.path(kind.name).toStdString();

        // The rename fails: the new file goes.
        {
            FileReplacement replacement;
            ASSERT_EQ(replacement.open(target, {}), 0);
            EXPECT_TRUE(::fcntl(replacement.fd(), F_GETFD) & FD_CLOEXEC) << "no program started meanwhile inherits it";
            EXPECT_EQ(replacement.write("new"), 0);
            EXPECT_EQ(replacement.flush(), 0);
            EXPECT_EQ(replacement.putInPlace([](const char*, const char*) {
                errno = EXDEV;
                return -1;
            }),
                      EXDEV);
        }
        EXPECT_EQ(files.names(), QList<QByteArray>{kind.name});

        // Killed once the new file is written and flushed: it had no name yet.
        cutShort([&] {
            FileReplacement replacement;
            if (replacement.open(target, {}) == 0 && replacement.write("new") == 0)
                replacement.flush();
        });
        EXPECT_EQ(files.names(), QList<QByteArray>{kind.name});
        EXPECT_EQ(files.read(kind.name), "old");
    }
}

TEST(FileReplacement, OnlyTheLeftoversOfReplacementsAreRemoved)
{
    for (const NameKind& kind : nameKinds) {
        SCOPED_TRACE(kind.what);
        BytesFolder files;
        files.write(kind.name, "old");
        const std::string target = files.path(kind.name).toStdString();

        // Killed between naming the new file and renaming it.
        cutShort([&] {
            FileReplacement replacement;
            if (replacement.open(target, {}) == 0 && replacement.write("new") == 0 && replacement.flush() == 0)
                replacement.putInPlace([](const char*, const char*) -> int { ::_exit(0); });
        });
        QList<QByteArray> names = files.names();
        names.removeOne(kind.name);
        ASSERT_EQ(names.size(), 1);
        const QByteArray leftover = names.first();
        EXPECT_LE(leftover.size(), 255);
        EXPECT_EQ(files.read(leftover), "new");

        // Names of the user's that look alike: the leftover's with a letter changed, with one more
        // letter, of another file; and the forms of other programs.
        QByteArray changed = leftover;
        changed.back() = changed.back() == 'a' ? 'b' : 'a';
        const QList<QByteArray> users{changed,
                                      leftover.chopped(1),
                                      leftover.mid(1),
                                      "." + kind.name.left(200) + "~backupbackup",
                                      kind.name.left(200) + ".replacement-backup",
                                      kind.name.left(200) + ".replacement-a1B2c3",
                                      kind.name.left(200) + ".a1B2c3",
                                      ".other~" + leftover.right(12)};
        for (const QByteArray& name : users)
            files.write(name, "the user's");
        host::removeReplacementLeftovers(target);
        QList<QByteArray> expected = users;
        expected.append(kind.name);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(files.names(), expected);
        EXPECT_EQ(files.read(kind.name), "old");
    }
}

// The new file keeps the owner and group of the file it replaces, so that whoever could write that
// file still can. Where no new file can have them, nor be renamed over it, the file is left as it
// was and its caller told so (EPERM), to write it in place or leave it.
TEST(FileReplacement, TheFileKeepsItsOwnerAndGroupOrIsLeftAsItWas)
{
    using namespace host::testsupport;
    if (const QString why = whyNoOtherAccount(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const Account writer = daemonInUsers();
    const Account other = nobodyInUsers();
    const Account root{0, 0, {}};
    const gid_t users = usersGroup();
    const struct {
        const char* what;
        mode_t folderMode;
        gid_t folderGroup;
        uid_t owner;
        gid_t group;
        mode_t mode;
        Account by;
        int opened;  // what open answers
    } cases[] = {
        {"the writer's own file of a group of theirs", 0775, users, writer.uid, users, 0640, writer, 0},
        {"the writer's own file in a sticky folder", 01777, 0, writer.uid, users, 0664, writer, 0},
        {"the writer's own file of a group they are not in", 0775, users, writer.uid, other.gid, 0664, writer, EPERM},
        {"another user's file the group may write", 0775, users, other.uid, users, 0664, writer, EPERM},
        {"another user's file everyone may write", 0777, 0, other.uid, other.gid, 0666, writer, EPERM},
        {"another user's file in a sticky folder", 01777, 0, other.uid, other.gid, 0666, writer, EPERM},
        {"another user's read-only file, replaced by root", 0775, users, other.uid, users, 0444, root, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BytesFolder files;
        ASSERT_EQ(::chmod(files.path("").constData(), 0755), 0);
        const QByteArray folder = files.makeFolder("shared");
        ASSERT_EQ(::chown(folder.constData(), 0, c.folderGroup), 0);
        ASSERT_EQ(::chmod(folder.constData(), c.folderMode), 0);
        files.write("shared/doc.tqd", "old");
        const QByteArray document = files.path("shared/doc.tqd");
        ASSERT_EQ(::chown(document.constData(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(document.constData(), c.mode), 0);
        struct stat before {};
        ASSERT_EQ(::stat(document.constData(), &before), 0);

        // The answer of open, or 254 for a later step that failed.
        const int answer = runAs(c.by, [&] {
            FileReplacement replacement;
            if (const int error = replacement.open(document.toStdString(), {0600, true}); error != 0)
                return error;
            return replacement.write("new") == 0 && replacement.flush() == 0 && replacement.putInPlace() == 0 ? 0 : 254;
        });
        EXPECT_EQ(answer, c.opened) << std::strerror(answer);
        struct stat after {};
        ASSERT_EQ(::stat(document.constData(), &after), 0);
        EXPECT_EQ(files.read("shared/doc.tqd"), c.opened == 0 ? "new" : "old");
        EXPECT_EQ(after.st_ino != before.st_ino, c.opened == 0) << "replaced by a new file";
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.group);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(files.names(), QList<QByteArray>{"shared"});
        EXPECT_EQ(namesIn(folder), QList<QByteArray>{"doc.tqd"});
    }
}
