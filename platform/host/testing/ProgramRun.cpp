/*
 * Runs programs under test as child processes with no display in their environment and gathers
 * their exit and output. It uses QProcess with string arguments, or an exec of raw bytes for
 * arguments and variables that are not UTF-8. It also builds start environments with and without a
 * runtime folder and checks that a program refuses to start without a display.
 */
#include "ProgramRun.h"

#include "host/NativeNames.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <unistd.h>
#include <vector>

namespace host::testsupport {

namespace {

QProcessEnvironment withoutDisplay(const QProcessEnvironment& extra, const QStringList& unset = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // extra is inserted after the display variables go, so it may set them again; the names in
    // unset are removed last and win over extra.
    environment.insert(extra);
    for (const QString& name : unset)
        environment.remove(name);
    return environment;
}

ProgramRun finish(QProcess& process)
{
    ProgramRun run;
    // After a minute the child is killed, and the run is returned as default-constructed, holding
    // nothing from the process.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.normalExit = process.exitStatus() == QProcess::NormalExit;
    run.exitStatus = process.exitCode();
    run.standardOutputBytes = process.readAllStandardOutput();
    // Output is decoded with the local 8-bit encoding. The raw bytes of standard output are kept
    // as well, but standard error only as text.
    run.standardOutput = QString::fromLocal8Bit(run.standardOutputBytes);
    run.standardError = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace

ProgramRun runWithoutDisplay(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra,
                             const QStringList& unset)
{
    QProcess process;
    process.setProcessEnvironment(withoutDisplay(extra, unset));
    // Input from the null device gives a program that reads it end of file at once instead of a
    // wait.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return finish(process);
}

ProgramRun runWithArgumentBytes(const QString& program, const QList<QByteArray>& arguments,
                                const QProcessEnvironment& extra, const QByteArray& workingFolder)
{
    // QProcess starts the child with its channels in place; the child then runs the program itself,
    // with the bytes as they are. Everything it needs is made before the start.
    QList<QByteArray> words{QFile::encodeName(program)};
    words += arguments;
    QList<QByteArray> variables;
    for (const QString& variable : withoutDisplay(extra).toStringList())
        variables.append(host::encodeNativeName(variable));  // a value may name a file by bytes that are not UTF-8
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (QByteArray& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    // The modifier runs in the forked child, and execve replaces it with the program before
    // QProcess's own exec. The child's copy of argv and envp still points at live bytes. execve
    // does no PATH search, so program must be a path; 127 reports a failed chdir or exec.
    process.setChildProcessModifier([&argv, &envp, &workingFolder] {
        if (!workingFolder.isEmpty() && ::chdir(workingFolder.constData()) != 0)
            ::_exit(127);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    });
    process.start(program, {});
    return finish(process);
}

QList<StartEnvironment> withAndWithoutRuntimeFolder(const QString& folder)
{
    const QString runtime = QDir(folder).filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    // The runtime folder is left readable, writable and searchable by its owner alone (mode 0700).
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    StartEnvironment with{"with a runtime folder", {}, {}};
    with.environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    StartEnvironment without{"without a runtime folder", {}, {QStringLiteral("XDG_RUNTIME_DIR")}};
    // The second case removes XDG_RUNTIME_DIR through its unset list and points TMPDIR at the
    // folder instead.
    without.environment.insert(QStringLiteral("TMPDIR"), folder);
    return {with, without};
}

void expectItNeedsADisplay(const QString& program, const QList<QStringList>& argumentLists, const QString& line)
{
    for (const QStringList& arguments : argumentLists) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const ProgramRun run = runWithoutDisplay(program, arguments);
        EXPECT_TRUE(run.normalExit);
        EXPECT_EQ(run.exitStatus, 1);
        // Standard error must equal line exactly, any line ending included, alongside exit status
        // 1.
        EXPECT_EQ(run.standardError.toStdString(), line.toStdString());
    }
}

QList<ArgumentCase> argumentCases()
{
    return {
        {"blank", QStringLiteral("my logs/run 1.txt"), true},
        {"tab", QStringLiteral("a\tb.txt"), true},
        {"equals sign", QStringLiteral("logs/x=y.log"), true},
        {"double quote", QStringLiteral("logs/q\"x.log"), false},
        {"slash first", QStringLiteral("/var/log/run.log"), true},
        {"dash first", QStringLiteral("-run.log"), true},
        {"empty", QString(), false},
        {"non-ASCII", QStringLiteral("Caf\u00e9 \u03a9/journal.log"), true},
        {"all that may stand together", QStringLiteral("/tmp/a b\t=\u00e9-/.log"), true},
    };
}

} // namespace host::testsupport
