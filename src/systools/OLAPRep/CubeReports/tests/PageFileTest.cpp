// The page files: each report writes its page through one opening of the file, with the bytes of
// the golden pages, and what cannot be written is lost as a line that cannot be written always was.
#include "ReportFixture.h"

#include "FileOpenings.h"
#include "cubereports/Constants.h"
#include "cubereports/FuncModule.h"
#include "cubereports/MetaSelCube.h"
#include "cubereports/MetaSelDim.h"
#include "cubereports/MetaSelRole.h"
#include "cubereports/PageFile.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <memory>

using namespace cubereports;
namespace dlg = reportstest::dialog;

namespace {

using PageWriting = reportstest::ReportTest;

TEST_F(PageWriting, EachReportOpensItsPageOnceAndWritesTheSameBytes)
{
    const struct {
        std::function<std::unique_ptr<MetaSelReport>()> make;
        QStringList objects;
        QList<int> sections;
        const char* golden;
    } cases[] = {
        {[] { return std::make_unique<MetaSelCube>(); },
         {QStringLiteral("Sales <EU>"), QStringLiteral("Stock"), QStringLiteral("Kaffee & Kuchen")},
         {1, 2, 3, 4, 5, 6, 7}, "cube-index.html"},
        {[] { return std::make_unique<MetaSelDim>(); },
         {QStringLiteral("Time"), QStringLiteral("Store"), QStringLiteral("Store Type"), QStringLiteral("Sales <EU>^Pay"),
          QStringLiteral("Région")},
         {dinLevel, dinLevelProp, dinCube}, "dimension-index.html"},
        {[] { return std::make_unique<MetaSelRole>(); },
         {QStringLiteral("Readers"), QStringLiteral("Managers"), QStringLiteral("O'Hara"), QStringLiteral("Nobody"),
          QStringLiteral("Bäcker")},
         {rinUser, rinCube}, "role-index.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        host::testsupport::FileOpenings openings(tempPath());
        ASSERT_TRUE(openings.watching());
        modal.then(QStringLiteral("frmInfo"), [&](QWidget& form) {
                 dlg::checkObjects(form, c.objects);
                 dlg::chooseSections(form, c.sections);
                 dlg::setIndex(form, true);
                 dlg::pressReport(form);
             })
            .then(QStringLiteral("frmInfo"), [](QWidget& form) { dlg::pressClose(form); });
        auto report = c.make();
        report->setServerName(QStringLiteral("olapsrv"));
        report->setInitMode(imApplication);
        report->ShowForm();
        ASSERT_EQ(report->pageFiles().size(), 1);
        const QString page = report->pageFiles().first();
        EXPECT_EQ(openings.take(QFileInfo(page).fileName()), 1);
        reportstest::expectMatchesGolden(page, QString::fromLatin1(c.golden));
    }
}

class PageFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

TEST_F(PageFileTest, LinesReachTheFileWhenThePageIsLeftHalfWritten)
{
    const QString path = dir.filePath(QStringLiteral("page.html"));
    {
        PageFile page(path);
        page.appendLine(QStringLiteral("<html>"));
        page.appendLine(QStringLiteral("Café"));
        // The report ends here (an error while reading the server, say): the object goes.
    }
    EXPECT_EQ(reportstest::readFile(path), QByteArray("<html>\r\nCaf&#233;\r\n"));
}

TEST_F(PageFileTest, WhatCannotBeWrittenIsLostAndTheWritingGoesOn)
{
    // A folder in the page's place cannot be opened: the lines are lost, the group is reported, and
    // the page is not whole.
    const QString path = dir.filePath(QStringLiteral("page.html"));
    ASSERT_TRUE(QDir().mkpath(path));
    PageFile page(path);
    page.appendLine(QStringLiteral("lost"));
    EXPECT_FALSE(page.appendLines({QStringLiteral("lost too")}));
    // A page that could not be opened has failed: it is not tried again, even once it could be.
    ASSERT_TRUE(QDir().rmdir(path));
    page.appendLine(QStringLiteral("not tried"));
    EXPECT_FALSE(page.open());
    EXPECT_FALSE(page.appendLines({QStringLiteral("not tried either")}));
    EXPECT_FALSE(page.close());
    EXPECT_FALSE(QFileInfo::exists(path));
    // Lines appended one opening each: once the file can be made, the following lines are written.
    ASSERT_TRUE(QDir().mkpath(path));
    AppendLine(path, QStringLiteral("lost"));
    ASSERT_TRUE(QDir().rmdir(path));
    AppendLine(path, QStringLiteral("kept"));
    EXPECT_TRUE(AppendLines(path, {QStringLiteral("also kept")}));
    EXPECT_EQ(reportstest::readFile(path), QByteArray("kept\r\nalso kept\r\n"));

    // A full disk: the file opens, but nothing can be written.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full to stand for a full disk";
    PageFile full(QStringLiteral("/dev/full"));
    full.appendLine(QStringLiteral("lost"));
    EXPECT_FALSE(full.appendLines({QStringLiteral("header")}));
    full.appendLine(QStringLiteral("lost"));
    EXPECT_FALSE(full.close());
    EXPECT_FALSE(AppendLines(QStringLiteral("/dev/full"), {QStringLiteral("header")}));
}

} // namespace
