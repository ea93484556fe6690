// Splits a generated schema export into one file per object, as the comparison program prepares an
// export before comparing it.
//   SplitBench generate <folder> <objects>   writes an export of that many objects into <folder>
//   SplitBench time <folder> <runs>          splits it <runs> times into a fresh folder beside it;
//                                            prints "files <n> best_ms <ms> best_cpu_ms <ms>" (the
//                                            process's processor time, less disturbed by other work)
#include "SchemaCompareSpecific.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <ctime>

namespace {

// Tables take half the objects, views a fifth, scripts the rest; each object a few lines of text
// with characters of the code page's upper half, as a real export has.
void generate(const QString& folder, int objects)
{
    QDir().mkpath(folder);
    const int tables = objects / 2;
    const int views = objects / 5;
    const int scripts = objects - tables - views;
    const auto write = [&](const char* name, int count, auto&& object) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::exit(1);
        file.write("-- generated export\r\n");
        QByteArray chunk;
        for (int i = 0; i < count; ++i) {
            object(chunk, QByteArray::number(i));
            if (chunk.size() > (1 << 20)) {
                file.write(chunk);
                chunk.clear();
            }
        }
        file.write(chunk);
    };
    write("MASTER.sql", 0, [](QByteArray&, const QByteArray&) {});
    write("tables.sql", tables, [](QByteArray& out, const QByteArray& n) {
        out += "CREATE TABLE \"BENCH\".\"T" + n + "\" (\r\n  \"ID\" INTEGER NOT NULL,\r\n  \"NAME\" VARCHAR(40),\r\n"
               "  \"PRIX_\xC9T\xC9\" DECIMAL(12,2),\r\n  \"CREATED\" TIMESTAMP\r\n) TABLESPACE \"USERS\"\r\n/\r\n";
    });
    write("views.sql", views, [](QByteArray& out, const QByteArray& n) {
        out += "CREATE VIEW \"BENCH\".\"V" + n + "\" AS\r\nSELECT \"ID\", \"NAME\"\r\nFROM \"BENCH\".\"T" + n
               + "\"\r\nWHERE \"NAME\" <> '\x80 \xAB\xBB'\r\n/\r\n";
    });
    write("scripts.sql", scripts, [](QByteArray& out, const QByteArray& n) {
        out += "CREATE OR REPLACE SCRIPT \"BENCH\".\"S" + n + "\"\r\nAS\r\nsql.SetErrorHandlingState(CONTINUE);\r\n"
               "sql.output(\"caf\xE9 " + n + "\");\r\nSELECT 1;\r\n/\r\n";
    });
}

qint64 processorMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int timeSplits(const QString& folder, int runs)
{
    const QString output = folder + QStringLiteral(".split");
    qint64 best = -1;
    qint64 bestCpu = -1;
    qsizetype files = 0;
    for (int run = 0; run < runs; ++run) {
        QDir(output).removeRecursively();
        QElapsedTimer timer;
        const qint64 cpuBefore = processorMilliseconds();
        timer.start();
        SplitExportFolder(folder, output);
        const qint64 elapsed = timer.elapsed();
        const qint64 cpu = processorMilliseconds() - cpuBefore;
        if (best < 0 || elapsed < best)
            best = elapsed;
        if (bestCpu < 0 || cpu < bestCpu)
            bestCpu = cpu;
        files = QDir(output).entryList(QDir::Files).size();
    }
    QDir(output).removeRecursively();
    std::printf("files %lld best_ms %lld best_cpu_ms %lld\n", static_cast<long long>(files),
                static_cast<long long>(best), static_cast<long long>(bestCpu));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("generate")) {
        generate(args[2], args[3].toInt());
        return 0;
    }
    if (args.size() == 4 && args[1] == QLatin1String("time"))
        return timeSplits(args[2], args[3].toInt());
    std::fprintf(stderr, "usage: SplitBench generate <folder> <objects> | time <folder> <runs>\n");
    return 2;
}
