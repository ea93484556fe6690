// The measuring side of bench/refresh/run.sh. Each mode prints one line of figures for the script.
//
//   refresh-bench generate FILE CUBES        writes a generated database document (see
//                                            bench/olap/Generator.h) and prints its name
//   refresh-bench names SERVER DATABASE FILE writes the names of the database's regular cubes, one a
//                                            line, as a cube file for -icube (Windows-1252, CR LF)
//   refresh-bench window SERVER DATABASE LOG drives the processing window, shown on the offscreen
//                                            platform, as a user does: names the server, goes to the
//                                            cube page, presses "Select All", "Next" to the
//                                            dimension page and to the last page, then Finish; the
//                                            run is cancelled at its first progress line. Prints the
//                                            processor time of "Select All", of "Next" from the cube
//                                            page and of Finish until the first progress line, each
//                                            with the window's repaints that follow it
#include "Generator.h"

#include "CubeRefreshForm.h"

#include "host/ProgressList.h"
#include "olap/Olap.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <time.h>

namespace {

// The processor time this process has used so far, the system's work for it included.
double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

std::shared_ptr<olap::OlapDatabase> connectDatabase(const char* server, const char* database)
{
    auto olapServer = std::make_shared<olap::OlapServer>();
    olapServer->Connect(QString::fromUtf8(server));
    return olap::as<olap::OlapDatabase>(olapServer->ChildStores().Item(QString::fromUtf8(database)));
}

int names(char** argv)
{
    const auto database = connectDatabase(argv[2], argv[3]);
    QByteArray lines;
    for (const auto& store : database->ChildStores()) {
        const auto cube = olap::as<olap::OlapCube>(store);
        if (cube->SubType() == 0 && !cube->IsTemporary())
            lines += cube->Name().toLatin1() + "\r\n";
    }
    QFile file(QString::fromUtf8(argv[4]));
    if (!file.open(QIODevice::WriteOnly) || file.write(lines) != lines.size())
        return 1;
    return 0;
}

// Runs one action of the user's and the window's work that follows it (repaints, queued events);
// the processor time of both.
template <class Action>
double timed(Action&& action)
{
    const double start = cpuSeconds();
    action();
    QCoreApplication::processEvents();
    return cpuSeconds() - start;
}

int window(int argc, char** argv)
{
    QApplication application(argc, argv);
    cuberefresh::CubeRefreshForm form;
    form.Form_Load(QString());
    form.show();
    QCoreApplication::processEvents();

    auto* server = form.findChild<QLineEdit*>(QStringLiteral("field_machine_name"));
    server->setText(QString::fromUtf8(argv[2]));
    form.field_machine_name_LostFocus();
    if (form.olapServer == nullptr || form.hasEnded())
        return 1;
    form.NextButton_Click(); // to the cube page: the cubes are listed
    QCoreApplication::processEvents();
    if (!form.olapDatabase || form.olapDatabase->Name() != QString::fromUtf8(argv[3]))
        return 1;

    const double selectAll = timed([&] { form.SelectAllCube_Click(); });
    const double next = timed([&] { form.NextButton_Click(); }); // to the dimension page
    form.NextButton_Click();                                       // to the last page
    form.findChild<QLineEdit*>(QStringLiteral("errorfilename"))->setText(QString::fromUtf8(argv[4]));
    QCoreApplication::processEvents();

    // Finish until the first progress line; the run is then cancelled, as by the user.
    auto* progress = form.findChild<host::ProgressList*>(QStringLiteral("progressList"));
    double firstLine = -1;
    const double start = cpuSeconds();
    QObject::connect(progress->model(), &QAbstractItemModel::rowsInserted, &form, [&] {
        if (firstLine >= 0)
            return;
        firstLine = cpuSeconds() - start;
        QTimer::singleShot(0, &form, [&] { form.Cancel_Click(); });
    });
    form.NextButton_Click();
    if (firstLine < 0)
        return 1;
    std::printf("%.4f %.4f %.4f\n", selectAll, next, firstLine);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "generate" && argc == 4)
            return olapbench::generate(argv[2], argv[3]);
        if (mode == "names" && argc == 5)
            return names(argv);
        if (mode == "window" && argc == 5)
            return window(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "refresh-bench %s: %s\n", mode.c_str(), error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: see the head of bench/refresh/RefreshBench.cpp\n");
    return 2;
}
