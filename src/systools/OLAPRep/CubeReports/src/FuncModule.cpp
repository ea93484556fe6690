/*
 * Shared helpers of the reports: reserving and freeing temporary page names, appending lines to a
 * page, and opening it in a browser. They also turn server codes and sizes into text, read
 * connection-string values, centre a form, and write lines as ASCII with character references.
 * MakeTempReportName keeps an empty .tmp file on disk as the reservation for the .html name it
 * returns; DeleteTempReport or DropTempReportName removes it.
 */
#include "cubereports/FuncModule.h"

#include "cubereports/PageFile.h"
#include "host/Desktop.h"
#include "host/Environment.h"
#include "host/NativeNames.h"
#include "olap/OlapStore.h"

#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QRandomGenerator>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace cubereports {

namespace {

const QString TmpExtension = QStringLiteral("tmp");
const QString PageExtension = QStringLiteral("html");

// Numbers that the temporary names carry, as the system's temporary-name service hands them out:
// four hexadecimal digits, never 0, the next one tried after a name that is taken.
quint16 nextUniqueNumber()
{
    // Starts at a random number from 1 to 0xFFFF, drawn once on first use; every later call shares
    // the counter.
    static quint16 next = quint16(QRandomGenerator::global()->bounded(1, 0x10000));
    const quint16 number = next;
    // 0xFFFF wraps to 1, so 0 never comes out and 65535 calls go through every number once.
    next = next == 0xFFFF ? 1 : quint16(next + 1);
    return number;
}

} // namespace

bool MakeTempReportName(QString& reportFileName)
{
    // The folder and the names in it are reached by their bytes, so that a temporary folder whose
    // name is not UTF-8 serves as any other.
    const QString folder = host::tempFolder();
    if (!host::isNativeFolder(folder))
        return false;
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    // There are as many attempts as there are numbers, so each number is tried at most once per
    // call.
    for (int attempt = 0; attempt < 0xFFFF; ++attempt) {
        // Number 0x2A gives the stem "VYX002A.", so "VYX002A.tmp" is reserved for the page
        // "VYX002A.html".
        const QString stem = QStringLiteral("VYX%1.").arg(nextUniqueNumber(), 4, 16, QLatin1Char('0')).toUpper();
        const QString tmpName = prefix + stem + TmpExtension;
        const QString pageName = prefix + stem + PageExtension;
        host::NativeFile tmp(tmpName);
        // NewOnly fails if the file exists, so creating the .tmp file both tests the name and
        // takes it in one step.
        if (!tmp.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Only an existing name moves on to the next number; any other failure ends the
            // search.
            if (host::nativeNameExists(tmpName))
                continue;  // taken: try the next number
            return false;  // the folder cannot be written
        }
        tmp.close();
        if (host::nativeNameExists(pageName)) {
            // An old page of that name is still there; leave it alone and take another name.
            host::removeNativeFile(tmpName);
            continue;
        }
        reportFileName = pageName;
        return true;
    }
    return false;
}

void AppendLine(const QString& fileName, const QString& line)
{
    PageFile(fileName).appendLine(line);
}

bool AppendLines(const QString& fileName, const QStringList& lines)
{
    return PageFile(fileName).appendLines(lines);
}

bool OpenInBrowser(const QString& fileName, const std::function<void()>& failed)
{
    return host::desktop().openDocument(fileName, failed);
}

bool DeleteTempReport(const QString& htmlFileName)
{
    // The .tmp reservation is removed only when the page itself could be removed; a page that
    // stays keeps its reservation.
    return host::removeNativeFile(htmlFileName) && DropTempReportName(htmlFileName);
}

bool DropTempReportName(const QString& htmlFileName)
{
    // Expects a name ending in the page extension: "dir/VYX002A.html" loses its four letters
    // "html" and gains "tmp", giving "dir/VYX002A.tmp".
    return host::removeNativeFile(htmlFileName.left(htmlFileName.size() - PageExtension.size()) + TmpExtension);
}

QString ProcessedText(std::int32_t processState)
{
    return processState == 0 ? QStringLiteral("Not Processed") : QStringLiteral("Processed");
}

QString StorageModeText(std::int32_t storageMode)
{
    switch (storageMode) {
    case 0: return QStringLiteral("MOLAP");
    case 1: return QStringLiteral("HOLAP");
    case 3:
    case 15: return QStringLiteral("ROLAP");
    default: return QStringLiteral("Unable to determine");
    }
}

