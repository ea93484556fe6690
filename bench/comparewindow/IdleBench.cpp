// The comparison program after a large schema comparison: writes exports of many schemas and their
// originals below the temporary folder, opens the main window and the schema wizard, compares every
// schema, and then leaves the windows alone, as a user reading the report does.
//   IdleBench <schemas> <seconds>
// Prints "ready <files> <folders>" (what the work folder then holds) once the comparison is done,
// and ends <seconds> later. The temporary folder (TMP) must be one of the benchmark's own.
#include "DirCtrl.h"
#include "SchemaCompareSpecific.h"
#include "frmMain.h"
#include "frmSchemas.h"

#include "host/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// An export of one schema as the server writes it: a few tables, views and scripts. The warehouse's
// copy has one column more in its first table than the original.
void writeExport(const QString& root, const QString& schema, bool warehouse)
{
    const QByteArray name = schema.toLatin1();
    QByteArray tables, views, scripts;
    for (int i = 0; i < 3; ++i) {
        const QByteArray n = QByteArray::number(i);
        tables += "CREATE TABLE \"" + name + "\".\"T" + n + "\" (\r\n  \"ID\" INTEGER NOT NULL,\r\n  \"NAME\" VARCHAR(40)"
                  + (warehouse && i == 0 ? ",\r\n  \"NOTE\" VARCHAR(80)" : "") + "\r\n)\r\n/\r\n";
    }
    for (int i = 0; i < 2; ++i) {
        const QByteArray n = QByteArray::number(i);
        views += "CREATE VIEW \"" + name + "\".\"V" + n + "\" AS\r\nSELECT \"ID\" FROM \"" + name + "\".\"T" + n + "\"\r\n/\r\n";
        scripts += "CREATE OR REPLACE SCRIPT \"" + name + "\".\"S" + n + "\"\r\nAS\r\nSELECT " + n + ";\r\n/\r\n";
    }
    const QString folder = root + QLatin1Char('/') + schema + QLatin1Char('/');
    write(folder + QStringLiteral("MASTER.sql"), "-- export\r\n");
    write(folder + QStringLiteral("tables.sql"), tables);
    write(folder + QStringLiteral("views.sql"), views);
    write(folder + QStringLiteral("scripts.sql"), scripts);
}

template <typename T>
T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found) {
        std::fprintf(stderr, "no %s\n", name);
        std::exit(1);
    }
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: IdleBench <schemas> <seconds>\n");
        return 2;
    }
    const int schemas = std::atoi(argv[1]);
    const int seconds = std::atoi(argv[2]);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    const QString temp = qEnvironmentVariable("TMP");
    const QString exports = temp + QStringLiteral("/exports");
    const QString originals = temp + QStringLiteral("/medium/QVYX Setup/QuorVYX Files/Modeler Templates");
    for (int i = 0; i < schemas; ++i) {
        const QString schema = QStringLiteral("WHS%1").arg(i, 5, 10, QLatin1Char('0'));
        writeExport(exports, schema, true);
        writeExport(originals, schema, false);
    }
    // The program finds the difference program in its current folder, and shows reports in a
    // viewer that shows nothing here.
    const QString tools = temp + QStringLiteral("/tools");
    QDir().mkpath(tools);
    QFile::link(QStandardPaths::findExecutable(QStringLiteral("diff")), tools + QStringLiteral("/diff"));
    QDir::setCurrent(tools);
    qputenv("QUORVYX_TEXT_EDITOR", "true");

    frmMain window;
    if (!window.loaded())
        return 1;
    window.show();
    window.cmdSchemas_Click();
    frmSchemas* wizard = window.schemasWizard();
    child<QRadioButton>(wizard, "optUseExistingExport")->click();
    child<DirCtrl>(wizard, "dirExport")->setPath(exports);
    child<DirCtrl>(wizard, "dirOriginals")->setPath(originals);
    wizard->cmdOK_Click();  // to the schemas
    wizard->cmdSelectAll_Click();
    wizard->cmdOK_Click();  // to the originals
    wizard->cmdOK_Click();  // compare

    int files = 0, folders = 0;
    for (QDirIterator it(WorkFolder(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        it.next();
        ++(it.fileInfo().isDir() ? folders : files);
    }
    std::printf("ready %d %d\n", files, folders);
    std::fflush(stdout);
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
