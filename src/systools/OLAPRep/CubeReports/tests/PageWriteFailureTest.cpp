// A write of a page that fails (a disk full for a moment) costs the page nothing: the bytes are
// written with the next piece or when the page is closed. A page whose bytes can never be written is
// not opened as if it were whole.
#include "ReportFixture.h"

#include "cubereports/Constants.h"
#include "cubereports/MetaSelCube.h"
#include "cubereports/MetaSelDim.h"
#include "cubereports/PageFile.h"
#include "cubereports/frmInfo.h"
#include "olap/OlapServer.h"

#include <QCheckBox>
#include <QFile>
#include <QTabWidget>

#include <cerrno>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace cubereports;

namespace {

const QString Server = QStringLiteral("bigsrv");
constexpr int Cubes = 2000;

// A database of 2,000 cubes, each with two shared dimensions, a private one, measures, a role and
// partitions.
QByteArray warehouse()
{
    QByteArray cubes;
    for (int i = 1; i <= Cubes; ++i) {
        cubes += QStringLiteral(R"(%1{ "name": "Cube %2", "dataSource": "DW", "factTable": "facts_%2",
  "dimensions": [ { "shared": "Time" }, { "shared": "Store" },
                  { "name": "Pay", "levels": [ { "name": "Pay Type", "estimatedSize": 4 } ] } ],
  "measures": [ { "name": "Amount", "sourceColumn": "amount" }, { "name": "Count", "aggregateFunction": 1 } ],
  "roles": [ { "name": "Readers" } ],
  "partitions": [ { "name": "Current", "dataSources": [ "DW" ], "aggregations": [ "a1", "a2" ] },
                  { "name": "History" } ] })")
                     .arg(i == 1 ? QString() : QStringLiteral(",\n"))
                     .arg(i, 4, 10, QLatin1Char('0'))
                     .toUtf8();
    }
    return R"({ "name": "Warehouse",
  "dataSources": [ { "name": "DW", "connectionString": "Provider=MSDASQL.1;Data Source=DW" } ],
  "roles": [ { "name": "Readers", "userList": "ann;bob" } ],
  "dimensions": [
    { "name": "Time", "dimensionType": 1,
      "levels": [ { "name": "All", "levelType": 1 }, { "name": "Year", "levelType": 20, "estimatedSize": 10 } ] },
    { "name": "Store", "levels": [ { "name": "All", "levelType": 1 }, { "name": "City", "estimatedSize": 300,
      "memberProperties": [ { "name": "Manager", "sourceColumn": "manager" } ] } ] } ],
  "cubes": [ )" + cubes + " ] }";
}

// The writes of page bytes, counted; the one numbered `failingFrom` and, when `once` is false, every
// later one fail as on a full disk.
struct WriteFaults {
    static inline int calls = 0;
    static inline int failingFrom = 0; // 0: none fails
    static inline bool once = true;

    static ssize_t write(int fd, const void* data, size_t size)
    {
        ++calls;
        if (failingFrom != 0 && (calls == failingFrom || (!once && calls > failingFrom))) {
            errno = ENOSPC;
            return -1;
        }
        return ::write(fd, data, size);
    }
};

class PageWriteFailure : public reportstest::ReportTest {
protected:
    PageWriteFailure() : previousWrite_(PageFile::setWriteFunction(&WriteFaults::write))
    {
        repository.write(Server, QStringLiteral("warehouse.json"), warehouse());
        server_->Connect(Server);
    }
    ~PageWriteFailure() override { PageFile::setWriteFunction(previousWrite_); }

    struct Run {
        int writes = 0;
        QByteArray page;     // as it was written, empty when none was made
        QStringList opened;  // the pages handed to the browser
    };
    // One pass with every object and section chosen and the index, the writes failing from the
    // numbered one on (0: none fails). A run that a failure ends shows no dialog after Report.
    Run run(const std::function<std::unique_ptr<MetaSelReport>()>& make, int failingFrom, bool once,
            bool endsTheRun = false)
    {
        WriteFaults::calls = 0;
        WriteFaults::failingFrom = failingFrom;
        WriteFaults::once = once;
        desktop.documents.clear();
        modal.then(QStringLiteral("frmInfo"), [](QWidget& form) {
                 auto& dialog = static_cast<frmInfo&>(form);
                 auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("tabInfo"));
                 tabs->setCurrentIndex(1);
                 dialog.cmdSelAll_Click();
                 tabs->setCurrentIndex(0);
                 dialog.cmdSelAll_Click();
                 reportstest::dialog::setIndex(form, true);
                 reportstest::dialog::pressReport(form);
             });
        if (!endsTheRun)
            modal.then(QStringLiteral("frmInfo"), [](QWidget& form) { reportstest::dialog::pressClose(form); });
        auto report = make();
        report->setDSOServer(server_);
        report->ShowForm();
        Run result;
        result.writes = WriteFaults::calls;
        result.opened = desktop.documents;
        if (!report->pageFiles().isEmpty())
            result.page = reportstest::readFile(report->pageFiles().first());
        WriteFaults::failingFrom = 0;
        return result;
    }

    std::shared_ptr<olap::OlapServer> server_ = std::make_shared<olap::OlapServer>();

private:
    PageFile::WriteFunction previousWrite_;
};

struct ReportKind {
    const char* name;
    std::function<std::unique_ptr<MetaSelReport>()> make;
    bool headerFailureEndsTheRun; // its header is written at once, and a failure ends the run with a message
};

const ReportKind kinds[] = {
    {"cubes", [] { return std::make_unique<MetaSelCube>(); }, false},
    {"dimensions", [] { return std::make_unique<MetaSelDim>(); }, true},
};

TEST_F(PageWriteFailure, OneWriteThatFailsCostsThePageNothing)
{
    for (const ReportKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const Run whole = run(kind.make, 0, true);
        ASSERT_EQ(whole.opened.size(), 1);
        // The page is written in several pieces, between the header and the footer.
        ASSERT_GE(whole.writes, 4);
        ASSERT_TRUE(whole.page.endsWith("</body></html>\r\n"));

        for (const int failing : {1, 2, whole.writes / 2, whole.writes - 1, whole.writes}) {
            SCOPED_TRACE(failing);
            if (failing == 1 && kind.headerFailureEndsTheRun) {
                boxes.expectContaining(QStringLiteral("cannot be written."));
                const Run failed = run(kind.make, failing, true, true);
                EXPECT_TRUE(failed.opened.isEmpty());
                continue;
            }
            const Run failed = run(kind.make, failing, true);
            EXPECT_EQ(failed.opened.size(), 1);
            EXPECT_EQ(failed.page.size(), whole.page.size());
            EXPECT_TRUE(failed.page == whole.page);
        }
    }
}

TEST_F(PageWriteFailure, APageWhoseBytesCannotBeWrittenIsNotOpenedAsWhole)
{
    for (const ReportKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const Run whole = run(kind.make, 0, true);
        // The disk stays full from the middle of the page on.
        if (kind.headerFailureEndsTheRun)
            boxes.expectContaining(QStringLiteral("cannot be written."));
        const Run failed = run(kind.make, whole.writes / 2, false, kind.headerFailureEndsTheRun);
        EXPECT_TRUE(failed.opened.isEmpty());
        EXPECT_LT(failed.page.size(), whole.page.size());
        EXPECT_EQ(boxes.pending(), 0);
    }
}

} // namespace
