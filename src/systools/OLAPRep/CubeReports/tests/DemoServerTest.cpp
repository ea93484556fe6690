#include "ReportFixture.h"

#include "DemoDocuments.h"

#include "cubereports/MetaSelCube.h"
#include "cubereports/MetaSelDim.h"
#include "cubereports/MetaSelRole.h"
#include "cubereports/PageMarkup.h"

#include <QDir>
#include <QFile>

using namespace cubereports;
namespace dlg = reportstest::dialog;

namespace {

// The three reports over the demo server, every object and every section chosen: each lists what
// the server holds and writes a page naming every object, without a message.
class DemoServer : public reportstest::ReportTest {
protected:
    DemoServer()
    {
        for (const auto& [name, json] : olap::testing::demoDocuments())
            repository.write(QStringLiteral("demo"), name, json);
    }

    void run(MetaSelReport& report, int sections)
    {
        QStringList objects;
        modal.then(QStringLiteral("frmInfo"), [&](QWidget& form) {
                 for (const QString& row : dlg::listed(form))
                     objects << row.section(u'|', 1, 1);
                 dlg::checkObjects(form, objects);
                 QList<int> rows;
                 for (int n = 1; n <= sections; ++n)
                     rows << n;
                 dlg::chooseSections(form, rows);
                 dlg::setIndex(form, true);
                 dlg::pressReport(form);
             })
            .then(QStringLiteral("frmInfo"), [](QWidget& form) { dlg::pressClose(form); });
        report.setServerName(QStringLiteral("demo"));
        report.setInitMode(imApplication);
        report.ShowForm();
        ASSERT_FALSE(objects.isEmpty());
        ASSERT_EQ(report.pageFiles().size(), 1);
        const QByteArray page = reportstest::readFile(report.pageFiles().first());
        EXPECT_TRUE(page.endsWith("</body></html>\r\n"));
        for (const QString& object : objects)
            EXPECT_TRUE(page.contains(asciiOf(markup::html(object)))) << object.toStdString();
        for (char c : page)
            ASSERT_TRUE(c > 0) << "the page is not plain ASCII";
        EXPECT_TRUE(boxes.shown().isEmpty());
    }

    static QByteArray asciiOf(const QString& text);
};

QByteArray DemoServer::asciiOf(const QString& text)
{
    QByteArray bytes;
    for (const char32_t c : text.toUcs4())
        bytes += c < 0x80 ? QByteArray(1, char(c)) : "&#" + QByteArray::number(quint32(c)) + ';';
    return bytes;
}

} // namespace

TEST_F(DemoServer, CubeReport)
{
    MetaSelCube report;
    run(report, cinEnd - 1);
}

TEST_F(DemoServer, DimensionReport)
{
    MetaSelDim report;
    run(report, dinEnd - 1);
}

TEST_F(DemoServer, RoleReport)
{
    MetaSelRole report;
    run(report, rinEnd - 1);
}
