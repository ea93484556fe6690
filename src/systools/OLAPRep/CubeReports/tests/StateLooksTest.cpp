// A report reads the processing states of thousands of objects; it looks at the repository's files
// (the document and its journal of states) a few times per pass, not once or twice per object.
#include "ReportFixture.h"

#include "FolderStats.h"
#include "cubereports/MetaSelCube.h"
#include "cubereports/MetaSelDim.h"
#include "cubereports/MetaSelRole.h"
#include "olap/Olap.h"

#include <QDir>

#include <functional>
#include <memory>

using namespace cubereports;

namespace {

const QString Server = QStringLiteral("bigsrv");

class StateLooks : public reportstest::ReportTest {
protected:
    StateLooks()
    {
        repository.write(Server, QStringLiteral("warehouse.json"), reportstest::warehouseDocument(300));
        // Processing by another program leaves a journal of states to read.
        olap::OlapServer other;
        other.Connect(Server);
        auto database = other.ChildStores().Item(1);
        database->Dimensions().Item(QStringLiteral("Time"))->Process(olap::ProcessFull);
        database->Dimensions().Item(QStringLiteral("Store"))->Process(olap::ProcessFull);
        database->ChildStores().Item(QStringLiteral("Cube 0007"))->Process(olap::ProcessFull);
    }
};

TEST_F(StateLooks, AReportLooksAtTheRepositoryAFewTimesPerPassHoweverManyObjectsItReads)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<MetaSelReport>()> make;
    } kinds[] = {
        {"cubes", [] { return std::make_unique<MetaSelCube>(); }},
        {"dimensions", [] { return std::make_unique<MetaSelDim>(); }},
        {"roles", [] { return std::make_unique<MetaSelRole>(); }},
    };
    auto server = std::make_shared<olap::OlapServer>();
    server->Connect(Server);
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        host::testsupport::FolderStats looks(QDir(repository.root()).filePath(Server));
        modal.then(QStringLiteral("frmInfo"), [](QWidget& form) {
                 reportstest::dialog::chooseEverything(form);
                 reportstest::dialog::pressReport(form);
             })
            .then(QStringLiteral("frmInfo"), [](QWidget& form) { reportstest::dialog::pressClose(form); });
        auto report = kind.make();
        report->setDSOServer(server);
        report->ShowForm();
        ASSERT_EQ(report->pageFiles().size(), 1);
        // Two passes (the listing and the reading for the page), each looking at the document and the
        // journal: at most twice each per pass, once to see whether they changed and once more for
        // the file read.
        const int taken = looks.takeLooks();
        EXPECT_GE(taken, 2);
        EXPECT_LE(taken, 8);
    }
}

} // namespace
