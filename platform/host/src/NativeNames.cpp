#include "host/NativeNames.h"

#include "host/Utf8.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cerrno>
#include <optional>
#include <string_view>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

constexpr char16_t escapeBase = 0xDC00;

// Whether name[at] stands for a byte that is not UTF-8: a unit of U+DC80..U+DCFF on its own. The
// same unit after a high surrogate is the second half of a character past U+FFFF (U+1F480 is
// U+D83D U+DC80); the bytes never yield a high surrogate on its own, so the pair is always one.
bool isEscapedByte(QStringView name, qsizetype at)
{
    const char16_t c = name[at].unicode();
    return c >= escapeBase + 0x80 && c <= escapeBase + 0xFF && !(at > 0 && name[at - 1].isHighSurrogate());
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
    const std::string_view text(bytes.data(), std::size_t(bytes.size()));
    // Never more units than bytes: a character past U+FFFF takes two units and four bytes.
    QString name(bytes.size(), Qt::Uninitialized);
    char16_t* end = reinterpret_cast<char16_t*>(name.data());
    // Character by character: Qt's reading of UTF-8 would drop a byte-order mark that begins a run.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 1;
        const std::optional<char32_t> code = utf8::decodeAt(text, at, length);
        if (!code) {
            *end++ = char16_t(escapeBase + static_cast<unsigned char>(text[at]));
        } else if (QChar::requiresSurrogates(*code)) {
            *end++ = QChar::highSurrogate(*code);
            *end++ = QChar::lowSurrogate(*code);
        } else {
            *end++ = char16_t(*code);
        }
        at += length;
    }
    name.truncate(end - reinterpret_cast<char16_t*>(name.data()));
    return name;
}

bool isUtf8Name(QStringView name)
{
    for (qsizetype at = 0; at < name.size(); ++at) {
        if (isEscapedByte(name, at))
            return false;
    }
    return true;
}

QByteArray encodeNativeName(QStringView name)
{
    // A unit takes at most three bytes, and a pair of units four. A half of a pair on its own, which
    // no bytes yield, is written as Qt's file classes write it, the replacement character: a name
    // names one file, whichever of them opens it.
    QByteArray bytes(name.size() * 3, Qt::Uninitialized);
    char* end = bytes.data();
    for (qsizetype at = 0; at < name.size(); ++at) {
        const char16_t c = name[at].unicode();
        if (isEscapedByte(name, at))
            *end++ = char(c - escapeBase);
        else if (QChar::isHighSurrogate(c) && at + 1 < name.size() && name[at + 1].isLowSurrogate())
            end = utf8::encodeTo(QChar::surrogateToUcs4(c, name[++at].unicode()), end);
        else
            end = utf8::encodeTo(QChar::isSurrogate(c) ? char32_t(QChar::ReplacementCharacter) : char32_t(c), end);
    }
    bytes.truncate(end - bytes.data());
    return bytes;
}

std::optional<QStringList> folderNames(QStringView folder)
{
    DIR* listing = ::opendir(encodeNativeName(folder).constData());
    if (!listing)
        return std::nullopt;
    QList<QByteArray> names;
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArrayView name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name.toByteArray());
    }
    const int error = errno;
    ::closedir(listing);
    if (error != 0) {
        errno = error;
        return std::nullopt;
    }
    std::sort(names.begin(), names.end());
    QStringList decoded;
    decoded.reserve(names.size());
    for (const QByteArray& name : names)
        decoded.append(decodeNativeName(name));
    return decoded;
}

bool nativeNameExists(QStringView name)
{
    struct stat status {};
    return ::lstat(encodeNativeName(name).constData(), &status) == 0;
}

bool isNativeFolder(QStringView name)
{
    struct stat status {};
    return ::stat(encodeNativeName(name).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool removeNativeFile(QStringView name)
{
    return ::unlink(encodeNativeName(name).constData()) == 0;
}

bool isNativeFile(QStringView name)
{
    return nativeFileSize(name).has_value();
}

std::optional<qint64> nativeFileSize(QStringView name)
{
    struct stat status {};
    if (::stat(encodeNativeName(name).constData(), &status) != 0 || S_ISDIR(status.st_mode))
        return std::nullopt;
    return qint64(status.st_size);
}

bool nativeNameAllows(QStringView name, int mode)
{
    return ::access(encodeNativeName(name).constData(), mode) == 0;
}

bool makeNativeFolderPath(QStringView name)
{
    const QByteArray bytes = encodeNativeName(name);
    if (bytes.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    // Each folder from the top down; one that is there already (made meanwhile by another, say) is
    // no failure. A step that fails shows in the last one, which then fails too.
    for (qsizetype slash = bytes.indexOf('/', 1); slash >= 0; slash = bytes.indexOf('/', slash + 1))
        ::mkdir(bytes.left(slash).constData(), 0777);
    if (::mkdir(bytes.constData(), 0777) != 0 && errno != EEXIST)
        return false;
    struct stat status {};
    if (::stat(bytes.constData(), &status) != 0)
        return false;
    if (!S_ISDIR(status.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

bool removeNativeFolder(QStringView name)
{
    const QByteArray bytes = encodeNativeName(name);
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(bytes.toStdString()), error);
    struct stat status {};
    if (::lstat(bytes.constData(), &status) != 0 && errno == ENOENT)
        return true;
    errno = error ? error.value() : EEXIST;
    return false;
}

QStringList folderChain(const QString& folder)
{
    QStringList chain{folder};
    for (qsizetype slash = folder.lastIndexOf(u'/'); slash > 0; slash = folder.lastIndexOf(u'/', slash - 1))
        chain.prepend(folder.left(slash));
    if (folder != QLatin1String("/"))
        chain.prepend(QStringLiteral("/"));
    return chain;
}

QStringList subFolderNames(const QString& folder)
{
    QStringList folders;
    for (const QString& name : folderNames(folder).value_or(QStringList())) {
        if (isNativeFolder(nativeChildName(folder, name)))
            folders << name;
    }
    std::stable_sort(folders.begin(), folders.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return folders;
}

QString nativeChildName(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString currentNativeFolder()
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? QString() : decodeNativeName(QByteArrayView(current.native().data(), qsizetype(current.native().size())));
}

QString absoluteNativeName(QStringView name)
{
    if (name.startsWith(u'/'))
        return QDir::cleanPath(name.toString());
    return QDir::cleanPath(currentNativeFolder() + QLatin1Char('/') + name.toString());
}

std::optional<QString> canonicalNativeName(QStringView name)
{
    char* resolved = ::realpath(encodeNativeName(name).constData(), nullptr);
    if (!resolved)
        return std::nullopt;
    const QString canonical = decodeNativeName(resolved);
    std::free(resolved);
    return canonical;
}

bool NativeFile::open(OpenMode mode)
{
    const QString name = fileName();
    // A name that Qt carries as it is opens as Qt opens it.
    if (isUtf8Name(name))
        return QFile::open(mode);
    const QByteArray bytes = encodeNativeName(name);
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
