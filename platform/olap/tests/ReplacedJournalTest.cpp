// A connected program reads the journal of states on from where it left it only while the journal is
// the file it read. Compaction puts a new file in its place, and the file system may give the new
// file the number of one that is gone: the file read must still be told from it.
#include "FolderStats.h"
#include "TestRepository.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace olap;
using host::testsupport::FolderStats;
using olap::test::TestRepository;

namespace {

const QString Server = QStringLiteral("srv");
// Ten shared dimensions whose names are of one length, so that the lines of a compacted journal are
// of one length too.
constexpr int Dimensions = 10;

QString dimensionName(int i)
{
    return QStringLiteral("D%1").arg(i);
}

QByteArray document()
{
    QByteArray dimensions;
    for (int i = 0; i < Dimensions; ++i)
        dimensions += (i ? ", " : "") + QStringLiteral(R"({ "name": "%1", "levels": [ { "name": "All" } ] })")
                                            .arg(dimensionName(i))
                                            .toUtf8();
    return R"({ "name": "Shop", "dimensions": [ )" + dimensions + " ] }";
}

// Processing the same dimension this often writes the journal anew twice: the second new file comes
// after the file the reader read is gone.
constexpr int ProcessingsForTwoCompactions = 150;

class ReplacedJournal : public ::testing::Test {
protected:
    void SetUp() override
    {
        repository.write(Server, QStringLiteral("shop.json"), document());
        // One processing that set two dimensions: a line longer than each line of a compacted journal.
        QFile journal(repository.documentPath(Server, QStringLiteral("shop.json.states")));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write(R"({"processState":1,"lastProcessed":"2024-03-31T18:45:00Z","objects":[["dimension","D0"],)"
                      R"(["dimension","D1"]]})"
                      "\n");
    }
    std::shared_ptr<OlapStore> connect() { return test::connectTo(Server)->ChildStores().Item(1); }
    QString serverFolder() const { return QDir(repository.root()).filePath(Server); }

    // What the reader shows of every dimension equals what a program connecting now reads.
    void expectSameStatesAsAFreshConnection(const std::shared_ptr<OlapStore>& reader)
    {
        const auto fresh = connect();
        for (int i = 0; i < Dimensions; ++i) {
            const auto read = reader->Dimensions().Item(dimensionName(i));
            const auto now = fresh->Dimensions().Item(dimensionName(i));
            EXPECT_EQ(read->ProcessState(), now->ProcessState()) << dimensionName(i).toStdString();
            EXPECT_EQ(read->LastProcessed(), now->LastProcessed()) << dimensionName(i).toStdString();
        }
        EXPECT_EQ(reader->Dimensions().Item(QStringLiteral("D3"))->ProcessState(), 1);
    }

    TestRepository repository;
};

TEST_F(ReplacedJournal, AReaderReadsTheNewJournalFromItsStartThoughItHasTheNumberOfTheOldOne)
{
    FolderStats numbers(serverFolder(), FolderStats::Numbers::ReusedAtOnce);
    const auto reader = connect();
    ASSERT_EQ(reader->Dimensions().Item(QStringLiteral("D1"))->ProcessState(), 1);

    const auto writer = connect();
    const auto processed = writer->Dimensions().Item(QStringLiteral("D2"));
    for (int i = 0; i < ProcessingsForTwoCompactions; ++i)
        processed->Process(ProcessFull);
    writer->Dimensions().Item(QStringLiteral("D3"))->Process(ProcessFull);

    EXPECT_NO_THROW(expectSameStatesAsAFreshConnection(reader));
}

TEST_F(ReplacedJournal, ReadersFollowAnotherProgramThatCompactsTheJournalMeanwhile)
{
    FolderStats numbers(serverFolder(), FolderStats::Numbers::ReusedAtOnce);
    // One reader keeps its position while the other program works; the other looks all the time.
    const auto holder = connect();
    const auto follower = connect();
    ASSERT_EQ(holder->Dimensions().Item(QStringLiteral("D1"))->ProcessState(), 1);

    QStringList arguments{Server, QStringLiteral("Shop")};
    for (int i = 0; i < ProcessingsForTwoCompactions; ++i)
        arguments << QStringLiteral("dim:D2");
    arguments << QStringLiteral("dim:D3");
    QProcess processor;
    processor.start(QStringLiteral(QVYX_OLAP_TEST_PROCESSOR), arguments);
    ASSERT_TRUE(processor.waitForStarted(30000));
    // Every look while the other program processes and compacts gives the states of a whole journal.
    while (!processor.waitForFinished(1)) {
        for (int i = 0; i < Dimensions; ++i) {
            int state = -1;
            ASSERT_NO_THROW(state = follower->Dimensions().Item(dimensionName(i))->ProcessState());
            const int expected = i <= 1 ? 1 : i >= 4 ? 0 : state; // D2 and D3: as far as processing got
            EXPECT_TRUE(state == 0 || state == 1);
            EXPECT_EQ(state, expected) << dimensionName(i).toStdString();
        }
    }
    ASSERT_EQ(processor.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(processor.exitCode(), 0) << processor.readAllStandardError().constData();

    EXPECT_NO_THROW(expectSameStatesAsAFreshConnection(holder));
    EXPECT_NO_THROW(expectSameStatesAsAFreshConnection(follower));
}

} // namespace
