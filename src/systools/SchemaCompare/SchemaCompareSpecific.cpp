// Start-up checks, the work folder, the difference runs and the report header.
#include "SchemaCompareSpecific.h"

#include "Core.h"
#include "ExecTask.h"
#include "FileFunctions.h"
#include "Resources.h"

#include "host/Error.h"
#include "host/FileReplacement.h"
#include "host/NativeNames.h"


namespace {

// The source name passed with each host::Error raised in this file.
const QString Source = QStringLiteral("SchemaCompare");
// PrependHeader writes these bytes after the header and after each report line.
const QByteArray LineBreak = QByteArrayLiteral("\r\n");

// Set by FindDiff or setDiffFolder. While it is empty, diffProgram gives just "/diff".
QString diffFolder;

QString diffProgram()
{
    return diffFolder + QStringLiteral("/diff");
}

// diff ends with 0 when the inputs are the same, 1 when they differ, and 2 when it ran into trouble
// (an unreadable file, a missing folder); only trouble, or a program that never ran, is a failure.
void runDiff(const DiffCommand& command)
{
    // The old report is deleted first, so the detail read after a failure comes only from this
    // run.
    host::removeNativeFile(command.reportFile);
    const HiddenRunResult run =
        RunHidden(command.program, command.arguments, command.reportFile, command.workingFolder);
    // A program that never started raises error 53 before any exit code is looked at.
    if (!run.started)
        throw host::Error(53, QStringLiteral("The difference program %1 could not be started").arg(command.program),
                          Source);
    // Exit codes 0 and 1 return normally; 2 or any other code is a failure.
    if (run.exitCode != 0 && run.exitCode != 1) {
        QString detail;
        // A report that cannot be read only leaves the detail empty, so the exit-code error below
        // is still the one raised.
        try {
            detail = ReadTextFile(command.reportFile);
        } catch (const host::Error&) {
        }
        // At most 2000 characters of the report follow the message, after a CR LF.
        throw host::Error(
            5, QStringLiteral("The difference program failed (exit code %1)").arg(run.exitCode)
                   + (detail.isEmpty() ? QString() : QStringLiteral(":\r\n") + detail.left(2000)),
            Source);
    }
}

} // namespace

bool FindDiff()
{
    const QString current = host::currentNativeFolder();
    // The current folder wins when it holds "diff". Otherwise the registry's tools folder is taken
    // unchecked, and the test below decides.
    diffFolder = FileExists(current + QStringLiteral("/diff")) ? current : UtilsFolderFromRegistry();
    if (FileExists(diffProgram()))
        return true;
    ShowError(QStringLiteral("Can't find \"diff.exe\""), QString());
    return false;
}

bool CheckTempFolder()
{
    const QString folder = TempFolder();
    if (folder.isEmpty()) {
        ShowError(QStringLiteral("Can't find environment variable \"TEMP\",\r\nnor \"TMP\"."), QString());
        return false;
    }
    if (!FolderExists(folder)) {
        ShowError(NoDirectoryText(folder), QString());
        return false;
    }
    return true;
}

bool CheckEnvironment()
{
    // Short-circuits, so the temporary folder is checked only after diff was found, and at most
    // one error is shown.
    return FindDiff() && CheckTempFolder();
}

QString DiffFolder()
{
    return diffFolder;
}

void setDiffFolder(const QString& folder)
{
    diffFolder = folder;
}

// Derived anew from TempFolder at each call; a temporary folder "/tmp" gives "/tmp/SchemaCompare".
QString WorkFolder()
{
    return TempFolder() + QStringLiteral("/SchemaCompare");
}

QString PreparedFolder()
{
    return WorkFolder() + QStringLiteral("/Prepared");
}

// Reports and task files share the work folder, so RemoveWorkFolder and ResetWorkFolder delete
// them too.
QString ReportFolder()
{
    return WorkFolder();
}

QString TaskFolder()
{
    return WorkFolder();
}

QString SchemasFolder(const QString& schema)
{
    QString folder = WorkFolder() + QStringLiteral("/Schemas");
    // The default empty schema gives the Schemas folder itself; "HR" gives
    // WorkFolder()/Schemas/HR.
    if (!schema.isEmpty())
        folder += QLatin1Char('/') + schema;
    return folder;
}

void RemoveWorkFolder()
{
    RemoveFolder(WorkFolder());
}

void CreateWorkFolder()
{
    CreateFolderPath(WorkFolder());
}

void ResetWorkFolder()
{
    // Removing before creating leaves an empty work folder, with nothing kept from an earlier run.
    RemoveWorkFolder();
    CreateWorkFolder();
}

void RemoveSchemaFolders()
{
    // Only Schemas and Prepared go; the reports and task files in the work folder stay.
    RemoveFolder(SchemasFolder());
    RemoveFolder(PreparedFolder());
}

