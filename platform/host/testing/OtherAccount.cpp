/*
 * Lets a root test act as the daemon or nobody account with the users group added, either in a
 * forked child that drops to the account or through a setpriv prefix for a started program.
 * whyNoOtherAccount tells whether any of this can work.
 */
#include "OtherAccount.h"

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace host::testsupport {

namespace {

constexpr const char* setpriv = "/usr/bin/setpriv";

Account accountInUsers(const char* name)
{
    const passwd* entry = ::getpwnam(name);
    if (!entry)
        return {};
    // An unknown account comes back with uid 0, which whyNoOtherAccount reads as missing.
    return {entry->pw_uid, entry->pw_gid, {usersGroup()}};
}

} // namespace

gid_t usersGroup()
{
    const group* entry = ::getgrnam("users");
    // When no group is named users, gid 100 is used.
    return entry ? entry->gr_gid : 100;
}

Account daemonInUsers()
{
    return accountInUsers("daemon");
}

Account nobodyInUsers()
{
    return accountInUsers("nobody");
}

QString whyNoOtherAccount()
{
    if (::geteuid() != 0)
        return QStringLiteral("only root can act as another account");
    if (daemonInUsers().uid == 0 || nobodyInUsers().uid == 0)
        return QStringLiteral("no accounts daemon and nobody");
    if (!std::filesystem::exists(setpriv))
        return QStringLiteral("no setpriv");
    return {};
}

bool become(const Account& account)
{
    // The user id is changed last: once it is no longer root, the groups and group id could not be
    // changed.
    return ::setgroups(account.groups.size(), account.groups.data()) == 0 && ::setgid(account.gid) == 0
        && ::setuid(account.uid) == 0;
}

int runAs(const Account& account, const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0)
        ::_exit(become(account) ? work() : 255);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

QStringList commandAs(const Account& account)
{
    QStringList groups;
    for (const gid_t group : account.groups)
        groups << QString::number(group);
    return {QString::fromLatin1(setpriv), QStringLiteral("--reuid=%1").arg(account.uid),
            QStringLiteral("--regid=%1").arg(account.gid),
            groups.isEmpty() ? QStringLiteral("--clear-groups") : QStringLiteral("--groups=") + groups.join(','),
            QStringLiteral("--")};
}

bool mayWrite(const Account& account, const QByteArray& path)
{
    return runAs(account, [&] {
               const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
               return fd >= 0 ? 0 : 1;
           })
        == 0;
}

} // namespace host::testsupport
