// Processes objects of one database in a process of its own, as a second program would:
//   OlapTestProcessor <server> <database> [--barrier <folder> <id> <count>] dim:<name>|cube:<name>...
// With --barrier it first waits until <count> processors have reached the barrier, so that they
// work on the repository at the same time. Exit status 0 when every object was processed.
#include "olap/Olap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cstdio>

namespace {

void waitAtBarrier(const QString& folder, const QString& id, int count)
{
    QFile mark(QDir(folder).filePath(id));
    if (!mark.open(QIODevice::WriteOnly))
        return;
    mark.close();
    // Gives up after about a minute rather than hang the test run.
    for (int round = 0; round < 60000; ++round) {
        if (QDir(folder).entryList(QDir::Files).size() >= count)
            return;
        QThread::msleep(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fputs("usage: OlapTestProcessor <server> <database> [--barrier <folder> <id> <count>] items...\n", stderr);
        return 2;
    }
    const QString serverName = args.takeFirst();
    const QString databaseName = args.takeFirst();
    if (args.size() >= 4 && args.first() == QLatin1String("--barrier")) {
        waitAtBarrier(args[1], args[2], args[3].toInt());
        args = args.mid(4);
    }
    try {
        olap::OlapServer server;
        server.Connect(serverName);
        const auto database = server.ChildStores().Item(databaseName);
        for (const QString& item : args) {
            const QString name = item.section(QLatin1Char(':'), 1);
            if (item.startsWith(QLatin1String("dim:")))
                database->Dimensions().Item(name)->Process(olap::ProcessFull);
            else if (item.startsWith(QLatin1String("cube:")))
                database->ChildStores().Item(name)->Process(olap::ProcessFull);
            else
                return 2;
        }
    } catch (const olap::OlapError& e) {
        std::fprintf(stderr, "%s (%s)\n", qPrintable(e.description()), qPrintable(e.source()));
        return 1;
    }
    return 0;
}
