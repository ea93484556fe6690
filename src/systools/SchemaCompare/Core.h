#pragma once

#include "NumberedList.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>

namespace ado {
class Connection;
}
class frmMessage;

// The comparison program's shared procedures: the operation state with its error gate, the error
// and wait boxes, the runners of the Broadbase command-line tool idba, the catalogue reads on an
// open connection, script keys, the computer name, and the temporary folder, registry and text
// viewer look-ups.

// ---- Operation state -----------------------------------------------------------------------
// One word shared by every window: what the program is doing right now.
inline constexpr std::int16_t StateIdle = 0;       // nothing runs
inline constexpr std::int16_t StateComparing = 1;  // a comparison runs
inline constexpr std::int16_t StateErrorShown = 3; // an error was shown in this operation: show no more
inline constexpr std::int16_t StateLoading = 4;    // a wizard window is loading

std::int16_t OperationState();
void setOperationState(std::int16_t state);

// ---- Error and wait boxes --------------------------------------------------------------------
// The program's default error title.
inline constexpr const char* DefaultErrorTitle = "QuorVYX Differ - Error";

// Hides the wait box; then, unless the state is StateErrorShown, sets it so and shows the message
// with the exclamation icon and an OK button. An empty title becomes "QuorVYX Differ - Error"
// (written back into the caller's variable by the first form).
void ShowError(const QString& message, QString& title);
void ShowError(const QString& message, const QString& title = QString());

// The description a failure shows: a host::Error's (and so an ado::AdoError's) description, else
// the exception's text.
QString DescriptionOf(const std::exception& failure);

// Shows the wait window with the message, a line break and "Please wait...", titled "QuorVYX
// Difference Detector"; disables the wizard windows (the top-level windows named "frmSchemas" and
// "frmScripts"); lets the window paint.
void ShowWait(const QString& message);
// Hides the wait window, when it is shown, and enables the wizard windows again.
void HideWait();
// The wait window, made on first use; it stays until UnloadWaitWindow.
frmMessage& WaitWindow();
// Closes and destroys the wait window, if it exists (the main window's exit does this first).
void UnloadWaitWindow();

// ---- Numbered lists and script keys ----------------------------------------------------------
// Joins the parts in order, with ";" before a part only when the text built so far is not empty.
QString JoinKey(const QStringList& parts);
// Splits a script key at every ";".
QStringList SplitKey(const QString& key);
// NextKey: see NumberedList.h.

// ---- idba ------------------------------------------------------------------------------------
// The full path of idba: the folder named by BROADBASE, then "../Bin/idba", resolved as text (the
// server folder itself need not exist). When BROADBASE is unset or empty or the file does not
// exist: ShowError("Can't find idba.exe") and "".
QString IdbaPath();

// Runs a script with idba without a logon. Appends a line break, "EXIT" and a line break to the
// caller's script, writes it to "BBTask.sql" in the work folder, runs idba with file=<that path>
// and its output going to "BBTaskResult.txt", then scans the output. False (after ShowError) when
// idba reported an error or the run failed.
bool RunIdbaScript(QString& script);

// Runs a script with idba logged on to a server (server=, user=, echo=on, file=, and the password
// on idba's standard input). The three logon values reach idba unchanged, whatever they hold; no
// argument list and no file holds the password. Returns all that idba printed, or "" (after
// ShowError) when it reported an error or the run failed.
QString RunIdbaScriptAsUser(const QString& server, const QString& user, const QString& password,
                            QString& script);

// Runs "startup server=" + name through RunIdbaScript.
bool StartServer(const QString& serverName);

// The four-line script that makes the server export one schema into folder/<schema>.
QString ExportScript(const QString& schema, const QString& folder);

// The first error line of idba's output (see IdbaErrorMarkers), or "".
QString FindIdbaError(const QString& output);
// "ODBC error [", "[Broadbase][ODBC ", "Could not access Broadbase Server ", in search order; each
// counts only at the start of a line that follows a line break.
NumberedList IdbaErrorMarkers();

// ---- Catalogue reads -------------------------------------------------------------------------
// Every schema name of the server, in the order read; nullptr gives an empty list. Failures end
// the read silently with the list built so far.
NumberedList ServerSchemaNames(ado::Connection* connection);
// The script key of every script outside "GENERIC" and "SYSTEM" (exact names); nullptr gives an
// empty list. On a failure: ShowError(description, "Error") and an empty list.
NumberedList ServerScriptList(ado::Connection* connection);
// The stored text of one script, read in pieces of 49152 bytes. Failures reach the caller.
QString ServerScriptText(const QString& schema, const QString& script, ado::Connection& connection);

// ---- This computer ---------------------------------------------------------------------------
// The computer's name; a failing system call raises host::Error (its number is the system's code,
// its description "A system call returned an error code of " and the code).
QString ComputerName();
// The Broadbase server of this computer: its name is the computer's name.
QString LocalServerName();

// ---- Folders, registry, text viewer ----------------------------------------------------------
// TMP; when that is empty or unset, TEMP; then TMPDIR; then "/tmp".
QString TempFolder();
// The tools folder: value "VYX_Utils_path" of "SOFTWARE\Quor\QuorVYX\1.2\Install Info" in the
// local machine's registry; any failure gives "".
QString UtilsFolderFromRegistry();
// Opens a file in the text viewer, without waiting. When the viewer cannot be started:
// ShowError(NoViewerText(file)).
void ShowInNotepad(const QString& file);
// The text viewer program the user named (QUORVYX_TEXT_EDITOR), or "" for the desktop's choice.
QString NotepadPath();
