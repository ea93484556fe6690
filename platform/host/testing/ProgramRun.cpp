#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace host::testsupport {

ProgramRun runWithoutDisplay(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra,
                             const QStringList& unset)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(extra);
    for (const QString& name : unset)
        environment.remove(name);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.normalExit = process.exitStatus() == QProcess::NormalExit;
    run.exitStatus = process.exitCode();
    run.standardOutputBytes = process.readAllStandardOutput();
    run.standardOutput = QString::fromLocal8Bit(run.standardOutputBytes);
    run.standardError = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

QList<StartEnvironment> withAndWithoutRuntimeFolder(const QString& folder)
{
    const QString runtime = QDir(folder).filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    StartEnvironment with{"with a runtime folder", {}, {}};
    with.environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    StartEnvironment without{"without a runtime folder", {}, {QStringLiteral("XDG_RUNTIME_DIR")}};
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
