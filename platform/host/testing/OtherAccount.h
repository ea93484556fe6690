#pragma once

#include <QByteArray>
#include <QStringList>

#include <sys/types.h>

#include <functional>
#include <vector>

namespace host::testsupport {

// A local account that a test acts as, to see what a second user of the computer meets: files of
// another owner, folders shared through a group. Only a test that runs as root can act as one;
// the others skip.
struct Account {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;  // besides its own
};

// The group "users", which the accounts below are given besides their own for the test's sake.
gid_t usersGroup();
// daemon and nobody, each also in the group users.
Account daemonInUsers();
Account nobodyInUsers();

// Empty when this test can act as other accounts; else why not.
QString whyNoOtherAccount();

// Makes this process the account for good; false when it cannot.
bool become(const Account& account);
// Runs the work in a child process that becomes the account; the work's answer is the child's
// exit status (0 to 254), -1 when the child could not become the account or did not end normally.
int runAs(const Account& account, const std::function<int()>& work);
// What to put before a program and its arguments to run it as the account.
QStringList commandAs(const Account& account);
// Whether the account may open the file for writing.
bool mayWrite(const Account& account, const QByteArray& path);

} // namespace host::testsupport
