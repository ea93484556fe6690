/*
 * Builds the strace command that logs a program's openings, renames and flushes, and reads such a
 * log back. It checks that a renamed file's folder was opened and flushed after the rename, and
 * lists files made without close-on-exec. Both checks search the log's text line by line.
 */
#include "FolderFlushTrace.h"

#include <QProcess>
#include <QRegularExpression>

namespace host::testsupport {

QStringList renameTracer(const QString& log)
{
    QProcess probe;
    // A trial run of strace on true, its log thrown away, shows whether strace exists and may
    // trace here; a failure or more than ten seconds gives an empty command.
    probe.start(QStringLiteral("strace"), {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("true")});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return {};
    // -f follows child processes, -qq drops strace's own notes and -s 4096 keeps long paths whole
    // in the log.
    return {QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-s"),
            QStringLiteral("4096"), QStringLiteral("-e"), QStringLiteral("trace=openat,rename,renameat,renameat2,fsync"),
            QStringLiteral("-o"), log};
}

QString folderFlushAfterRenameTo(const QByteArray& log, const QByteArray& target)
{
    const QByteArray folder = target.left(target.lastIndexOf('/'));
    const QList<QByteArray> lines = log.split('\n');
    qsizetype line = 0;
    // The rename that put the file in its place: its new name is the last name the call gives.
    const QByteArray renamedOnto = ", \"" + target + "\"";
    // Finds the first successful rename onto the target. With -f each line starts with a process
    // number, hence the blank before rename, which also matches renameat and renameat2.
    while (line < lines.size() && !(lines[line].contains(" rename") && lines[line].contains(renamedOnto)
                                    && lines[line].trimmed().endsWith("= 0")))
        ++line;
    if (line == lines.size())
        return QStringLiteral("no rename onto the file");
    // Only successful openings of the folder with O_DIRECTORY count. The captured number, e.g. 5
    // from "= 5", must then appear on a later line as "fsync(5) = 0" for an empty answer.
    const QRegularExpression openedFolder(QStringLiteral("openat\\(AT_FDCWD, \"%1\", [^)]*O_DIRECTORY[^)]*\\)\\s*= (\\d+)")
                                        .arg(QRegularExpression::escape(QString::fromUtf8(folder))));
    bool opened = false;
    for (++line; line < lines.size(); ++line) {
        const QRegularExpressionMatch match = openedFolder.match(QString::fromUtf8(lines[line]));
        if (!match.hasMatch())
            continue;
        opened = true;
        const QRegularExpression flush(QStringLiteral("fsync\\(%1\\)\\s*= 0").arg(match.captured(1)));
        for (qsizetype later = line + 1; later < lines.size(); ++later) {
            if (flush.match(QString::fromUtf8(lines[later])).hasMatch())
                return {};
        }
    }
    return opened ? QStringLiteral("the folder was opened after the rename but not flushed")
                  : QStringLiteral("the folder was not opened after the rename");
}

QList<QByteArray> madeWithoutCloseOnExec(const QByteArray& log)
{
    QList<QByteArray> made;
    for (const QByteArray& line : log.split('\n')) {
        if (line.contains("openat(") && (line.contains("O_CREAT") || line.contains("O_TMPFILE"))
            && !line.contains("O_CLOEXEC"))
            made.append(line);
    }
    return made;
}

} // namespace host::testsupport
