#pragma once

#include "host/Registry.h"
#include "parammodel/Types.h"

#include <QString>
#include <cstdint>

class QWidget;
class frmSplash;
class MDI_VYX;

namespace ado {
class Connection;
}

// The console's free procedures: start-up, the installation's registry key, the utilities and
// modeler folders, starting the other programs, system errors and dialog placement.
namespace SysMan {

inline const QString ProgramTitle = QStringLiteral("QuorVYX System Management");

// Number base of failed system calls: application errors (0x80040000) + 29000.
inline constexpr std::uint32_t SystemErrorBase = 0x80047148u;
inline const QString SystemErrorSource = QStringLiteral("ParamDesk.Windows");

int Main(int argc, char** argv);

// The start-up sequence: the splash shows while the main window loads (at least one second),
// then goes, and the main window shows maximised.
void StartUp(frmSplash& splash, MDI_VYX& mainWindow);

QString ReadRegistryString(const QString& subKey, const QString& valueName,
                           host::registry::Root root = host::registry::Root::LocalMachine);
void CheckSystemCall(long code);
[[noreturn]] void RaiseSystemError(long code);
QString SystemErrorText(long code);

// The installed version, "" when the registry names none.
QString CurrentVersion();

// Each hands out its folder with a separator at the end and returns true; on failure it leaves
// `folder` as it was and returns false.
bool GetUtilitiesFolder(QString& folder);
bool GetModelerFolder(QString& folder);

// The defaults of the two folders when the registry names none.
QString DefaultUtilitiesFolder();
QString DefaultModelerFolder();

// Starts a program in its own window and returns its process identifier, or 0 after telling the
// user that it could not be started.
qint64 RunProgram(const QString& commandLine);

// Starts one of the tool set's programs from the utilities folder.
void RunUtility(const QString& programFileName);

// Centres the form over the main window with the size it shows with: at once when it is shown,
// otherwise as it is shown. Whatever changes its size must come before.
void CenterOnMainWindow(QWidget* form);

// A new list with one schema per warehouse schema of the server (every schema but SYSTEM and
// GENERIC), in the server's order; no object, after telling the user, when the query failed.
parammodel::VYXSchemasPtr WarehouseSchemaList(ado::Connection& conn);

// What the user hears when the schema query failed with this error number.
QString SchemaQueryErrorText(std::uint32_t number);

QString DeleteClusterQuestion(const QString& clusterName);

// The average character width of the widget's font, in twips; 120 when there is no widget.
int AverageCharWidth(const QWidget* widget);

} // namespace SysMan
