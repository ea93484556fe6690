// Where processing keeps what it did: the journal of states beside each document, which processing
// adds to while the document stays as it was written.
#include "TestRepository.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <sys/stat.h>

using namespace olap;
using olap::test::TestRepository;

namespace {

// A database of `count` shared dimensions D0000, D0001, ... and one cube over the first of them.
QByteArray databaseOfDimensions(int count)
{
    QByteArray dimensions;
    // The first arg puts a separator only before the second and later dimensions, so the list
    // needs no comma trimming. The second pads the index to four digits, so i = 7 gives the name
    // D0007. With 2000 dimensions the names run from D0000 to D1999 and all have one length.
    for (int i = 0; i < count; ++i)
        dimensions += QStringLiteral(R"(%1{ "name": "D%2", "description": "dimension number %2",
      "levels": [ { "name": "All", "levelType": 1 }, { "name": "Member", "estimatedSize": 1000 } ] })")
                          .arg(i ? QStringLiteral(",\n    ") : QString())
                          .arg(i, 4, 10, QLatin1Char('0'))
                          .toUtf8();
    // Cube C uses only D0000. The document grows with count while the objects the test processes
    // stay the same: one dimension, and one cube with its partitions P1 and P2.
    return R"({ "name": "Wide", "dimensions": [ )" + dimensions + R"( ],
  "cubes": [ { "name": "C", "dimensions": [ { "shared": "D0000" } ], "measures": [ { "name": "M" } ],
               "partitions": [ { "name": "P1" }, { "name": "P2" } ] } ] })";
}

// A file as the system knows it: its length, its number, and when its bytes last changed.
struct FileState {
    qint64 size = 0;
    // Kept beside size and time so that a file the system lists under another number counts as a
    // different file, even when its length and time match.
    quint64 inode = 0;
    // Seconds and nanoseconds of st_mtim are joined into one count of nanoseconds, so a rewrite
    // within the same second still shows as a change. The defaulted == compares all three fields.
    qint64 modifiedNs = 0;
    bool operator==(const FileState&) const = default;
};

// Maps each file under folder, hidden ones and those in subfolders included, to its FileState. A
// file whose stat call fails is left out of the map.
QMap<QString, FileState> filesIn(const QString& folder)
{
    QMap<QString, FileState> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0)
            files.insert(path, {qint64(st.st_size), quint64(st.st_ino),
                                qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
    }
    return files;
}

