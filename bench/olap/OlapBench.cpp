// The measuring side of bench/olap/run.sh: generates the databases and times what is timed inside a
// process of its own. Each mode prints one line of figures for the script.
//
//   olap-bench generate FILE CUBES           writes a generated database document
//   olap-bench parse FILE RUNS               best time of a plain JSON parse of the document
//   olap-bench writer SERVER DATABASE OUT RUNS
//                                            best time of the export writer alone (connect, select
//                                            everything as the unattended run does, write; no window)
//   olap-bench reports SERVER RUNS [DOC]     per report (cubes, dimensions, roles): best time of a whole
//                                            run as the console starts it, every object and section
//                                            chosen, with the index; the page's size; best time of
//                                            writing the same bytes to a file; the best processor
//                                            times of the whole run and of the page. With DOC, each
//                                            run follows a plain json.load of DOC by python3, timed
//                                            alike (elapsed and processor time), so that the two
//                                            alternate under the same load of the machine; "-" when
//                                            python3 cannot run
//   olap-bench process SERVER                processes the shared dimensions of every database, so
//                                            that the reports read states from a journal as they do
//                                            after processing by another program
//   olap-bench pages SERVER FOLDER           the three pages of one run each, with the clock fixed,
//                                            copied to FOLDER as cubes.html, dimensions.html and
//                                            roles.html (to compare the pages of two builds)
//   olap-bench spawn LIMIT PROGRAM ARGS...   runs a program and prints its time, the bytes it wrote
//                                            (wchar and write_bytes of /proc/PID/io) and its exit
//                                            status; stops it after LIMIT seconds
#include "Generator.h"

#include "cubedefwriter/EXPORT_DSO_DB_TO_TQD_DOC.h"
#include "cubedefwriter/SelectionRules.h"
#include "cubereports/MetaSelCube.h"
#include "cubereports/MetaSelDim.h"
#include "cubereports/MetaSelRole.h"
#include "cubereports/ModalShow.h"
#include "cubereports/RegionalText.h"
#include "cubereports/frmInfo.h"
#include "host/Desktop.h"
#include "olap/Olap.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The processor time this process has used so far, the system's work for it included.
double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double bestOf(int runs, const std::function<void()>& work)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, seconds(start));
    }
    return best;
}

int parse(const char* file, int runs)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t members = 0;
    const double best = bestOf(runs, [&] { members = nlohmann::json::parse(bytes).size(); });
    std::printf("%.4f %zu\n", best, members);
    return 0;
}

int writer(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString serverName = QString::fromLocal8Bit(argv[2]);
    const QString databaseName = QString::fromLocal8Bit(argv[3]);
    const QString out = QString::fromLocal8Bit(argv[4]);
    const int runs = std::atoi(argv[5]);
    const double best = bestOf(runs, [&] {
        auto server = std::make_shared<olap::OlapServer>();
        server->Connect(serverName);
        const auto database = olap::as<olap::OlapDatabase>(server->ChildStores().Item(databaseName));
        const tqd::CubeSelection cubes = tqd::ListRegularCubes(*database);
        auto names = std::make_shared<tqd::ExportNames>();
        for (const auto& cube : cubes)
            names->Add(cube->Name(), cube->Name());
        tqd::DimensionSelection dimensions;
        const auto databaseDimensions = database->Dimensions();
        for (const QString& name : tqd::ListSharedDimensions(*database))
            dimensions.push_back(databaseDimensions.Item(name));
        tqd::EXPORT_DSO_DB_TO_TQD_DOC document;
        document.set_tqd_document_file_name(out);
        document.set_export_role_groups_and_users(true);
        document.set_export_partitions(true);
        document.altCubeNames = names;
        if (!document.export_cube_selection(database, cubes, dimensions))
            std::exit(1);
    });
    std::printf("%.4f\n", best);
    return 0;
}

class NoBrowser : public host::DesktopService {
protected:
    bool launchDocument(const QString&, std::function<void()>) override { return true; }
    bool launchTextViewer(const QString&, std::function<void()>) override { return true; }
};

// One report run as the console starts it; the user checks every object and every section, asks
// for the index, presses Report once and closes the dialog.
struct ReportFigures {
    double run = 0;   // the whole run: listing, dialog, reading the server, writing the page
    double page = 0;  // from pressing Report to the page written
    double runCpu = 0; // the same as processor time
    double pageCpu = 0;
    QByteArray bytes;
};

