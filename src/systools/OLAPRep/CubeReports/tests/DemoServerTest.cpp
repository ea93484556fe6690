/*
 * Runs each of the three reports end to end over the demo server, with the dialog scripted to
 * check every listed object, choose every section, set the index, press Report and then Close. run
 * collects the listed object names while the dialog is up, then checks the single page written.
 * The page must name each object, hold no temporary object, encode characters above ASCII as
 * numeric references, and come with no message box. The cube test also checks that the virtual
 * cube's partition table holds only its header.
 */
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
        // The documents are written under the server name "demo", which run gives the report
        // before showing it.
        for (const auto& [name, json] : olap::testing::demoDocuments())
            repository.write(QStringLiteral("demo"), name, json);
    }

    // Returns the page.
    QByteArray run(MetaSelReport& report, int sections)
    {
        QStringList objects;
        // Two passes are queued because the dialog is shown again after Report. The first pass
        // chooses and reports, the second closes.
        modal.then(QStringLiteral("frmInfo"), [&](QWidget& form) {
                 for (const QString& row : dlg::listed(form)) {
                     // Field 1 of a listed row is the object's name, and field 0 is its database.
                     objects << row.section(u'|', 1, 1);
                     for (const QString& temporary : temporaries)
                         EXPECT_FALSE(row.contains(temporary)) << row.toStdString();
                 }
                 dlg::checkObjects(form, objects);
                 QList<int> rows;
                 // Rows 1 to sections. Callers pass one less than the report's end value, so every
                 // section is chosen.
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
        EXPECT_FALSE(objects.isEmpty());
        if (report.pageFiles().size() != 1) {
            ADD_FAILURE() << "one page expected";
            return {};
        }
        const QByteArray page = reportstest::readFile(report.pageFiles().first());
        EXPECT_TRUE(page.endsWith("</body></html>\r\n"));
        // Each name is compared in its page form: HTML-escaped, then with characters above ASCII
        // as references.
        for (const QString& object : objects)
            EXPECT_TRUE(page.contains(asciiOf(markup::html(object)))) << object.toStdString();
        // The demo's temporary cube and partition are left out everywhere.
        for (const QString& temporary : temporaries)
            EXPECT_FALSE(page.contains(asciiOf(markup::html(temporary)))) << temporary.toStdString();
        for (char c : page)
            EXPECT_TRUE(c > 0) << "the page is not plain ASCII";
        EXPECT_TRUE(boxes.shown().isEmpty());
        return page;
    }

    const QStringList temporaries{QStringLiteral("Budget Draft"), QStringLiteral("~Sales rebuild")};

    static QByteArray asciiOf(const QString& text);
};

// Code points below 0x80 stay single bytes, and the others become decimal references. For example,
// "é" (U+00E9) becomes "&#233;".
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
    const QList<QByteArray> lines = run(report, cinEnd - 1).split('\n');

    // The virtual cube's partition table holds its header and no rows.
    const auto at = [&](const QByteArray& text, qsizetype from) {
        // Returns the first line at or after from that contains text, or -1 if none does.
        for (qsizetype i = from; i < lines.size(); ++i)
            if (lines[i].contains(text))
                return i;
        return qsizetype(-1);
    };
    const qsizetype cube = at("<TD valign='top'>Sales &amp; Warehouse</TD>", 0);
    ASSERT_GE(cube, 0);
    const qsizetype partitions = at("<B>Partition Name</B>", cube);
    ASSERT_GE(partitions, 0);
    // The line after the header row closes the table, so there are no partition rows. The "\r"
    // remains because the page ends lines with CRLF and the split was on "\n" alone.
    EXPECT_EQ(lines.value(partitions + 1), "</TABLE>\r");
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
