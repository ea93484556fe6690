/*
 * Starts the BroadbaseWriter program with the test server's data source, user and password placed
 * before the caller's arguments, then checks how it ended; startWriter returns without waiting,
 * and expectSuccess is what waits for the end.
 */
#include "WriterProcess.h"

#include <gtest/gtest.h>

namespace bbtest {

std::unique_ptr<QProcess> startWriter(const broadbase::testing::TestServer& server, const QStringList& arguments)
{
    using broadbase::testing::TestServer;
    auto process = std::make_unique<QProcess>();
    // The child's output and errors go straight to this process's own streams, so its messages
    // appear in the test log.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(BROADBASE_WRITER_PATH, QStringList{QString::fromStdString(server.dataSource()),
                                                      QString::fromStdString(TestServer::user()),
                                                      QString::fromStdString(TestServer::password())}
                                              + arguments);
    return process;
}

void expectSuccess(QProcess& process)
{
    // Waits at most 120 seconds; if the process has not ended by then, the assertion stops the
    // test.
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

} // namespace bbtest
