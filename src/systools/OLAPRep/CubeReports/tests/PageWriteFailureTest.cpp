// A write of a page that fails (a disk full for a moment) costs the page nothing: the bytes are
// written with the next piece or when the page is closed. A page whose bytes can never be written is
// not opened as if it were whole, nor is a page that could not be made or closed.
#include "ReportFixture.h"

#include "cubereports/Constants.h"
#include "cubereports/MetaSelCube.h"
#include "cubereports/MetaSelDim.h"
#include "cubereports/MetaSelRole.h"
#include "cubereports/Messages.h"
#include "cubereports/PageFile.h"
#include "olap/OlapServer.h"


#include <QByteArrayView>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace cubereports;

namespace {

const QString Server = QStringLiteral("bigsrv");
constexpr int Cubes = 2000;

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

// The openings and closings of pages (files whose names end in ".html"), counted; while `failing`
// is set, each fails: an opening as on a file system with no room for another file, a closing as
// a file system that could not keep the bytes.
struct PageCalls {
    static inline int openings = 0;
    static inline int closings = 0;
    static inline bool failing = false;

    static bool isPage(const char* path) { return QByteArrayView(path).endsWith(".html"); }
    static int open(const char* path, int flags, mode_t mode)
    {
        if (!isPage(path))
            return ::open(path, flags, mode);
        ++openings;
        if (failing) {
            errno = ENOSPC;
            return -1;
        }
        return ::open(path, flags, mode);
    }
    static int close(int fd)
    {
        ++closings;
        ::close(fd);
        if (failing) {
            errno = EIO;
            return -1;
        }
        return 0;
    }
};

class PageWriteFailure : public reportstest::ReportTest {
protected:
    PageWriteFailure() : previousWrite_(PageFile::setWriteFunction(&WriteFaults::write))
    {
        repository.write(Server, QStringLiteral("warehouse.json"), reportstest::warehouseDocument(Cubes));
        server_->Connect(Server);
    }
    ~PageWriteFailure() override
    {
        PageFile::setWriteFunction(previousWrite_);
        PageFile::setOpenFunction(nullptr);
        PageFile::setCloseFunction(nullptr);
    }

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
                 reportstest::dialog::chooseEverything(form);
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

// A page that cannot be made (no room left beside the reservation of its name) or whose closing
// fails is a page that failed: it is not handed to the browser, its making is not tried again line
// by line, and nothing of it stays behind, without a word about erasing a file that was never made.
// The cube report ends the pass without a message, the other two say that the page cannot be
// written, as they do for a page that cannot be written.
TEST_F(PageWriteFailure, APageThatCannotBeMadeOrClosedIsNotShownTriedAgainOrLeftBehind)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<MetaSelReport>()> make;
        bool failureEndsTheRun;
    } reports[] = {
        {"cubes", [] { return std::make_unique<MetaSelCube>(); }, false},
        {"dimensions", [] { return std::make_unique<MetaSelDim>(); }, true},
        {"roles", [] { return std::make_unique<MetaSelRole>(); }, true},
    };
    const struct {
        const char* name;
        bool failingOpen;
    } failures[] = {{"opening", true}, {"closing", false}};
    for (const auto& failure : failures) {
        for (const auto& report : reports) {
            SCOPED_TRACE(std::string(failure.name) + " " + report.name);
            PageCalls::openings = PageCalls::closings = 0;
            PageCalls::failing = true;
            PageFile::setOpenFunction(failure.failingOpen ? &PageCalls::open : nullptr);
            PageFile::setCloseFunction(failure.failingOpen ? nullptr : &PageCalls::close);
            const QStringList filesBefore = tempFiles();
            const qsizetype boxesBefore = boxes.shown().size();
            if (report.failureEndsTheRun)
                boxes.expectContaining(QStringLiteral("cannot be written."));
            const Run failed = run(report.make, 0, true, report.failureEndsTheRun);
            PageCalls::failing = false;

            EXPECT_TRUE(failed.opened.isEmpty());
            EXPECT_EQ(failure.failingOpen ? PageCalls::openings : PageCalls::closings, 1);
            EXPECT_EQ(tempFiles().join(u' ').toStdString(), filesBefore.join(u' ').toStdString());
            for (qsizetype i = boxesBefore; i < boxes.shown().size(); ++i)
                EXPECT_NE(boxes.shown()[i].prompt, text::ErasingFailed);
            EXPECT_EQ(boxes.pending(), 0);
        }
    }
    // With the file system well again, the next page is made and shown.
    PageFile::setOpenFunction(&PageCalls::open);
    PageCalls::openings = 0;
    const Run whole = run(reports[0].make, 0, true);
    EXPECT_EQ(whole.opened.size(), 1);
    EXPECT_EQ(PageCalls::openings, 1);
    EXPECT_TRUE(whole.page.endsWith("</body></html>\r\n"));
}

} // namespace
