#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace host::testsupport {

// The command that runs a program under strace, writing to `log` the calls by which a file takes
// its place: the renames, the openings and the flushes. Empty where strace cannot be run.
QStringList renameTracer(const QString& log);

// From such a log: whether a file was renamed onto `target` (the bytes of its path) and its folder
// then opened and flushed, so that the new name is on the disk. Else what was missing.
QString folderFlushAfterRenameTo(const QByteArray& log, const QByteArray& target);

// From such a log: the files made (O_CREAT or O_TMPFILE) without close-on-exec, which every program
// started meanwhile would inherit.
QList<QByteArray> madeWithoutCloseOnExec(const QByteArray& log);

} // namespace host::testsupport
