// Times the import log viewer on a large log: the scan alone, and the scan with the list filled
// and drawn once. `generate` writes the log the timings use.
#include "importlogscan/ErrorTexts.h"
#include "importlogscan/LogScan.h"
#include "importlogscan/SearchError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

using namespace importlogscan;

namespace {

// A small fixed-seed generator, so that every run writes the same log.
class Random {
public:
    // Xorshift step: three shift-and-xor mixes of the 64-bit state. The state must never be zero,
    // since zero maps to zero and the sequence would stay there.
    std::uint64_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    // A value in 0..n-1 by remainder, so n must be positive; below(56) gives 0..55, so a dump run
    // spans 5 to 60 lines.
    int below(int n) { return int(next() % std::uint64_t(n)); }

private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

const char* const words[] = {
    "Importing", "table", "WHSCOM12.FACT_SALES", "GENERIC.PARAMETERS", "rows", "imported", "index",
    "created", "column", "constraint", "checked", "commit", "done", "script", "loaded", "tablespace",
    "QVYX", "data", "file", "grant", "view", "WHSCOM12.COM_TIME", "odbc error count reset", "sequence",
};

void appendWords(std::string& line, Random& random, std::size_t length)
{
    // Adds space-separated words until the line reaches length, so it can end up to one word
    // longer; a line already that long gets nothing.
    while (line.size() < length) {
        line += ' ';
        line += words[random.below(int(std::size(words)))];
    }
}

// 2,000,000 lines of about 100 bytes with CR LF ends: one line in a hundred an error line (half of
// them "ODBC error", half "SQLException"), runs of 5 to 60 binary-dump lines now and then (about
// one line in eleven), the rest ordinary progress lines.
int generate(const char* path, long lines)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    Random random;
    std::string out;
    out.reserve(4 << 20);
    long written = 0;
    long errors = 0;
    static const char hex[] = "0123456789ABCDEF";
    while (written < lines) {
        // About 3 iterations in 1000 start a dump run averaging 32.5 lines, so 0.003 × 32.5 ≈ 0.1
        // dump line per iteration against 0.997 ordinary ones, about one line in eleven.
        const int kind = random.below(1000);
        if (kind < 3) {
            // Clamped so that the log has exactly lines lines even when a run starts near the end.
            const long run = std::min<long>(5 + random.below(56), lines - written);
            for (long i = 0; i < run; ++i) {
                // Each dump line is 'X', 97 hex digits and CR LF: 100 bytes.
                out += 'X';
                for (int j = 0; j < 97; ++j)
                    out += hex[random.below(16)];
                out += "\r\n";
            }
            written += run;
        } else {
            // Minutes and seconds run from 10 to 59, so both always have two digits.
            std::string line = "2003-05-14 10:" + std::to_string(10 + random.below(50)) + ":"
                               + std::to_string(10 + random.below(50));
            // Keeps error lines at one per hundred lines written, dump lines included: the first
            // comes when written is 99, since (99 + 1) / 100 = 1 exceeds zero errors.
            if (errors < (written + 1) / 100) {
                line += (errors % 2 == 0) ? " [Broadbase][ODBC Broadbase Driver][Broadbase Server] ODBC error 42000:"
                                          : " java.sql.SQLException: statement failed:";
                ++errors;
            }
            appendWords(line, random, std::size_t(40 + random.below(117)));
            out += line;
            out += "\r\n";
            ++written;
        }
        // Flushes past 3 MiB; with 4 MiB reserved, the last line or dump run fits without
        // reallocating.
        if (out.size() > (3 << 20)) {
            file.write(out.data(), qint64(out.size()));
            out.clear();
        }
    }
    // Writes what is left after the last flush.
    file.write(out.data(), qint64(out.size()));
    std::printf("lines %ld bytes %lld error_lines %ld\n", written, file.size(), errors);
    return file.error() == QFileDevice::NoError ? 0 : 1;
}

double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

int time(const QString& path, int runs)
{
    double bestScan = std::numeric_limits<double>::max();
    double bestFill = std::numeric_limits<double>::max();
    std::size_t errors = 0;
    int rows = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        LogScan scan = scanLogFile(path, defaultErrorTexts());
        bestScan = std::min(bestScan, seconds(timer));
        if (!scan.complete) {
            std::fprintf(stderr, "scan failed: %s\n", qPrintable(scan.failure));
            return 1;
        }
        // The count kept is that of the last run, and each window run below must match it.
        errors = scan.errorRows.size();
    }
    for (int run = 0; run < runs; ++run) {
        frmFindErrorsForm window;
        window.show();
        // Lets the window show before the timer starts, so showing it is not timed.
        QCoreApplication::processEvents();
        Globals globals;
        globals.logFile = path;
        QElapsedTimer timer;
        timer.start();
        ScanLog(path, window, globals);
        // Handles the events the scan queued and redraws the list before the timer is read, so the
        // fill and one drawing are timed with the scan.
        QCoreApplication::processEvents();
        window.lstOutputText()->viewport()->repaint();
        bestFill = std::min(bestFill, seconds(timer));
        rows = window.logLines().rowCount();
        if (std::size_t(window.ErrorCount()) != errors) {
            std::fprintf(stderr, "window counted %d errors, scan %zu\n", window.ErrorCount(), errors);
            return 1;
        }
    }
    std::printf("rows %d error_lines %zu scan %.3f scan_fill %.3f\n", rows, errors, bestScan, bestFill);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "generate")
        return generate(argv[2], argc >= 4 ? std::atol(argv[3]) : 2000000);
    if (argc >= 3 && std::string(argv[1]) == "time") {
        // The window draws offscreen unless a platform was already chosen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication sees only the program name, not the subcommand and its arguments.
        int appArgc = 1;
        QApplication app(appArgc, argv);
        return time(QString::fromLocal8Bit(argv[2]), argc >= 4 ? std::atoi(argv[3]) : 3);
    }
    std::fprintf(stderr, "usage: %s generate <log> [lines] | time <log> [runs]\n", argv[0]);
    return 2;
}
