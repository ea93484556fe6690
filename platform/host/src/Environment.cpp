/*
 * Looks up environment variables and well-known folders as QStrings, falling back to fixed or
 * system answers when a value is missing.
 */
#include "host/Environment.h"

#include "host/NativeNames.h"

#include <QCoreApplication>

#include <climits>
#include <pwd.h>
#include <unistd.h>

namespace host {

QString environmentName(const char* variable)
{
    return decodeNativeName(qgetenv(variable));
}

QString tempFolder(std::initializer_list<const char*> variables)
{
    for (const char* name : variables) {
        const QString value = environmentName(name);
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("/tmp");
}

QString programFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    // readlink does not end the path with a NUL, and a result that fills the whole buffer may have
    // been cut short.
    if (length <= 0 || length == ssize_t(sizeof path))
        return QCoreApplication::applicationDirPath();
    const QString program = decodeNativeName(QByteArrayView(path, length));
    // Keeps the folder, or "/" for a program at the root: "/x" has its slash at 0, so one
    // character is kept.
    return program.left(std::max<qsizetype>(program.lastIndexOf(u'/'), 1));
}

QString homeFolder()
{
    const QString home = environmentName("HOME");
    if (!home.isEmpty())
        return home;
    const passwd* account = ::getpwuid(::getuid());
    return account && account->pw_dir ? decodeNativeName(account->pw_dir) : QStringLiteral("/");
}

} // namespace host
