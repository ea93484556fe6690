/*
 * Wraps file and folder operations over the host native-name layer, turning failures into
 * host::Error with the old numbered codes and source "SchemaCompare". Text passes through
 * ToAnsi/FromAnsi. WriteTextFile adds one CR LF at the end, while TextFileReader loads the whole
 * file and splits it on CR LF, LF or CR. ReadTextFile joins those lines back with CR LF.
 * FolderSizeText walks a tree without recursion and hands the byte total to SizeText.
 */
#include "FileFunctions.h"

#include "Core.h"

#include "host/CodePage.h"
#include "host/Error.h"
#include "host/NativeNames.h"

#include <QLocale>

#include <cmath>
#include <optional>
#include <vector>

namespace {

const QString Source = QStringLiteral("SchemaCompare");
const QString LineBreak = QStringLiteral("\r\n");

// Error numbers the program's handlers know from the file procedures of old.
constexpr std::uint32_t FileNotFound = 53;
constexpr std::uint32_t PathFileAccessError = 75;
constexpr std::uint32_t PathNotFound = 76;
constexpr std::uint32_t InputPastEnd = 62;

} // namespace

QByteArray ToAnsi(const QString& text)
{
    return host::toWindows1252(text, host::Unmappable::QuestionMark);
}

QString FromAnsi(QByteArrayView bytes)
{
    return host::fromWindows1252(bytes);
}

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    host::NativeFile file(path);
    // Folders are rejected before the open is tried, so only files can count as existing.
    if (host::isNativeFolder(path) || !file.open(QIODevice::ReadOnly))
        return false;
    file.close();
    return true;
}

bool FolderExists(const QString& path)
{
    return !path.isEmpty() && host::isNativeFolder(path);
}

bool IsEmptyFile(const QString& path)
{
    // An empty path and a size the host cannot report are both treated as a missing file, error
    // 53.
    const std::optional<qint64> size = path.isEmpty() ? std::nullopt : host::nativeFileSize(path);
    if (!size)
        throw host::Error(FileNotFound, QStringLiteral("File not found: ") + path, Source);
    return *size < 1;
}

bool CreateFolderPath(const QString& path)
{
    // An existing folder counts as success without any attempt to create it.
    if (!path.isEmpty() && (FolderExists(path) || host::makeNativeFolderPath(path)))
        return true;
    ShowError(QStringLiteral("Cannot create directory ") + path, QString());
    return false;
}

QString ParentFolder(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Example: "/a/b/c" gives "/a/b", but "/a" gives "" because the slash sits at index 0.
    return slash < 0 ? QString() : path.left(slash);
}

QString FolderName(const QString& path)
{
    const std::optional<QString> canonical =
        FolderExists(path) ? host::canonicalNativeName(path) : std::nullopt;
    if (!canonical)
        throw host::Error(PathNotFound, QStringLiteral("Path not found: ") + path, Source);
    // The root has nothing after its slash, so it is returned as "/" itself.
    if (*canonical == QStringLiteral("/"))
        return *canonical;
    return FileNameOf(*canonical);
}

QString FileNameOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

void WriteTextFile(const QString& path, const QString& text)
{
    host::NativeFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw host::Error(PathFileAccessError,
                          QStringLiteral("Could not write the file %1: %2").arg(path, file.errorString()), Source);
    // The break is appended before encoding, so the file always ends in CR LF; characters outside
    // Windows-1252 become "?".
    const QByteArray bytes = ToAnsi(text + LineBreak);
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw host::Error(PathFileAccessError,
                          QStringLiteral("Could not write the file %1: %2").arg(path, file.errorString()), Source);
}

