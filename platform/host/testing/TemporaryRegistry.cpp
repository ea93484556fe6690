/*
 * Points QUORVYX_REGISTRY at a file in a fresh temporary folder while the object lives, and builds
 * registry editor text for tests to write there. The constructor records whether and how the
 * variable was set, so that the destructor can restore the old value or unset it; the temporary
 * folder goes with the object.
 */
#include "TemporaryRegistry.h"

#include <QFile>

namespace host::testsupport {

namespace {

// Backslashes are doubled before quotes are escaped, so the backslash added before a quote is not
// doubled again: C:\a"b becomes "C:\\a\"b".
QByteArray quoted(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
    return '"' + escaped.toUtf8() + '"';
}

} // namespace

TemporaryRegistry::TemporaryRegistry(const QByteArray& content)
    : previous_(qgetenv("QUORVYX_REGISTRY")), hadPrevious_(qEnvironmentVariableIsSet("QUORVYX_REGISTRY"))
{
    // A null array writes no file; an empty one that is not null makes an empty file. A file that
    // cannot be opened is passed over, and the variable is set all the same.
    if (!content.isNull()) {
        QFile file(path());
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }
    qputenv("QUORVYX_REGISTRY", path().toLocal8Bit());
}

TemporaryRegistry::~TemporaryRegistry()
{
    if (hadPrevious_)
        qputenv("QUORVYX_REGISTRY", previous_);
    else
        qunsetenv("QUORVYX_REGISTRY");
}

QString TemporaryRegistry::path() const
{
    return dir_.filePath(QStringLiteral("registry.reg"));
}

QByteArray TemporaryRegistry::installation(const QString& version, const QString& utilitiesFolder,
                                           const QString& modelerFolder)
{
    QByteArray text = "Windows Registry Editor Version 5.00\r\n\r\n"
                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quor\\QuorVYX\\Version Info]\r\n";
    if (!version.isEmpty())
        text += "\"Current Version\"=" + quoted(version) + "\r\n";
    // The version also names the key, so an empty version still gives this key, with an empty
    // segment in its path.
    text += "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quor\\QuorVYX\\" + version.toUtf8() + "\\Install Info]\r\n";
    if (!utilitiesFolder.isEmpty())
        text += "\"VYX_utils_path\"=" + quoted(utilitiesFolder) + "\r\n";
    if (!modelerFolder.isEmpty())
        text += "\"qvy_modeler_source_data_directory\"=" + quoted(modelerFolder) + "\r\n";
    return text;
}

} // namespace host::testsupport