ReportFigures runReport(cubereports::MetaSelReport& report, const std::shared_ptr<olap::OlapServer>& server)
{
    ReportFigures figures;
    Clock::time_point pressed;
    double pressedCpu = 0;
    int showings = 0;
    cubereports::setModalHandler([&](QWidget& form) {
        auto& dialog = static_cast<cubereports::frmInfo&>(form);
        if (showings++ > 0) {
            figures.page = seconds(pressed);
            figures.pageCpu = cpuSeconds() - pressedCpu;
            dialog.cmdClose_Click();
            return;
        }
        auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("tabInfo"));
        tabs->setCurrentIndex(1);
        dialog.cmdSelAll_Click();
        tabs->setCurrentIndex(0);
        dialog.cmdSelAll_Click();
        form.findChild<QCheckBox*>(QStringLiteral("chkIndex"))->setChecked(true);
        pressed = Clock::now();
        pressedCpu = cpuSeconds();
        dialog.cmdReport_Click();
    });
    report.setDSOServer(server);
    report.setInitMode(cubereports::imApplication);
    const auto start = Clock::now();
    const double startCpu = cpuSeconds();
    report.ShowForm();
    figures.run = seconds(start);
    figures.runCpu = cpuSeconds() - startCpu;
    cubereports::setModalHandler({});
    if (!report.pageFiles().isEmpty()) {
        QFile page(report.pageFiles().last());
        if (page.open(QIODevice::ReadOnly))
            figures.bytes = page.readAll();
    }
    return figures;
}

struct ReportKind {
    const char* name;
    std::function<std::unique_ptr<cubereports::MetaSelReport>()> make;
};

const ReportKind reportKinds[] = {
    {"cubes", [] { return std::make_unique<cubereports::MetaSelCube>(); }},
    {"dimensions", [] { return std::make_unique<cubereports::MetaSelDim>(); }},
    {"roles", [] { return std::make_unique<cubereports::MetaSelRole>(); }},
};

// What the report runs need around them: no window on screen, pages and settings in a folder of
// their own, no browser.
struct ReportSetting {
    QTemporaryDir temp;
    std::unique_ptr<QApplication> application;

    ReportSetting(int& argc, char** argv)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("TEMP", QFile::encodeName(temp.path()));
        application = std::make_unique<QApplication>(argc, argv);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, temp.path());
        host::setDesktopService(std::make_shared<NoBrowser>());
    }
};

// Processes the shared dimensions of every database, each with a line in its journal of states.
// Those that cannot be processed (their order or their fixture forbids it) are passed over.
int processSharedDimensions(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    olap::OlapServer server;
    server.Connect(QString::fromLocal8Bit(argv[2]));
    for (const auto& store : server.ChildStores()) {
        for (const auto& dimension : olap::as<olap::OlapDatabase>(store)->Dimensions()) {
            try {
                dimension->Process(olap::ProcessFull);
            } catch (const olap::OlapError&) {
            }
        }
    }
    return 0;
}

// One json.load of the document by python3, in a process of its own: its elapsed and processor
// time, measured inside; false when python3 cannot run.
bool pythonLoad(const char* document, double& elapsed, double& cpu)
{
    const std::string command =
        "python3 -c 'import json, sys, time\n"
        "start, start_cpu = time.perf_counter(), time.process_time()\n"
        "with open(sys.argv[1], \"rb\") as f: json.load(f)\n"
        "print(time.perf_counter() - start, time.process_time() - start_cpu)' '"
        + std::string(document) + "' 2>/dev/null";
    FILE* python = ::popen(command.c_str(), "r");
    if (!python)
        return false;
    const bool read = std::fscanf(python, "%lf %lf", &elapsed, &cpu) == 2;
    return ::pclose(python) == 0 && read;
}

