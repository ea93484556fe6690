// The page frame that the three reports share: header, optional index, one section per object and
// footer, written line by line into a new page file in the temporary folder and then opened.
#include "cubereports/MetaSelReport.h"

#include "cubereports/FuncModule.h"
#include "cubereports/Messages.h"
#include "cubereports/PageFile.h"
#include "cubereports/PageMarkup.h"
#include "cubereports/RegionalText.h"
#include "host/Error.h"
#include "olap/OlapServer.h"

#include <QDir>

namespace cubereports {

namespace {

[[noreturn]] void raiseUnwritable(const QString& fileName)
{
    throw host::Error(75, QStringLiteral("The report page '%1' cannot be written.").arg(fileName),
                      QStringLiteral("CubeReports"));
}

} // namespace

bool MetaSelReport::WriteReportHeader(const PageKind& kind, PageFile& page)
{
    using markup::html;
    const QDateTime now = reportNow();
    const bool written = page.appendLines(
        {QStringLiteral("<html><body>"), QStringLiteral("<p><b><big>Quor Zidede Zerodev</big></b></p>"),
         QStringLiteral("<b><A NAME='TOP'>Information Per ") + kind.titleWord + QStringLiteral("</A></b>"),
         kind.headerTableLine,
         QStringLiteral("<tr><td valign='top'><b>Date:</b>") + html(regionalDateText(now.date())) + QStringLiteral("</td>"),
         QStringLiteral("<td valign='top'><b>Time:</b>") + html(regionalTimeText(now.time())) + QStringLiteral("</td>"),
         QStringLiteral("<td valign='top'><b>OLAP Server Name:</b>") + html(server().Name()) +
             QStringLiteral("</td></tr></table><P>&nbsp</P>")});
    if (!written && kind.headerFailureRaises)
        raiseUnwritable(page.fileName());
    return written;
}

// The footer ends the page: the page is closed, and what an earlier write could not put into the
// file is tried once more. False when the page lacks some of its bytes.
bool MetaSelReport::WriteReportFooter(const PageKind& kind, PageFile& page)
{
    page.appendLines({QStringLiteral("</body></html>")});
    const bool written = page.close();
    if (!written && kind.headerFailureRaises)
        raiseUnwritable(page.fileName());
    return written;
}

QString MetaSelReport::backToTopLine(const QString& database, const QString& name)
{
    return QStringLiteral("<P><A NAME='") + markup::html(database) + u'_' + markup::html(name) +
           QStringLiteral("' HREF='#TOP'>Back to top</A></P>");
}

bool MetaSelReport::writePage(const PageKind& kind, const std::vector<PageEntry>& entries,
                              const std::function<void(std::size_t, PageFile&)>& writeSection)
{
    using markup::html;
    if (entries.empty()) {
        reportMessage(text::NothingToDisplay);
        if (applicationMode())
            unloadProgressWindow();
        return false;
    }
    const float step = 15.0f / float(entries.size());

    QString fileName;
    if (!MakeTempReportName(fileName)) {
        reportMessage(text::NoTemporaryFile);
        return false;
    }
    // The page is made before a line of it is written. One that cannot be made (the folder has no
    // room for another file) is a page that failed: nothing is written or shown, and nothing of it
    // is kept but what cannot be given back yet.
    PageFile page(fileName);
    if (!page.open()) {
        if (!DropTempReportName(fileName))
            unusedNames_.append(fileName);
        if (kind.headerFailureRaises)
            raiseUnwritable(fileName);
        return false;
    }
    pageFiles_.append(fileName);

    // Whatever ends the writing, the page is on disk as far as it got.
    WriteReportHeader(kind, page);
    if (indexChoice_) {
        page.appendLine(kind.indexOpening);
        for (const PageEntry& entry : entries) {
            page.appendLine(QStringLiteral("<TR><TD>") + html(entry.database) + QStringLiteral("</TD><TD><A HREF='#") +
                            html(entry.database) + u'_' + html(entry.name) + QStringLiteral("'>") + html(entry.name) +
                            QStringLiteral("</A></TD></TR>"));
        }
        page.appendLine(markup::TableEnd);
        page.appendLine(QStringLiteral("<P><HR><P>"));
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (applicationMode()) {
            addProgress(step);
            setStatus(kind.statusPrefix + entries[i].name);
            letEventsRun();
        }
        writeSection(i, page);
        if (!indexChoice_)
            page.appendLine(QStringLiteral("<P>"));
    }
    // A page that lacks some of its bytes is not opened as if it were whole.
    if (!WriteReportFooter(kind, page))
        return false;
    if (applicationMode())
        unloadProgressWindow();

    // The page stays until the report goes: the message names it, so that the user can open it
    // another way meanwhile.
    OpenInBrowser(fileName, [fileName] { reportMessage(text::NoBrowser + u'\n' + QDir::toNativeSeparators(fileName)); });
    return true;
}

} // namespace cubereports
