#pragma once

// The tests' second client process (BroadbaseWriter), started with a test server's data source and logon.
#include "TestServer.h"

#include <QProcess>
#include <QStringList>

#include <memory>

namespace bbtest {

std::unique_ptr<QProcess> startWriter(const broadbase::testing::TestServer& server, const QStringList& arguments);

// Waits for the process to end and expects it to have ended well.
void expectSuccess(QProcess& process);

} // namespace bbtest
