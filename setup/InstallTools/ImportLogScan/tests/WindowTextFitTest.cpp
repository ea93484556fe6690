#include "TestFiles.h"

#include "importlogscan/frmFindErrorsForm.h"

#include "TextFit.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace importlogscan;
using host::testsupport::allTextsFit;
using host::testsupport::allTextsFitAtMinimumSize;
using importlogscan::testing::TestFiles;

namespace {

// The error viewer, the program's one window, at its start size with an import log of the
// warehouse's length of names and a three-digit error count: no text is cut, at the start size and at
// the minimum size.
TEST(WindowTextFitTest, TheErrorViewerShowsItsTextsWhole)
{
    TestFiles files;
    QByteArray log;
    for (int i = 0; i < 300; ++i) {
        log += "Importing table \"WHSSAL12\".\"SALES_FACT_" + QByteArray::number(i) + "\"\r\n";
        log += "*** ERROR [Broadbase][ODBC Broadbase Driver][Broadbase Server]Table already exists\r\n";
    }
    frmFindErrorsForm window;
    window.show();
    const int extent = window.textWidth(
        QStringLiteral("*** ERROR [Broadbase][ODBC Broadbase Driver][Broadbase Server]Table already exists"));
    window.setLogLines(scanLogFile(files.write("import.log", log), {}), extent);
    window.setErrorCountText(QStringLiteral("Number of Errors found : 300"));
    QApplication::processEvents();
    EXPECT_TRUE(allTextsFit(&window));
    EXPECT_TRUE(allTextsFitAtMinimumSize(&window));
}

} // namespace