class ProcessingStates : public ::testing::Test {
protected:
    QString write(const QByteArray& document)
    {
        return repository.write(QStringLiteral("srv"), QStringLiteral("shop.json"), document);
    }
    // Each call makes a new connection to srv and takes child store 1 of it. The tests use
    // separate calls as separate programs looking at one repository.
    std::shared_ptr<OlapStore> connect() { return test::connectTo(QStringLiteral("srv"))->ChildStores().Item(1); }
    // The journal lies beside the document in the same server folder, named after it with .states
    // added.
    QString journal() const { return repository.documentPath(QStringLiteral("srv"), QStringLiteral("shop.json.states")); }
    QByteArray journalBytes() const
    {
        QFile file(journal());
        // Gives an empty array when the journal cannot be opened, so a missing journal reads as
        // zero lines.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void appendToJournal(const QByteArray& bytes) const
    {
        QFile file(journal());
        // ASSERT_TRUE in a void helper returns from this helper only. The test goes on, but it is
        // marked failed.
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(bytes);
    }
    QByteArray stored() const { return repository.read(QStringLiteral("srv"), QStringLiteral("shop.json")); }

    TestRepository repository;
};

TEST_F(ProcessingStates, ProcessingAnObjectWritesTheSameFewBytesHoweverLargeTheDatabase)
{
    // What processing writes into the repository: the journal's growth. Every other file keeps its
    // bytes, and is not written anew either; a file that processing makes (its lock) stays empty.
    const auto writtenFor = [&](int dimensions) {
        write(databaseOfDimensions(dimensions));
        // The journal is removed before connecting, so each call measures only its own processing
        // and not the records of the call before.
        QFile::remove(journal());
        const auto database = connect();
        // The snapshot is taken after connect, so files that connecting makes count as already
        // there.
        const auto before = filesIn(repository.root());
        database->Dimensions().Item(QStringLiteral("D0000"))->Process(ProcessFull);
        database->ChildStores().Item(QStringLiteral("C"))->Process(ProcessFull);
        const auto after = filesIn(repository.root());
        // The journal is the only file that may be absent afterwards.
        for (auto it = before.begin(); it != before.end(); ++it)
            EXPECT_TRUE(after.contains(it.key()) || it.key() == journal()) << it.key().toStdString() << " is gone";
        for (auto it = after.begin(); it != after.end(); ++it) {
            if (it.key() == journal())
                continue;
            // A file present before must keep its size, number and nanosecond time. A file new
            // since then must be empty.
            if (before.contains(it.key()))
                EXPECT_EQ(it.value(), before.value(it.key())) << it.key().toStdString() << " was written";
            else
                EXPECT_EQ(it.value().size, 0) << it.key().toStdString() << " was made with bytes in it";
        }
        // before.value gives a FileState of size 0 when the journal is not in the map. Since the
        // journal was removed, the result is all the bytes the two processings appended.
        return after.value(journal()).size - before.value(journal()).size;
    };
    const qint64 small = writtenFor(2);
    // The document is built again so that stored() can be compared with it byte for byte.
    const QByteArray largeDocument = databaseOfDimensions(2000);
    const qint64 large = writtenFor(2000);
    // Asserts that the 2000-dimension document really is large, so that equal growth says
    // something.
    ASSERT_GT(largeDocument.size(), 200000);
    EXPECT_GT(small, 0) << "the journal records the processing";
    EXPECT_LT(small, 1000) << "a line for the dimension, one for the cube with its partitions";
    // Growth is equal for 2 and 2000 dimensions: what is recorded depends on the objects
    // processed, and they have the same names in both documents.
    EXPECT_EQ(large, small);
    EXPECT_EQ(stored(), largeDocument);
}

TEST_F(ProcessingStates, ARepositoryWithStatesInItsDocumentsLoadsAndKeepsThem)
{
    QByteArray document = test::shopDocument();
    // States are put into the document itself, in the Time and Store entries. No journal exists
    // yet, so the values read below can come only from the document.
    document.replace(R"({ "name": "Time", )",
                     R"({ "name": "Time", "processState": 1, "lastProcessed": "2024-03-31T18:45:00Z", )");
    document.replace(R"({ "name": "Store", )", R"({ "name": "Store", "processState": 2, )");
    write(document);
    const auto shop = connect();
    const auto time = shop->Dimensions().Item(QStringLiteral("Time"));
    EXPECT_EQ(time->ProcessState(), 1);
    EXPECT_EQ(time->LastProcessed(), QDateTime(QDate(2024, 3, 31), QTime(18, 45), Qt::UTC));
    EXPECT_EQ(shop->Dimensions().Item(QStringLiteral("Store"))->ProcessState(), 2);
    // Reading states that the document holds creates no journal.
    EXPECT_FALSE(QFile::exists(journal()));

    // The order rule takes the document's states: both shared dimensions count as processed.
    shop->ChildStores().Item(QStringLiteral("Sales"))->Process(ProcessFull);
    // A fresh connection combines both sources: Store keeps 2 from the document, and Time keeps
    // its processing time.
    const auto again = connect();
    EXPECT_EQ(again->ChildStores().Item(QStringLiteral("Sales"))->ProcessState(), 1);
    EXPECT_EQ(again->Dimensions().Item(QStringLiteral("Store"))->ProcessState(), 2);
    EXPECT_EQ(again->Dimensions().Item(QStringLiteral("Time"))->LastProcessed(), time->LastProcessed());
    // The document is unchanged, so Sales' state can live only in the journal, which exists from
    // now on.
    EXPECT_EQ(stored(), document);
    EXPECT_TRUE(QFile::exists(journal()));
}

TEST_F(ProcessingStates, AServerConnectedEarlierSeesTheStatesAlsoAfterTheJournalIsWrittenAnew)
{
    write(test::shopDocument());
    const auto reader = connect();
    // Both connections are made before anything is processed, so reader holds the journal as it
    // was before every write below.
    const auto writer = connect();
    const auto time = writer->Dimensions().Item(QStringLiteral("Time"));
    ASSERT_EQ(reader->Dimensions().Item(QStringLiteral("Time"))->ProcessState(), 0);

    writer->Dimensions().Item(QStringLiteral("Store"))->Process(ProcessFull);
    // The reader sees the new state without connecting again.
    EXPECT_EQ(reader->Dimensions().Item(QStringLiteral("Store"))->ProcessState(), 1);
    // Processed again and again, an object does not make the journal grow without end.
    for (int i = 0; i < 100; ++i)
        time->Process(ProcessFull);
    // Without being written anew, the journal would hold one line for Store and 100 for Time.
    // Fewer than 70 lines means it was replaced at least once.
    EXPECT_LT(journalBytes().count('\n'), 70);
    writer->ChildStores().Item(QStringLiteral("Sales"))->Process(ProcessFull);

    // The reader, which connected before the rewrite, must agree with a fresh connection.
    for (const auto& database : {reader, connect()}) {
        EXPECT_EQ(database->Dimensions().Item(QStringLiteral("Time"))->ProcessState(), 1);
        EXPECT_EQ(database->Dimensions().Item(QStringLiteral("Store"))->ProcessState(), 1);
        EXPECT_EQ(database->Dimensions().Item(QStringLiteral("Sales^Pay"))->ProcessState(), 1);
        EXPECT_EQ(database->ChildStores().Item(QStringLiteral("Sales"))->ChildStores().Item(2)->ProcessState(), 1);
        // Broken is never processed here and stays at 0.
        EXPECT_EQ(database->Dimensions().Item(QStringLiteral("Broken"))->ProcessState(), 0);
    }
    EXPECT_EQ(stored(), test::shopDocument());
}

TEST_F(ProcessingStates, ALineCutShortByACrashCountsForNothing)
{
    write(test::shopDocument());
    const auto shop = connect();
    for (const char* name : {"Time", "Store"})
        shop->Dimensions().Item(QString::fromUtf8(name))->Process(ProcessFull);
    shop->ChildStores().Item(QStringLiteral("Sales"))->Process(ProcessFull);

    // The cube's line, with its private dimension and partitions, loses its end: none of them is
    // processed, not even those named before the cut.
    QByteArray bytes = journalBytes();
    // Three lines: Time, Store, and Sales with its private dimension and partitions.
    ASSERT_EQ(bytes.count('\n'), 3);
    // The search starts before the final newline and finds the one that ends the Store line, and
    // +1 gives the cube line's start. For lines of 50, 50 and 120 bytes, the search starts at 218
    // and finds 99, so cubeLine is 100.
    const qsizetype cubeLine = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
    ASSERT_TRUE(bytes.indexOf("Pay", cubeLine) > 0);
    // Keeps the bytes up to and including "Pay", so the last line stops mid-record with no
    // newline.
    bytes.truncate(bytes.indexOf("Pay", cubeLine) + 3);
    QFile file(journal());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    // Connecting succeeds: an unfinished last line is passed over, unlike a whole line that is no
    // record (see the next test).
    const auto afterCrash = connect();
    const auto sales = afterCrash->ChildStores().Item(QStringLiteral("Sales"));
    EXPECT_EQ(sales->ProcessState(), 0);
    EXPECT_EQ(afterCrash->Dimensions().Item(QStringLiteral("Sales^Pay"))->ProcessState(), 0);
    EXPECT_EQ(sales->ChildStores().Item(1)->ProcessState(), 0);
    // Store's complete line still counts.
    EXPECT_EQ(afterCrash->Dimensions().Item(QStringLiteral("Store"))->ProcessState(), 1);

    // The next processing cuts off the rest of the line before it adds its own.
    sales->Process(ProcessFull);
    const QByteArray after = journalBytes();
    // Still three lines: the fragment was removed before the new Sales line was appended, not
    // joined to it.
    EXPECT_EQ(after.count('\n'), 3);
    EXPECT_TRUE(after.endsWith("]]}\n"));
    for (const auto& database : {afterCrash, connect()})
        EXPECT_EQ(database->Dimensions().Item(QStringLiteral("Sales^Pay"))->ProcessState(), 1);
}

TEST_F(ProcessingStates, AJournalLineThatIsNoRecordIsReported)
{
    write(test::shopDocument());
    const auto shop = connect();
    shop->Dimensions().Item(QStringLiteral("Time"))->Process(ProcessFull);
    // Each case adds one bad line after the good one. problem is a part that the error's
    // description must contain.
    const struct {
        const char* line;
        const char* problem;
    } cases[] = {
        {"not json\n", "it is not JSON"},
        {R"({"processState":1,"objects":[]})" "\n", R"(an object of "processState", "lastProcessed" and "objects")"},
        {R"({"processState":1e400,"lastProcessed":"2024-03-31T18:45:00Z","objects":[]})" "\n",
         "it is not JSON: number overflow parsing '1e400' at column 17"},
        {R"({"processState":-1,"lastProcessed":"2024-03-31T18:45:00Z","objects":[]})" "\n", R"("processState" must be)"},
        {R"({"processState":1,"lastProcessed":"yesterday","objects":[]})" "\n", R"("lastProcessed" must be)"},
        {R"({"processState":1,"lastProcessed":"2024-03-31T18:45:00Z","objects":[["dimension",2]]})" "\n",
         R"("objects" must be a list of lists of names)"},
    };
    const QByteArray good = journalBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        QFile file(journal());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(good + c.line);
        file.close();
        // Connecting reads the whole journal and fails on the bad line.
        const OlapError error = test::expectError(ErrorCode::DocumentMalformed, [&] { connect(); });
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("OLAP process states '") + journal()
                                                   + QStringLiteral("': line 2 is not a record of processing: ")))
            << qPrintable(error.description());
        EXPECT_TRUE(error.description().contains(QString::fromUtf8(c.problem))) << qPrintable(error.description());
        EXPECT_EQ(error.source(), QStringLiteral("OlapServer.Connect"));
        // The connection made before the bad line was added fails too, once it asks for a state
        // and reads the journal again.
        test::expectError(ErrorCode::DocumentMalformed, [&] { shop->Dimensions().Item(QStringLiteral("Store"))->ProcessState(); });
    }
}

TEST_F(ProcessingStates, ObjectsTheDocumentNoLongerHoldsArePassedOver)
{
    write(test::shopDocument());
    // Gone is not in the document. The line still sets Time, so one unknown name does not make the
    // rest of the line count for nothing.
    appendToJournal(R"({"processState":1,"lastProcessed":"2024-03-31T18:45:00Z","objects":[["dimension","Gone"],["dimension","Time"]]})"
                    "\n");
    const auto shop = connect();
    EXPECT_EQ(shop->Dimensions().Item(QStringLiteral("Time"))->ProcessState(), 1);
    EXPECT_EQ(shop->Dimensions().Item(QStringLiteral("Time"))->LastProcessed(),
              QDateTime(QDate(2024, 3, 31), QTime(18, 45), Qt::UTC));
}

} // namespace
