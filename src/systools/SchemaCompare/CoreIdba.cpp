// The runners of the Broadbase command-line tool idba, the export script and the scan of idba's
// printed output for errors.
#include "Core.h"

#include "ExecTask.h"
#include "FileFunctions.h"
#include "SchemaCompareSpecific.h"

#include "host/Environment.h"
#include "host/NativeNames.h"

#include <exception>
#include <optional>

namespace {

const QString LineBreak = QStringLiteral("\r\n");

QString taskScriptPath()
{
    return TaskFolder() + QStringLiteral("/BBTask.sql");
}

QString taskResultPath()
{
    return TaskFolder() + QStringLiteral("/BBTaskResult.txt");
}

// Quotes a text as an SQL string literal: single quotes around it, every single quote inside doubled.
QString sqlLiteral(const QString& text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// Writes the script (with its closing EXIT) and runs idba on it, its output going to the result
// file. The result file of an earlier run is removed first, so that a run that printed nothing
// because idba never started cannot be read as that earlier run's success. A logon's password goes
// to idba's standard input, which idba reads to its end less one closing line feed.
QString runIdba(QString& script, const QStringList& logon = {}, const std::optional<QString>& password = std::nullopt)
{
    script += LineBreak + QStringLiteral("EXIT") + LineBreak;
    const QString idba = IdbaPath();
    WriteTextFile(taskScriptPath(), script);
    const QString result = taskResultPath();
    host::removeNativeFile(result);
    QStringList arguments = logon;
    arguments << QStringLiteral("file=") + taskScriptPath();
    std::optional<QByteArray> input;
    if (password)
        input = password->toUtf8() + '\n';
    RunHidden(idba, arguments, result, TaskFolder(), input);
    return ReadTextFile(result);
}

} // namespace

QString IdbaPath()
{
    const QString installation = host::environmentName("BROADBASE");
    if (!installation.isEmpty()) {
        // ".." is resolved as text before the file is looked for: the server folder that BROADBASE
        // names need not exist for idba beside it to be found, and idba then says what is wrong
        // with the server in its own words.
        const QString candidate = host::absoluteNativeName(installation + QStringLiteral("/../Bin/idba"));
        if (host::isNativeFile(candidate))
            return candidate;
    }
    ShowError(QStringLiteral("Can't find idba.exe"), QString());
    return QString();
}

bool RunIdbaScript(QString& script)
{
    try {
        const QString output = runIdba(script);
        const QString error = FindIdbaError(output);
        if (!error.isEmpty()) {
            ShowError(error, QString());
            return false;
        }
        return true;
    } catch (const std::exception& failure) {
        ShowError(DescriptionOf(failure), QString());
        return false;
    }
}

QString RunIdbaScriptAsUser(const QString& server, const QString& user, const QString& password, QString& script)
{
    // Server and user travel as arguments of their own, never through a command interpreter or a
    // command file, so no character of them means anything but itself. The password goes on idba's
    // standard input: an argument list is readable by every user of the computer, and no file keeps it.
    try {
        const QString output = runIdba(
            script, {QStringLiteral("server=") + server, QStringLiteral("user=") + user, QStringLiteral("echo=on")},
            password);
        const QString error = FindIdbaError(output);
        if (!error.isEmpty()) {
            ShowError(error, QString());
            return QString();
        }
        return output;
    } catch (const std::exception& failure) {
        ShowError(DescriptionOf(failure), QString());
        return QString();
    }
}

bool StartServer(const QString& serverName)
{
    QString script = QStringLiteral("startup server=") + serverName;
    return RunIdbaScript(script);
}

QString ExportScript(const QString& schema, const QString& folder)
{
    QString call = QStringLiteral("SELECT * FROM GENERIC.EXPORT4INSTALLER(") + sqlLiteral(schema) + QStringLiteral(", ")
        + sqlLiteral(folder);
    for (int flag = 0; flag < 14; ++flag)
        call += QStringLiteral(", 1");
    call += QStringLiteral(");");
    return QStringLiteral("execute script as ") + LineBreak + QStringLiteral("sql.SetErrorHandlingState(CONTINUE);")
        + LineBreak + call + LineBreak + QStringLiteral("/") + LineBreak;
}

NumberedList IdbaErrorMarkers()
{
    NumberedList markers;
    markers.add(QStringLiteral("ODBC error ["));
    markers.add(QStringLiteral("[Broadbase][ODBC "));
    markers.add(QStringLiteral("Could not access Broadbase Server "));
    return markers;
}

QString FindIdbaError(const QString& output)
{
    for (const QString& marker : IdbaErrorMarkers()) {
        const qsizetype found = output.indexOf(LineBreak + marker);
        if (found < 0)
            continue;
        const qsizetype start = found + LineBreak.size();
        const qsizetype end = output.indexOf(LineBreak, start);
        return end < 0 ? output.mid(start) : output.mid(start, end - start);
    }
    return QString();
}