int reports(int argc, char** argv)
{
    ReportSetting setting(argc, argv);
    const QString serverName = QString::fromLocal8Bit(argv[2]);
    const int runs = std::atoi(argv[3]);
    const char* document = argc > 4 ? argv[4] : nullptr;
    auto server = std::make_shared<olap::OlapServer>();
    server->Connect(serverName);
    QTemporaryDir& temp = setting.temp;

    for (const auto& kind : reportKinds) {
        ReportFigures best;
        best.run = best.page = best.runCpu = best.pageCpu = std::numeric_limits<double>::max();
        double bestLoad = std::numeric_limits<double>::max();
        double bestLoadCpu = bestLoad;
        bool loaded = document != nullptr;
        for (int i = 0; i < runs; ++i) {
            double load = 0;
            double loadCpu = 0;
            loaded = loaded && pythonLoad(document, load, loadCpu);
            bestLoad = std::min(bestLoad, load);
            bestLoadCpu = std::min(bestLoadCpu, loadCpu);
            auto report = kind.make();
            const ReportFigures figures = runReport(*report, server);
            best.run = std::min(best.run, figures.run);
            best.page = std::min(best.page, figures.page);
            best.runCpu = std::min(best.runCpu, figures.runCpu);
            best.pageCpu = std::min(best.pageCpu, figures.pageCpu);
            best.bytes = figures.bytes;
        }
        const QString copy = temp.filePath(QStringLiteral("copy.html"));
        const double write = bestOf(runs, [&] {
            QFile file(copy);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(best.bytes) != best.bytes.size())
                std::exit(1);
        });
        std::printf("%s %.4f %.4f %lld %.4f %.4f %.4f", kind.name, best.run, best.page,
                    static_cast<long long>(best.bytes.size()), write, best.runCpu, best.pageCpu);
        if (loaded)
            std::printf(" %.4f %.4f\n", bestLoad, bestLoadCpu);
        else
            std::printf(" - -\n");
    }
    return 0;
}

int pages(int argc, char** argv)
{
    ReportSetting setting(argc, argv);
    const QString serverName = QString::fromLocal8Bit(argv[2]);
    const QDir folder(QString::fromLocal8Bit(argv[3]));
    QLocale::setDefault(QLocale::c());
    cubereports::setReportClock([] { return QDateTime(QDate(2024, 3, 31), QTime(18, 45)); });
    auto server = std::make_shared<olap::OlapServer>();
    server->Connect(serverName);
    for (const auto& kind : reportKinds) {
        auto report = kind.make();
        const ReportFigures figures = runReport(*report, server);
        QFile page(folder.filePath(QString::fromLatin1(kind.name) + QStringLiteral(".html")));
        if (figures.bytes.isEmpty() || !page.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || page.write(figures.bytes) != figures.bytes.size())
            return 1;
    }
    return 0;
}

// Reads one figure of /proc/PID/io.
long long ioFigure(pid_t pid, const char* name)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/io", int(pid));
    std::ifstream in(path);
    std::string key;
    long long value = -1;
    while (in >> key >> value)
        if (key == std::string(name) + ":")
            return value;
    return -1;
}

int spawn(char** argv)
{
    const double limit = std::atof(argv[2]);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[3], argv + 3);
        std::perror(argv[3]);
        _exit(127);
    }
    // The child is waited for without being reaped, so that its figures can still be read.
    siginfo_t info{};
    bool stopped = false;
    for (;;) {
        info.si_pid = 0;
        if (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            break;
        if (!stopped && seconds(start) > limit) {
            kill(pid, SIGKILL);
            stopped = true;
        }
        usleep(2000);
    }
    const double elapsed = seconds(start);
    const long long wchar = ioFigure(pid, "wchar");
    const long long writeBytes = ioFigure(pid, "write_bytes");
    int status = 0;
    waitpid(pid, &status, 0);
    const int exitStatus = stopped ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("%.4f %lld %lld %d\n", elapsed, wchar, writeBytes, exitStatus);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "generate" && argc == 4)
            return olapbench::generate(argv[2], argv[3]);
        if (mode == "parse" && argc == 4)
            return parse(argv[2], std::atoi(argv[3]));
        if (mode == "writer" && argc == 6)
            return writer(argc, argv);
        if (mode == "reports" && (argc == 4 || argc == 5))
            return reports(argc, argv);
        if (mode == "process" && argc == 3)
            return processSharedDimensions(argc, argv);
        if (mode == "pages" && argc == 4)
            return pages(argc, argv);
        if (mode == "spawn" && argc >= 4)
            return spawn(argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "olap-bench %s: %s\n", mode.c_str(), error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: see the head of bench/olap/OlapBench.cpp\n");
    return 2;
}
