#pragma once

#include "host/Registry.h"

#include <QString>

class QWidget;
class frmSplash;
class MDI_VYX;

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

void CenterOnMainWindow(QWidget* form);

} // namespace SysMan