QString AggregateFunctionText(std::int32_t aggregateFunction)
{
    switch (aggregateFunction) {
    case 0: return QStringLiteral("SUM");
    case 1: return QStringLiteral("COUNT");
    case 2: return QStringLiteral("MIN");
    case 3: return QStringLiteral("MAX");
    default: return QStringLiteral("NONE");
    }
}

bool IsReported(const olap::OlapStore& store)
{
    return !store.IsTemporary();
}

QString SizeInMB(const olap::OlapStore& store)
{
    try {
        // Converts bytes to megabytes: 5,242,880 bytes give "5.00", with the default locale's
        // decimal mark and no group separators. A size that is not finite, or any error while
        // reading it, shows as "0".
        const double megabytes = store.EstimatedSize() / 1024.0 / 1024.0;
        if (!std::isfinite(megabytes))
            return QStringLiteral("0");
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(megabytes, 'f', 2);
    } catch (...) {
        return QStringLiteral("0");
    }
}

QString ConnStringValue(const QString& connectionString, const QString& key, const QString& keyValueSeparator,
                        const QString& pairSeparator)
{
    // The key is searched for case-insensitively anywhere in the string, and only its first
    // occurrence counts. An empty key or a key that is not found gives an empty result.
    const qsizetype keyAt = connectionString.indexOf(key, 0, Qt::CaseInsensitive);
    if (keyAt < 0 || key.isEmpty())
        return {};
    const QString afterKey = connectionString.mid(keyAt + key.size());
    const qsizetype separatorAt = afterKey.indexOf(keyValueSeparator, 0, Qt::CaseInsensitive);
    if (separatorAt < 0 || keyValueSeparator.isEmpty())
        return {};
    // Take "Provider=SQLOLEDB.1; Data Source = srv ;Timeout=5" with the key "Data Source". The
    // text after the key is " = srv ;Timeout=5", and after "=" it is " srv ;Timeout=5". Cut at ";"
    // it becomes " srv ", and trimming gives "srv".
    QString value = afterKey.mid(separatorAt + keyValueSeparator.size());
    const qsizetype pairAt = pairSeparator.isEmpty() ? -1 : value.indexOf(pairSeparator, 0, Qt::CaseInsensitive);
    if (pairAt >= 0)
        value.truncate(pairAt);
    // Blanks only, as the values are written in connection strings.
    qsizetype first = 0;
    qsizetype last = value.size();
    while (first < last && value.at(first) == u' ')
        ++first;
    while (last > first && value.at(last - 1) == u' ')
        --last;
    return value.mid(first, last - first);
}

void CenterForm(QWidget* form)
{
    if (!form)
        return;
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = form->frameGeometry().size();
    // A 1920x1080 screen and an 801x600 frame give left 559.5, cut to 559, and top 240. A frame
    // larger than the screen is placed at the screen's top-left corner.
    float left = float(area.width() - size.width()) / 2.0f;
    int top = int(std::lround(double(area.height() - size.height()) / 2.0));
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    form->move(area.x() + int(left), area.y() + top);
}

void appendAsciiLine(QByteArray& bytes, const QString& line)
{
    // Most lines are ASCII throughout: they are copied as they are, character for character.
    const ushort* chars = line.utf16();
    const qsizetype size = line.size();
    const qsizetype start = bytes.size();
    bytes.resize(start + size);
    char* out = bytes.data() + start;
    qsizetype ascii = 0;
    for (; ascii < size && chars[ascii] < 0x80; ++ascii)
        out[ascii] = char(chars[ascii]);
    if (ascii == size)
        return;
    // At the first unit outside ASCII, the bytes are cut back to the ASCII prefix and the rest of
    // the line is converted code point by code point.
    bytes.resize(start + ascii);
    // toUcs4 joins surrogate pairs, so each character outside ASCII becomes one decimal reference:
    // U+00E9 gives "&#233;" and U+1F600 gives "&#128512;".
    for (const char32_t codePoint : QStringView(line).mid(ascii).toUcs4()) {
        if (codePoint < 0x80) {
            bytes += char(codePoint);
        } else {
            bytes += "&#";
            bytes += QByteArray::number(quint32(codePoint));
            bytes += ';';
        }
    }
}

QByteArray asciiLine(const QString& line)
{
    QByteArray bytes;
    bytes.reserve(line.size());
    appendAsciiLine(bytes, line);
    return bytes;
}

} // namespace cubereports
