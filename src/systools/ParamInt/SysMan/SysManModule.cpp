/*
 * Reads the installation's folders from the registry, starts the tool set's programs, turns failed
 * system calls into host::Error exceptions and runs the console's start-up. The install-folder
 * lookup first reads the current version under the version key, then reads a named value under
 * that version's install key, and falls back to a default folder when either is missing. Registry
 * reads go through CheckSystemCall, which throws on a non-zero result; ReadRegistryString catches
 * that and answers "". Main creates the application, then StartUp shows the splash while the main
 * window loads and then maximises the main window.
 */
#include "SysManModule.h"

#include "MDI_VYX.h"
#include "frmSplash.h"

#include "host/Environment.h"
#include "host/Error.h"
#include "host/MessageBox.h"
#include "host/NativeNames.h"
#include "host/Process.h"
#include "host/ProgramStart.h"
#include "host/SystemError.h"
#include "host/WidgetMessageBoxes.h"
#include "host/WindowPlacement.h"

#include "ado/AdoError.h"
#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "parammodel/VYXSchemas.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

namespace SysMan {

namespace {

const QString versionKey = QStringLiteral("SOFTWARE\\Quor\\QuorVYX\\Version Info");

// Pairs a value name under the version's install key with the function giving the folder when that
// value is absent or empty.
struct FolderMember {
    QString valueName;
    QString (*defaultFolder)();
};

const FolderMember utilitiesMember{QStringLiteral("VYX_utils_path"), &DefaultUtilitiesFolder};
const FolderMember modelerMember{QStringLiteral("qvy_modeler_source_data_directory"), &DefaultModelerFolder};

// Normalises the folder: a bare drive letter "D" gets a colon and then a separator, giving "D:"
// plus the separator, and a path without a trailing separator gets one. `folder` is assigned only
// as the last step, so an exception leaves it unchanged and gives false.
bool GetInstallFolder(const FolderMember& member, QString& folder)
{
    try {
        const QString version = CurrentVersion();
        QString found;
        // With no current version the registry is not read and the default is used.
        if (!version.isEmpty())
            found = ReadRegistryString(QStringLiteral("SOFTWARE\\Quor\\QuorVYX\\") + version +
                                           QStringLiteral("\\Install Info"),
                                       member.valueName);
        if (found.isEmpty())
            found = member.defaultFolder();
        if (found.size() == 1 && found[0].isLetter())
            found += u':';  // a bare drive letter
        if (!found.endsWith(QDir::separator()))
            found += QDir::separator();
        folder = found;
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

// Answers "" when opening the key or reading the value fails, when the value is not a string, or
// when its size is zero. The key is closed on both the normal and the error path.
QString ReadRegistryString(const QString& subKey, const QString& valueName, host::registry::Root root)
{
    using namespace host::registry;
    Key key;
    try {
        // Each checked call throws host::Error on a non-zero code, which jumps to the catch below.
        CheckSystemCall(openKey(root, subKey, key));
        ValueType type = ValueType::None;
        std::uint32_t size = 0;
        CheckSystemCall(queryValue(key, valueName, type, size));
        QString text;
        if (type == ValueType::String && size != 0)
            CheckSystemCall(queryString(key, valueName, text, size));
        key.close();
        return text;
    } catch (const host::Error&) {
        key.close();
        return {};
    }
}

void CheckSystemCall(long code)
{
    // Zero means success; any other code throws.
    if (code != 0)
        RaiseSystemError(code);
}

void RaiseSystemError(long code)
{
    // The error number is SystemErrorBase plus the code, so callers can tell system failures apart
    // from other host errors.
    throw host::Error(SystemErrorBase + std::uint32_t(code), SystemErrorText(code), SystemErrorSource);
}

QString SystemErrorText(long code)
{
    // The system's texts are at most 256 characters long.
    return host::systemErrorText(code).left(256);
}

QString CurrentVersion()
{
    return ReadRegistryString(versionKey, QStringLiteral("Current Version"));
}

bool GetUtilitiesFolder(QString& folder)
{
    return GetInstallFolder(utilitiesMember, folder);
}

bool GetModelerFolder(QString& folder)
{
    return GetInstallFolder(modelerMember, folder);
}

QString DefaultUtilitiesFolder()
{
    // All programs of the tool set are installed side by side.
    return host::programFolder();
}

QString DefaultModelerFolder()
{
    return host::nativeChildName(host::homeFolder(), QStringLiteral("Data/quorvyx/modeler"));
}

// On failure the user sees the failing command line and 0 is returned, so callers can test for 0.
qint64 RunProgram(const QString& commandLine)
{
    const host::StartResult result = host::startProgram(commandLine);
    if (!result.started) {
        host::msgBox(QStringLiteral("Error occurred during running the :") + commandLine, host::mb::OkOnly);
        return 0;
    }
    return result.processId;
}

void RunUtility(const QString& programFileName)
{
    QString folder;
    // The return value is not checked; on failure `folder` stays empty and the bare file name is
    // started.
    GetUtilitiesFolder(folder);
    RunProgram(folder + programFileName);
}

// The area is handed over as a callable, so it can be computed when it is needed; with no main
// window it is an empty rectangle.
void CenterOnMainWindow(QWidget* form)
{
    if (!form)
        return;
    const auto mainWindowArea = [] {
        const QWidget* main = MDI_VYX::instance();
        return main ? main->frameGeometry() : QRect();
    };
    // A window that its layout sizes has its size only as it is shown.
    if (form->isVisible())
        host::centreOver(form, mainWindowArea());
    else
        host::centreWhenShown(form, mainWindowArea);
}

// An empty result gives an empty list, not a null pointer; only a host::Error gives null, after
// the message.
parammodel::VYXSchemasPtr WarehouseSchemaList(ado::Connection& conn)
{
    try {
        ado::Recordset rs = conn.openRecordset(
            QStringLiteral("Select DBA_SCHEMAS.SCHEMA_NAME As schem from DBA_SCHEMAS  WHERE DBA_SCHEMAS.SCHEMA_NAME "
                           "Not In ('SYSTEM', 'GENERIC')"),
            ado::CursorType::Static);
        auto list = std::make_shared<parammodel::VYXSchemas>();
        // Reads each row in turn until eof; the static cursor lets the whole result be walked
        // once.
        for (; !rs.eof(); rs.moveNext())
            list->Add(rs.field(QStringLiteral("schem")).value().toString());
        rs.close();
        return list;
    } catch (const host::Error& error) {
        host::msgBox(SchemaQueryErrorText(error.number()), host::mb::Critical);
        return {};
    }
}

QString SchemaQueryErrorText(std::uint32_t number)
{
    // Only an authentication failure gets its own text; every other number gets the generic one.
    return number == ado::AuthenticationFailed ? QStringLiteral("Authentication failed!")
                                               : QStringLiteral("Unknown error!");
}

QString DeleteClusterQuestion(const QString& clusterName)
{
    return QStringLiteral("Do you want to delete cluster ") + clusterName
        + QStringLiteral(" and the corresponding script from BB?");
}

// The 120 fallback is also used when the font reports a non-positive width.
int AverageCharWidth(const QWidget* widget)
{
    if (!widget)
        return 120;
    const int pixels = QFontMetrics(widget->font()).averageCharWidth();
    return pixels > 0 ? host::pixelsToTwips(pixels) : 120;
}

void StartUp(frmSplash& splash, MDI_VYX& mainWindow)
{
    splash.show();
    // Lets the splash paint before Form_Load blocks the event loop.
    QCoreApplication::processEvents();
    mainWindow.Form_Load();
    splash.close();
    // Without a window manager "maximised" is only a hint; give the window the whole screen anyway.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        mainWindow.setGeometry(screen->availableGeometry());
    mainWindow.showMaximized();
}

int Main(int argc, char** argv)
{
    host::ProgramStart start(QStringLiteral("ParamDesk"), argc, argv);
    // A null application means start-up failed, and the program exits with the failure status.
    const auto application = start.startApplication(false);
    if (!application)
        return host::ProgramStart::failureStatus;
    QApplication::setApplicationName(QStringLiteral("ParamDesk"));
    host::setProgramTitle(ProgramTitle);
    host::installWindowMessageBoxes();

    // Both windows live on this stack frame, so they exist for the whole of exec.
    frmSplash splash;
    MDI_VYX mainWindow;
    StartUp(splash, mainWindow);
    return application->exec();
}

} // namespace SysMan
