/*
 * Appends lines to a native file opened unbuffered for appending: open closes any earlier file
 * first, writeLine adds CR LF to the ANSI bytes and succeeds only when all were written, and the
 * static helpers use a throwaway instance.
 */
#include "LogFile.h"

#include "AnsiText.h"

namespace cuberefresh {

bool LogFile::open(const QString& path)
{
    close();
    file_.setFileName(path);
    return file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
}

bool LogFile::writeLine(const QString& line)
{
    if (!file_.isOpen())
        return false;
    const QByteArray bytes = toAnsi(line) + QByteArrayLiteral("\r\n");
    return file_.write(bytes) == bytes.size();
}

void LogFile::close()
{
    if (file_.isOpen())
        file_.close();
}

bool LogFile::appendLine(const QString& path, const QString& line, QString* error)
{
    LogFile log;
    // A failed open makes the write fail too; error is read before close.
    const bool written = log.open(path) && log.writeLine(line);
    if (!written && error)
        *error = log.errorString();
    log.close();
    return written;
}

bool LogFile::canAppend(const QString& path)
{
    LogFile log;
    const bool opened = log.open(path);
    log.close();
    return opened;
}

} // namespace cuberefresh
