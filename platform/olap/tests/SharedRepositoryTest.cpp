// Several programs using one repository at once, as the console, the reports and the processing
// program do.
#include "TestRepository.h"

#include "FileOpenings.h"
#include "FolderStats.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace olap;
using olap::test::TestRepository;

namespace {

// Starts the helper program that processes objects of one database in a process of its own.
std::unique_ptr<QProcess> startProcessor(const QStringList& arguments)
{
    // Waits up to 30 s for the helper to start. A helper that fails to start only records a failed
    // expectation, and the QProcess is still returned. The caller owns it and must wait for it to
    // finish.
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral(QVYX_OLAP_TEST_PROCESSOR), arguments);
    EXPECT_TRUE(process->waitForStarted(30000));
    return process;
}

void expectFinished(QProcess& process)
{
    // The ASSERT returns only from this helper, so the calling test keeps running. The exit-code
    // check prints the helper's error output when the code is non-zero.
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
}

// A server connected before another program processes objects sees that program's states without
// reconnecting. When a second run processes the cube "Both", the helper fails with exit code 1,
// and its error names the source cube 'Stock', which nothing processed.
TEST(SharedRepository, ProcessingByAnotherProgramShowsInAConnectedServer)
{
    TestRepository repository;
    repository.write(QStringLiteral("srv"), QStringLiteral("shop.json"), test::shopDocument());
    const auto server = test::connectTo(QStringLiteral("srv"));
    // The server folder holds a single database, so Item(1) picks the shop.
    const auto shop = server->ChildStores().Item(1);
    const auto time = shop->Dimensions().Item(QStringLiteral("Time"));
    const auto sales = shop->ChildStores().Item(QStringLiteral("Sales"));
    // States are read once before the other program runs, so any 1 seen later must come from
    // reading them again.
    ASSERT_EQ(time->ProcessState(), 0);

    auto other = startProcessor({QStringLiteral("srv"), QStringLiteral("Shop"), QStringLiteral("dim:Time"),
                                 QStringLiteral("dim:Store")});
    expectFinished(*other);

    EXPECT_EQ(time->ProcessState(), 1);
    EXPECT_TRUE(time->LastProcessed().isValid());
    // The cube's use of the shared Store dimension reports the state that the other program wrote
    // for Store.
    EXPECT_EQ(sales->Dimensions().Item(QStringLiteral("Store"))->ProcessState(), 1);
    // The order rule is checked against the repository, not against what this program read.
    EXPECT_NO_THROW(sales->Process(ProcessFull));

    // Assigning replaces, and so destroys, the previous QProcess, which has already finished.
    other = startProcessor({QStringLiteral("srv"), QStringLiteral("Shop"), QStringLiteral("cube:Both")});
    ASSERT_TRUE(other->waitForFinished(120000));
    EXPECT_EQ(other->exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(other->readAllStandardError()).contains(QStringLiteral("source cube 'Stock'")));
}

TEST(SharedRepository, TwoProgramsProcessingAtOnceLoseNoUpdate)
{
    // Each program processes 25 of the 50 dimensions.
    constexpr int perProgram = 25;
    QByteArray dimensions;
    QStringList first, second;
    for (int i = 0; i < 2 * perProgram; ++i) {
        // Names are padded to two digits: D00 to D49.
        const QString name = QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0'));
        dimensions += (i ? ",\n" : "") + QStringLiteral(R"({ "name": "%1", "levels": [ { "name": "L" } ] })").arg(name).toUtf8();
        (i % 2 ? second : first).append(QStringLiteral("dim:") + name);
    }
    TestRepository repository;
    repository.write(QStringLiteral("srv"), QStringLiteral("many.json"),
                     R"({ "name": "Many", "dimensions": [ )" + dimensions + " ] }");
    const QString barrier = QDir(repository.root()).filePath(QStringLiteral("barrier"));
    QDir().mkpath(barrier);

    // Both helpers get the same folder after "--barrier", each a name of its own ("a", "b") and
    // the count 2.
    const QStringList common = {QStringLiteral("srv"), QStringLiteral("Many"), QStringLiteral("--barrier"), barrier};
    auto a = startProcessor(common + QStringList{QStringLiteral("a"), QStringLiteral("2")} + first);
    auto b = startProcessor(common + QStringList{QStringLiteral("b"), QStringLiteral("2")} + second);
    expectFinished(*a);
    expectFinished(*b);

    // Each processed dimension adds 1 through a fresh connection. The total reaches 50 only if
    // neither program's journal lines overwrote the other's.
    int processed = 0;
    for (const auto& dimension : test::connectTo(QStringLiteral("srv"))->ChildStores().Item(1)->Dimensions())
        processed += dimension->ProcessState();
    EXPECT_EQ(processed, 2 * perProgram);
}

