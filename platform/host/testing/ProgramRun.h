#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace host::testsupport {

struct ProgramRun {
    bool normalExit = false; // false: the program crashed, aborted or did not end in time
    int exitStatus = -1;
    QString standardOutput;
    QByteArray standardOutputBytes;  // as written, for output that is not text in the locale's encoding
    QString standardError;
};

// Runs a built program as a scheduler or a remote shell would: no display and no window system
// chosen (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are removed), then `extra` set on top and
// the variables named in `unset` removed.
ProgramRun runWithoutDisplay(const QString& program, const QStringList& arguments,
                             const QProcessEnvironment& extra = {}, const QStringList& unset = {});

// A way a scheduler may start a program, for runWithoutDisplay.
struct StartEnvironment {
    const char* what;
    QProcessEnvironment environment;
    QStringList unset;
};
// With a session's runtime folder (XDG_RUNTIME_DIR, made in `folder` for the user alone), and
// without one, as cron starts a program (its temporary files then go to `folder`).
QList<StartEnvironment> withAndWithoutRuntimeFolder(const QString& folder);

// The same with the arguments given as bytes, as a shell passes them: also bytes that are not UTF-8,
// which QProcess's arguments cannot carry; a value of `extra` read with host::decodeNativeName reaches
// the program as its bytes. The program runs in `workingFolder` (the bytes of its path)
// when one is given, else in the caller's.
ProgramRun runWithArgumentBytes(const QString& program, const QList<QByteArray>& arguments,
                                const QProcessEnvironment& extra = {}, const QByteArray& workingFolder = {});

// Runs a window program without a display once for each list of arguments, and expects it to end
// with status 1 after saying `line` (and nothing else) on standard error.
void expectItNeedsADisplay(const QString& program, const QList<QStringList>& argumentLists, const QString& line);

// Arguments of every kind that a program's command line must pass on whole, or refuse by name:
// whether the joined command line can carry the value.
struct ArgumentCase {
    const char* kind;
    QString value;
    bool carried;
};
QList<ArgumentCase> argumentCases();

} // namespace host::testsupport