QString TextAsLines(const QString& text)
{
    QString lines = text;
    // CR LF must become LF before lone CRs are replaced, or it would turn into two breaks.
    // Example: "a\r\nb\r\n" becomes "a\nb\n", then "a\nb", then "a\r\nb".
    lines.replace(LineBreak, QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    lines.replace(QLatin1Char('\n'), LineBreak);
    return lines;
}

QString ReadTextFile(const QString& path)
{
    TextFileReader reader(path);
    QString text;
    while (!reader.AtEnd()) {
        const QString line = reader.ReadLine();
        // A separator is added only once text is non-empty, which drops leading empty lines:
        // "\r\nA" reads as "", "A" and yields "A".
        if (!text.isEmpty())
            text += LineBreak;
        text += line;
    }
    return text;
}

void RemoveFolder(const QString& path)
{
    if (FolderExists(path))
        host::removeNativeFolder(path);
}

void RemoveFile(const QString& path)
{
    // The error is raised only when removal fails and the file is still there, so removing a
    // missing file is silent.
    if (!host::removeNativeFile(path) && host::nativeNameExists(path))
        throw host::Error(PathFileAccessError, QStringLiteral("Could not delete the file ") + path, Source);
}

QString SizeText(std::int64_t bytes)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    auto tenths = [&](double value, const char* unit) {
        // halves go to the even neighbour, as the rounding of the system's number conversion does
        const double rounded = std::nearbyint(value);
        const auto whole = static_cast<long long>(rounded);
        QString number = whole % 10 == 0 ? locale.toString(whole / 10) : locale.toString(rounded / 10.0, 'f', 1);
        return number + QLatin1String(unit);
    };
    // Both thresholds are strict: 1000 bytes stays "1000 bytes", while 1001 gives 10.01 tenths,
    // rounded to 10, so "1 Kb".
    if (bytes > 1000000)
        return tenths(double(bytes) / 100000.0, " Mb");
    if (bytes > 1000)
        return tenths(double(bytes) / 100.0, " Kb");
    return locale.toString(static_cast<long long>(bytes)) + QStringLiteral(" bytes");
}

QString FolderSizeText(const QString& path, const std::function<void(const std::filesystem::path&)>& entering)
{
    namespace fs = std::filesystem;
    if (!FolderExists(path))
        return QString();
    std::int64_t total = 0;
    // An explicit stack of folders replaces recursion, and the start path goes through the native
    // name encoding before reaching std::filesystem.
    std::vector<fs::path> folders{fs::path(host::encodeNativeName(path).toStdString())};
    while (!folders.empty()) {
        const fs::path folder = std::move(folders.back());
        folders.pop_back();
        if (entering)
            entering(folder);
        // Whatever vanishes or cannot be read while the walk runs is left out, not reported.
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            std::error_code entryError;
            // An entry whose kind cannot be read is skipped like a link.
            if (it->is_symlink(entryError) || entryError)
                continue;
            if (it->is_directory(entryError))
                folders.push_back(it->path());
            else if (it->is_regular_file(entryError)) {
                const std::uintmax_t size = it->file_size(entryError);
                if (!entryError)
                    total += std::int64_t(size);
            }
        }
    }
    return SizeText(total);
}

TextFileReader::TextFileReader(const QString& path) : path_(path)
{
    host::NativeFile file(path);
    if (path.isEmpty() || host::isNativeFolder(path) || !file.open(QIODevice::ReadOnly))
        throw host::Error(FileNotFound, QStringLiteral("File not found: ") + path, Source);
    // The whole file is read once; ReadLine then only slices this buffer.
    data_ = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw host::Error(PathFileAccessError,
                          QStringLiteral("Could not read the file %1: %2").arg(path, file.errorString()), Source);
}

bool TextFileReader::AtEnd() const
{
    return pos_ >= data_.size();
}

QString TextFileReader::ReadLine()
{
    if (AtEnd())
        throw host::Error(InputPastEnd, QStringLiteral("Input past end of file: ") + path_, Source);
    qsizetype end = pos_;
    while (end < data_.size() && data_.at(end) != '\r' && data_.at(end) != '\n')
        ++end;
    const QString line = FromAnsi(QByteArrayView(data_).sliced(pos_, end - pos_));
    pos_ = end;
    if (pos_ < data_.size()) {
        // CR LF is consumed as one break, and a lone CR or LF as one byte. Example: "a\r\n" gives
        // "a" with pos_ at 3, the size, so AtEnd turns True right after the last line.
        if (data_.at(pos_) == '\r' && pos_ + 1 < data_.size() && data_.at(pos_ + 1) == '\n')
            pos_ += 2;
        else
            pos_ += 1;
    }
    return line;
}
