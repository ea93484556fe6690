// What the program asks of the system: this computer's name, the temporary folder, the tools
// folder of the installation and the text viewer (which, when it cannot be started, is reported
// with the report's file, so that the user can open it another way).
#include "Core.h"

#include "Resources.h"

#include "host/Desktop.h"
#include "host/Environment.h"
#include "host/Error.h"
#include "host/MessageBox.h"
#include "host/Registry.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

QString ComputerName()
{
    char buffer[256] = {};
    if (gethostname(buffer, 255) != 0) {
        const int code = errno;
        throw host::Error(std::uint32_t(code),
                          QStringLiteral("A system call returned an error code of ") + QString::number(code),
                          QStringLiteral("SchemaCompare"));
    }
    buffer[255] = '\0';
    return QString::fromLocal8Bit(buffer, qsizetype(std::strlen(buffer)));
}

QString LocalServerName()
{
    return ComputerName();
}

QString TempFolder()
{
    return host::tempFolder({"TMP", "TEMP", "TMPDIR"});
}

QString UtilsFolderFromRegistry()
{
    host::registry::Key key;
    if (host::registry::openKey(host::registry::Root::LocalMachine,
                                QStringLiteral("SOFTWARE\\Quor\\QuorVYX\\1.2\\Install Info"), key)
        != host::registry::Success)
        return QString();
    const QString name = QStringLiteral("VYX_Utils_path");
    host::registry::ValueType type = host::registry::ValueType::None;
    std::uint32_t size = 0;
    QString folder;
    if (host::registry::queryValue(key, name, type, size) != host::registry::Success
        || host::registry::queryString(key, name, folder, size + 1) != host::registry::Success)
        folder.clear();
    key.close();
    return folder;
}

void ShowInNotepad(const QString& file)
{
    // The desktop's launcher may report its failure once the comparison is over, or while the next
    // one runs: the box then stands on its own and leaves the state of the comparison alone.
    host::desktop().openInTextViewer(file, [file] {
        host::msgBox(NoViewerText(file), host::mb::OkOnly | host::mb::Exclamation, QString::fromLatin1(DefaultErrorTitle));
    });
}

QString NotepadPath()
{
    return host::environmentName("QUORVYX_TEXT_EDITOR");
}
