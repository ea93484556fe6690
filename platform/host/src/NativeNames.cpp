#include "host/NativeNames.h"

#include "host/Utf8.h"

#include <cerrno>
#include <string_view>
#include <fcntl.h>
#include <unistd.h>

namespace host {

namespace {

constexpr char16_t escapeBase = 0xDC00;

bool isEscapedByte(char16_t c)
{
    return c >= escapeBase + 0x80 && c <= escapeBase + 0xFF;
}

int openFlags(QIODevice::OpenMode mode)
{
    int flags = O_CLOEXEC;
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags |= O_RDWR;
    else if (mode & QIODevice::WriteOnly)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if (mode & (QIODevice::WriteOnly | QIODevice::Append)) {
        if (!(mode & QIODevice::ExistingOnly))
            flags |= O_CREAT;
        if (mode & QIODevice::NewOnly)
            flags |= O_CREAT | O_EXCL;
        if (mode & QIODevice::Append)
            flags |= O_APPEND;
        else if ((mode & QIODevice::Truncate) || !(mode & (QIODevice::ReadOnly | QIODevice::NewOnly)))
            flags |= O_TRUNC;
    }
    return flags;
}

} // namespace

QString decodeNativeName(QByteArrayView bytes)
{
    QString name;
    name.reserve(bytes.size());
    qsizetype plain = 0;  // where the run of bytes that are UTF-8 began
    for (qsizetype at = 0; at < bytes.size();) {
        std::size_t length = 1;
        if (utf8::decodeAt(std::string_view(bytes.data(), std::size_t(bytes.size())), std::size_t(at), length)) {
            at += qsizetype(length);
            continue;
        }
        name += QString::fromUtf8(bytes.sliced(plain, at - plain));
        name += QChar(char16_t(escapeBase + static_cast<unsigned char>(bytes[at])));
        plain = ++at;
    }
    name += QString::fromUtf8(bytes.sliced(plain));
    return name;
}

QByteArray encodeNativeName(QStringView name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype plain = 0;
    for (qsizetype at = 0; at < name.size(); ++at) {
        const char16_t c = name[at].unicode();
        if (!isEscapedByte(c))
            continue;
        bytes += name.sliced(plain, at - plain).toUtf8();
        bytes += char(c - escapeBase);
        plain = at + 1;
    }
    bytes += name.sliced(plain).toUtf8();
    return bytes;
}

bool NativeFile::open(OpenMode mode)
{
    const QString name = fileName();
    const QByteArray bytes = encodeNativeName(name);
    // A name that Qt carries as it is opens as Qt opens it.
    if (bytes == QFile::encodeName(name))
        return QFile::open(mode);
    int descriptor = -1;
    do
        descriptor = ::open(bytes.constData(), openFlags(mode), 0666);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        setErrorString(qt_error_string(errno));
        return false;
    }
    if (!QFile::open(descriptor, mode, AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    openedName_ = name;
    return true;
}

QString NativeFile::fileName() const
{
    // A file opened from a descriptor has no name of its own in QFile until another is set.
    const QString name = QFile::fileName();
    return name.isEmpty() ? openedName_ : name;
}

} // namespace host
