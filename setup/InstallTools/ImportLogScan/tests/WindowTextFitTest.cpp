#include "TestFiles.h"

#include "importlogscan/frmFindErrorsForm.h"

#include "QuietWindow.h"
#include "TextFit.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace importlogscan;
using host::testsupport::allTextsFit;
using host::testsupport::allTextsFitAtMinimumSize;
using host::testsupport::goesQuiet;
using host::testsupport::nameOfLength;
using importlogscan::testing::TestFiles;

namespace {

// The longest schema and table names the warehouse keeps.
constexpr int nameLength = 50;

// The error viewer, the program's one window, with an import log and a three-digit error count: no
// text is cut, at the start size and at the minimum size, and left alone it does no work. The log
// names its tables as the warehouse does, and with schema and table names as long as the warehouse
// keeps them.
TEST(WindowTextFitTest, TheErrorViewerShowsItsTextsWhole)
{
    const QList<std::pair<QByteArray, QByteArray>> names = {
        {"WHSSAL12", "SALES_FACT_"},
        {nameOfLength(QStringLiteral("WHSSAL12_HUMAN_RESOURCES_HISTORY_"), nameLength).toLatin1(),
         nameOfLength(QStringLiteral("SALES_FACT_OF_ALL_STORES_AND_ALL_REGIONS_"), nameLength - 3).toLatin1()},
    };
    for (const auto& [schema, table] : names) {
        SCOPED_TRACE(schema.toStdString());
        TestFiles files;
        QByteArray log;
        for (int i = 0; i < 300; ++i) {
            log += "Importing table \"" + schema + "\".\"" + table + QByteArray::number(i) + "\"\r\n";
            log += "*** ERROR [Broadbase][ODBC Broadbase Driver][Broadbase Server]Table already exists\r\n";
        }
        frmFindErrorsForm window;
        window.show();
        LogScan scan = scanLogFile(files.write("import.log", log), {});
        // The sideways extent as the program sets it: its longest line shown, and two blanks.
        const int extent = window.textWidth(longestShownLine(scan) + QStringLiteral("  "));
        window.setLogLines(std::move(scan), extent);
        window.setErrorCountText(QStringLiteral("Number of Errors found : 300"));
        QApplication::processEvents();
        EXPECT_TRUE(goesQuiet(&window));
        EXPECT_TRUE(allTextsFit(&window));
        EXPECT_TRUE(allTextsFitAtMinimumSize(&window));
    }
}

} // namespace