void CreateSchemaFolders()
{
    CreateFolderPath(SchemasFolder());
    CreateFolderPath(PreparedFolder());
}

void ResetSchemaFolders()
{
    RemoveSchemaFolders();
    CreateSchemaFolders();
}

void RemovePreparedFolder()
{
    RemoveFolder(PreparedFolder());
}

void CreatePreparedFolder()
{
    CreateFolderPath(PreparedFolder());
}

void ResetPreparedFolder()
{
    RemovePreparedFolder();
    CreatePreparedFolder();
}

bool IsSystemSchema(const QString& schema)
{
    // The comparison is case-sensitive, so "generic" is not a system schema.
    return schema == QLatin1String("GENERIC") || schema == QLatin1String("SYSTEM");
}

DiffCommand FileDiffCommand(const QString& firstFile, const QString& secondFile, const QString& reportFile)
{
    // In diff, -b and -w ignore white-space changes, -B ignores blank lines, and -a treats every
    // file as text. The empty working folder means the run uses the current one.
    return DiffCommand{diffProgram(),
                       {QStringLiteral("-b"), QStringLiteral("-B"), QStringLiteral("-w"), QStringLiteral("-a"),
                        firstFile, secondFile},
                       reportFile,
                       QString()};
}

void RunFileDiff(const QString& firstFile, const QString& secondFile, const QString& reportFile)
{
    runDiff(FileDiffCommand(firstFile, secondFile, reportFile));
}

DiffCommand OverallDiffCommand(const QString& sideText, const QString& originalsText, const QString& reportText)
{
    // The same white-space options as the file comparison, with -r recursing through both folders
    // and without -a.
    return DiffCommand{diffProgram(),
                       {QStringLiteral("-B"), QStringLiteral("-b"), QStringLiteral("-w"), QStringLiteral("-r"),
                        sideText, originalsText},
                       reportText,
                       QString()};
}

void RunOverallDiff(const QString& sideFolder, const QString& originalsFolder, const QString& reportFile)
{
    // The run happens in the prepared folder with the two folders named "./<name>", so that the
    // report names each file by its short path below the prepared folder.
    const QString report = host::absoluteNativeName(
        reportFile.startsWith(QLatin1Char('/')) ? reportFile : PreparedFolder() + QLatin1Char('/') + reportFile);
    // The report name above is made absolute because the run changes folder. A relative
    // "overall.txt" therefore means PreparedFolder()/overall.txt, not a file in the folder the run
    // starts from.
    DiffCommand command = OverallDiffCommand(QStringLiteral("./") + FolderName(sideFolder),
                                             QStringLiteral("./") + FolderName(originalsFolder), report);
    // Set afterwards because OverallDiffCommand leaves the working folder empty.
    command.workingFolder = PreparedFolder();
    runDiff(command);
}

void PrependHeader(const QString& file, const QString& header)
{
    // The report keeps its bytes as diff wrote them; only its line ends become CR LF.
    host::NativeFile source(file);
    // Error 53 when the report cannot be opened for reading.
    if (!source.open(QIODevice::ReadOnly))
        throw host::Error(53, QStringLiteral("File not found: ") + file, Source);
    const QByteArray data = source.readAll();
    source.close();

    QByteArray combined = ToAnsi(header) + LineBreak;
    qsizetype pos = 0;
    // Lines end at CR, LF or CR LF. For example, "a\nb\r\nc" gives a, b and c, each followed by CR
    // LF, and a last line with no end still gets one. An empty report gives only the header line.
    while (pos < data.size()) {
        qsizetype end = pos;
        while (end < data.size() && data.at(end) != '\r' && data.at(end) != '\n')
            ++end;
        combined += data.mid(pos, end - pos) + LineBreak;
        pos = end;
        if (pos < data.size())
            pos += (data.at(pos) == '\r' && pos + 1 < data.size() && data.at(pos + 1) == '\n') ? 2 : 1;
    }

    const QString scratch = TempFolder() + QStringLiteral("/tmp.txt");
    host::NativeFile temporary(scratch);
    // A failed open or a short write of the scratch copy raises error 75 before the report is
    // touched.
    if (!temporary.open(QIODevice::WriteOnly | QIODevice::Truncate) || temporary.write(combined) != combined.size())
        throw host::Error(75, QStringLiteral("Could not write the file ") + scratch, Source);
    temporary.close();
    // replaced in one step, so that a failing write leaves the report as it was
    const QByteArray target = host::encodeNativeName(file);
    // The report gets the combined bytes with mode 0644; any non-zero result raises error 75.
    if (host::replaceFile(target.toStdString(), std::string_view(combined.constData(), std::size_t(combined.size())),
                          host::FileReplacement::Permissions{0644, true})
        != 0)
        throw host::Error(75, QStringLiteral("Could not write the file ") + file, Source);
    // Reached only when both writes succeeded, so after a failure tmp.txt stays in the temporary
    // folder.
    host::removeNativeFile(scratch);
}