TEST(SharedRepository, TheJournalIsReadAgainOnlyAfterAnotherProgramChangedIt)
{
    TestRepository repository;
    const QFileInfo document(repository.write(QStringLiteral("srv"), QStringLiteral("shop.json"), test::shopDocument()));
    // The journal is named after the document, for example shop.json.states.
    const QString journal = document.fileName() + QStringLiteral(".states");
    host::testsupport::FileOpenings openings(document.path());
    ASSERT_TRUE(openings.watching());
    const auto shop = test::connectTo(QStringLiteral("srv"))->ChildStores().Item(1);
    const auto time = shop->Dimensions().Item(QStringLiteral("Time"));
    const auto store = shop->Dimensions().Item(QStringLiteral("Store"));
    const auto sales = shop->ChildStores().Item(QStringLiteral("Sales"));
    // 250 reads of states (50 rounds × 5) per call, to show the journal is not opened again for
    // each look.
    const auto lookOften = [&] {
        for (int i = 0; i < 50; ++i) {
            time->ProcessState();
            time->LastProcessed();
            store->ProcessState();
            sales->ProcessState();
            sales->LastProcessed();
        }
    };
    ASSERT_EQ(time->ProcessState(), 0);

    // The first processing makes the journal; the next one adds to it. Each change is seen at the
    // next look, and the journal is opened for it at most once (a journal already read is read on
    // through the descriptor kept for it), however often the states are looked at.
    const struct {
        QString object;
        std::shared_ptr<OlapDimension> dimension;
    } changes[] = {{QStringLiteral("dim:Time"), time}, {QStringLiteral("dim:Store"), store}};
    for (const auto& change : changes) {
        SCOPED_TRACE(qPrintable(change.object));
        auto other = startProcessor({QStringLiteral("srv"), QStringLiteral("Shop"), change.object});
        expectFinished(*other);
        // Drops the openings counted so far, the helper's included, so the next count covers only
        // this program.
        openings.take(journal); // the other program's
        EXPECT_EQ(change.dimension->ProcessState(), 1);
        lookOften();
        // The one look above plus the 250 in lookOften together may open the journal at most once.
        EXPECT_LE(openings.take(journal), 1);
    }
    // Time still shows 1 after the round that processed Store.
    EXPECT_EQ(time->ProcessState(), 1);
    EXPECT_TRUE(store->LastProcessed().isValid());
}

TEST(SharedRepository, APassReadsTheStatesOnceAndTheNextOneSeesWhatAnotherProgramDidMeanwhile)
{
    TestRepository repository;
    const QFileInfo document(repository.write(QStringLiteral("srv"), QStringLiteral("shop.json"), test::shopDocument()));
    const auto server = test::connectTo(QStringLiteral("srv"));
    const auto shop = server->ChildStores().Item(1);
    const auto time = shop->Dimensions().Item(QStringLiteral("Time"));
    const auto store = shop->Dimensions().Item(QStringLiteral("Store"));
    const auto sales = shop->ChildStores().Item(QStringLiteral("Sales"));
    // Counts looks at the files of the document's folder; each takeLooks here is used as the count
    // since the previous call.
    host::testsupport::FolderStats looks(document.path());
    {
        // While the pass lives, states are read once at its start and reused for every look.
        const StatesPass pass(*server);
        EXPECT_EQ(time->ProcessState(), 0);
        auto other = startProcessor({QStringLiteral("srv"), QStringLiteral("Shop"), QStringLiteral("dim:Time")});
        expectFinished(*other);
        // Clears the count, so the loop below is measured on its own.
        looks.takeLooks();
        for (int i = 0; i < 100; ++i) {
            EXPECT_EQ(time->ProcessState(), 0); // as the pass began
            EXPECT_FALSE(time->LastProcessed().isValid());
            sales->ProcessState();
            sales->LastProcessed();
        }
        // More than 400 reads inside the pass looked at no file.
        EXPECT_EQ(looks.takeLooks(), 0);
        // Processing by this program shows at once.
        store->Process(ProcessFull);
        EXPECT_EQ(store->ProcessState(), 1);
    }
    // Once the pass ends, the next look reads the states again and sees the other program's Time
    // processing.
    EXPECT_EQ(time->ProcessState(), 1);
    {
        // Sales is processed before the second pass begins, so that pass must see it.
        auto other = startProcessor({QStringLiteral("srv"), QStringLiteral("Shop"), QStringLiteral("cube:Sales")});
        expectFinished(*other);
        looks.takeLooks();
        const StatesPass pass(*server);
        for (int i = 0; i < 100; ++i) {
            EXPECT_EQ(sales->ProcessState(), 1);
            EXPECT_TRUE(sales->LastProcessed().isValid());
            time->ProcessState();
        }
        // The document and the journal looked at; the changed journal examined once more.
        const int taken = looks.takeLooks();
        // At least the document and the journal are looked at; a third look is allowed for the
        // changed journal.
        EXPECT_GE(taken, 2);
        EXPECT_LE(taken, 3);
    }
}

} // namespace
