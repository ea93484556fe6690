// Times put_progres_message of the export and processing windows, shown on screen, for a number of
// progress lines: ProgressBench <lines>... prints one line per window and count:
//   <window> <lines> <milliseconds>
#include "CubeRefreshForm.h"
#include "cubedefwriter/TQDExportWizard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <cstdio>
#include <memory>

namespace {

// The lines the export writes, of their usual length.
QString lineNumber(int i)
{
    return QStringLiteral("Writing dimension 'Dimension %1' level 'Level %2'").arg(i / 7).arg(i % 7);
}

template <class Window>
qint64 timeLines(Window& window, int lines)
{
    window.resize(640, 480);
    window.show();
    QApplication::processEvents();
    // The lines go to the page that shows them, as during a run.
    if (auto* tabs = window.template findChild<QTabWidget*>())
        tabs->setCurrentIndex(3);
    QApplication::processEvents();
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < lines; ++i)
        window.put_progres_message(lineNumber(i));
    QApplication::processEvents();
    return elapsed.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const int lines = QString::fromLocal8Bit(argv[i]).toInt();
        {
            TQDExportWizard wizard;
            std::printf("export %d %lld\n", lines, static_cast<long long>(timeLines(wizard, lines)));
        }
        {
            cuberefresh::CubeRefreshForm form;
            std::printf("processing %d %lld\n", lines, static_cast<long long>(timeLines(form, lines)));
        }
        std::fflush(stdout);
    }
    return 0;
}
