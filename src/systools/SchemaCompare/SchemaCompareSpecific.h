#pragma once

#include "NumberedList.h"

#include <QString>
#include <QStringList>

namespace ado {
class Connection;
}

// The comparison program's own procedures: start-up checks, the work folder and its sub-folders,
// the difference runs and the report header, and everything about export folders (listing their
// schemas and scripts, finding a schema's export and the originals, splitting an export into one
// file per object, taking a script's text out of an export).

// ---- Start-up checks ------------------------------------------------------------------------
// FindDiff, then CheckTempFolder. False when the program must end now (the reason has been shown).
bool CheckEnvironment();
// Sets DiffFolder: the current folder when it holds "diff", else the tools folder of the registry.
// False after ShowError("Can't find \"diff.exe\"") when that folder holds no "diff".
bool FindDiff();
// False after ShowError when the temporary folder is unknown or does not exist.
bool CheckTempFolder();
// The difference program's folder, as FindDiff set it ("" before).
QString DiffFolder();
// Sets it directly (tests, and hosts that know where diff lies).
void setDiffFolder(const QString& folder);

// ---- Work folder ----------------------------------------------------------------------------
// TempFolder + "/SchemaCompare".
QString WorkFolder();
// WorkFolder + "/Prepared".
QString PreparedFolder();
// The folder of the two reports: the work folder.
QString ReportFolder();
// The folder of the idba task files: the work folder.
QString TaskFolder();
// WorkFolder + "/Schemas", and + "/" + schema when a schema is named.
QString SchemasFolder(const QString& schema = QString());

void ResetWorkFolder();     // RemoveWorkFolder, then CreateWorkFolder (program start)
void RemoveWorkFolder();    // program close
void CreateWorkFolder();
void ResetSchemaFolders();  // "Schemas" and "Prepared" anew (each schema comparison)
void RemoveSchemaFolders(); // schema wizard close
void CreateSchemaFolders();
void ResetPreparedFolder(); // "Prepared" anew (each script comparison)
void RemovePreparedFolder();
void CreatePreparedFolder();

// True for exactly "GENERIC" or "SYSTEM".
bool IsSystemSchema(const QString& schema);

// ---- Difference runs ------------------------------------------------------------------------
// A run of the difference program: program, arguments, the file that receives its report, and the
// folder it runs in ("" for the current one).
struct DiffCommand {
    QString program;
    QStringList arguments;
    QString reportFile;
    QString workingFolder;
};

// diff -b -B -w -a F1 F2, report to R.
DiffCommand FileDiffCommand(const QString& firstFile, const QString& secondFile, const QString& reportFile);
// Compares two files and waits for the end. A difference program that fails (cannot start, or
// ends with trouble rather than with "same" or "different") raises host::Error.
void RunFileDiff(const QString& firstFile, const QString& secondFile, const QString& reportFile);

// diff -B -b -w -r <side> <originals>, report to <report>; the texts are taken as they are
// (relative to the folder the run happens in).
DiffCommand OverallDiffCommand(const QString& sideText, const QString& originalsText, const QString& reportText);
// Compares the side folder with the originals folder recursively, running in PreparedFolder with
// "./" + the folders' names, so that the report names the files by their short paths; waits for
// the end. Failures as RunFileDiff.
void RunOverallDiff(const QString& sideFolder, const QString& originalsFolder, const QString& reportFile);

// Puts the header and a line break before the file's lines ("tmp.txt" in the temporary folder is
// the scratch file). Failures raise host::Error.
void PrependHeader(const QString& file, const QString& header);

// ---- Export folders -------------------------------------------------------------------------
// True when the folder holds a readable "MASTER.sql".
bool IsExportFolder(const QString& folder);
// The folder's parent when the folder itself is a schema export, else the folder.
QString ExportRoot(const QString& folder);
// The server's schemas without "GENERIC" and "SYSTEM"; nullptr gives an empty list.
NumberedList ServerSchemaList(ado::Connection* connection);
// The names of the root's sub-folders that are schema exports; a failure: ShowError and the list
// built so far.
NumberedList FolderSchemaList(const QString& exportRoot);
// root/schema when it exists; else parent(root)/schema when that exists; else the schema's folder
// below FindOriginalsUpward(root) when that exists; else root/schema. For exports already on disk.
QString SchemaExportFolder(const QString& schema, const QString& exportRoot);
// The export a server has just written below the exchange folder: exchange/schema, else
// parent(exchange)/schema. Never an original: when neither exists, host::Error naming
// exchange/schema.
QString ServerExportFolder(const QString& schema, const QString& exchangeFolder);
// The originals folder itself when its last component is the schema's name (any case); else
// originals/schema when it exists; else "". The originals folder must exist (else host::Error).
QString OriginalFolder(const QString& schema, const QString& originalsFolder);
// The first of OriginalsRelativeFolders found below the start folder or one of its ancestors, or "".
QString FindOriginalsUpward(const QString& startFolder);

// Splits every object file of a schema export into one file per object in the output folder.
// Failures: ShowError with the description (one file's failure ends only that file).
void SplitExportFolder(const QString& sourceFolder, const QString& outputFolder);
// The kind word of an object file ("tables.sql" -> "TABLE", also VIEW, LINK, SOURCE); False for
// any other name ("scripts.sql" included).
bool ObjectFileKind(const QString& fileName, QString& kind);
// Writes each "CREATE <kind> \"..." object of the file to <output>/<kind>.<name>; schema receives
// the schema name of the last object. Failures raise host::Error.
void SplitObjects(const QString& file, const QString& kind, const QString& outputFolder, QString& schema);
// Writes each script's body to <output>/SCRIPT.<name>. Failures raise host::Error.
void SplitScripts(const QString& file, const QString& outputFolder);
// The schema and object names of a line holding "schema"."object".
void ParseObjectName(const QString& line, QString& schema, QString& object);

// The body of one script of a "scripts.sql", without a final line break; "" when the file does not
// hold it. A missing file raises host::Error.
QString ExportedScriptText(const QString& schema, const QString& script, const QString& scriptsFile);
// The script keys of a schema export, or of every schema export below an export root (the system
// schemas left out). Failures end the list silently.
NumberedList FolderScriptList(const QString& folder);
// The script keys of a "scripts.sql"; a failure ends the list silently.
NumberedList ScriptsInFile(const QString& scriptsFile);
