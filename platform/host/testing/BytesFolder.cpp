/*
 * Gives a test a temporary folder whose entries are made, read, listed and removed through POSIX
 * calls on the raw bytes of their names, so no name passes through QString. QTemporaryDir only
 * supplies the folder, and each path is its encoded path, a slash and the name.
 */
#include "BytesFolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host::testsupport {

BytesFolder::BytesFolder()
{
    EXPECT_TRUE(dir_.isValid());
}

// FTW_DEPTH hands a folder to the callback after its entries, so rmdir meets it empty; FTW_PHYS
// unlinks a symbolic link itself rather than following it. A nonzero return from unlink or rmdir
// ends the walk there.
BytesFolder::~BytesFolder()
{
    // Whatever it holds, folders first emptied, removed by the bytes of the names.
    ::nftw(QFile::encodeName(dir_.path()).constData(),
           [](const char* name, const struct stat*, int kind, FTW*) { return kind == FTW_DP ? ::rmdir(name) : ::unlink(name); },
           16, FTW_DEPTH | FTW_PHYS);
}

QByteArray BytesFolder::makeFolder(const QByteArray& name) const
{
    EXPECT_EQ(::mkdir(path(name).constData(), 0755), 0) << path(name).toStdString();
    return path(name);
}

QByteArray BytesFolder::path(const QByteArray& name) const
{
    return QFile::encodeName(dir_.path()) + '/' + name;
}

void BytesFolder::write(const QByteArray& name, const QByteArray& content) const
{
    const int descriptor = ::open(path(name).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // ASSERT_GE returns from write on failure, so no descriptor is left to close; the single write
    // is not repeated, so a short write fails the check below.
    ASSERT_GE(descriptor, 0) << path(name).toStdString();
    EXPECT_EQ(::write(descriptor, content.constData(), size_t(content.size())), content.size());
    ::close(descriptor);
}

bool BytesFolder::exists(const QByteArray& name) const
{
    struct stat status {};
    return ::stat(path(name).constData(), &status) == 0;
}

QByteArray BytesFolder::read(const QByteArray& name) const
{
    QByteArray content;
    const int descriptor = ::open(path(name).constData(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened reads as empty, just like an empty file.
    if (descriptor < 0)
        return content;
    char buffer[65536];
    for (ssize_t got; (got = ::read(descriptor, buffer, sizeof buffer)) > 0;)
        content.append(buffer, got);
    ::close(descriptor);
    return content;
}

QList<QByteArray> BytesFolder::names() const
{
    return namesIn(QFile::encodeName(dir_.path()));
}

QList<QByteArray> namesIn(const QByteArray& path)
{
    QList<QByteArray> found;
    DIR* folder = ::opendir(path.constData());
    if (!folder)
        return found;
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            found.append(name);
    }
    ::closedir(folder);
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace host::testsupport
