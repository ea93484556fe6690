#include "cubedefwriter/DocumentFile.h"

#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

namespace tqd {

DocumentFile::DocumentFile(QString path) : path_(std::move(path)) {}

DocumentFile::~DocumentFile() = default;

bool DocumentFile::isDevice(const QString& path)
{
    // A pipe, /dev/stdout or a terminal cannot be replaced by renaming a new file onto it.
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode);
}

bool DocumentFile::open()
{
    // A save file without a name opens, and fails only when it is committed.
    if (path_.isEmpty())
        return false;
    if (isDevice(path_)) {
        inPlace_ = std::make_unique<QFile>(path_);
        return inPlace_->open(QIODevice::WriteOnly);
    }
    replacement_ = std::make_unique<QSaveFile>(path_);
    // In a folder that takes no new file, an existing document the user may write is written in place.
    replacement_->setDirectWriteFallback(true);
    return replacement_->open(QIODevice::WriteOnly);
}

QFileDevice& DocumentFile::device()
{
    if (inPlace_)
        return *inPlace_;
    return *replacement_;
}

bool DocumentFile::commit()
{
    if (replacement_)
        return replacement_->commit();
    if (!inPlace_->flush())
        return false;
    inPlace_->close();
    return inPlace_->error() == QFileDevice::NoError;
}

QFileDevice::FileError DocumentFile::error() const
{
    if (inPlace_)
        return inPlace_->error();
    return replacement_ ? replacement_->error() : QFileDevice::OpenError;
}

QString DocumentFile::errorString() const
{
    if (inPlace_)
        return inPlace_->errorString();
    return replacement_ ? replacement_->errorString() : QString();
}

} // namespace tqd
