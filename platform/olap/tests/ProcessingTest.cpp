/*
 * Tests how processing shared dimensions, cubes and virtual cubes changes the states that the
 * processing connection and a fresh connection see. Each test starts from the shop document
 * written to server srv and the database shop of one connection; helpers find dimensions and cubes
 * by name, and reconnected stands for another program. The tests check the order processing
 * requires: shared dimensions before cubes, and source cubes before virtual cubes. They also check
 * the error code, description and source that refusals and failures give, and that the stored
 * document keeps its bytes.
 */
#include "TestRepository.h"

using namespace olap;
using olap::test::TestRepository;

namespace {

class Processing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The document is written before connecting, so the connection reads the shop document.
        repository.write(QStringLiteral("srv"), QStringLiteral("shop.json"), test::shopDocument());
        server = test::connectTo(QStringLiteral("srv"));
        shop = server->ChildStores().Item(1);
    }
    // Dimensions of the database also list a cube's private dimensions, under names such as
    // Sales^Pay.
    std::shared_ptr<OlapDimension> dimension(const char* name) { return shop->Dimensions().Item(QString::fromUtf8(name)); }
    std::shared_ptr<OlapStore> cube(const char* name) { return shop->ChildStores().Item(QString::fromUtf8(name)); }
    QByteArray stored() const { return repository.read(QStringLiteral("srv"), QStringLiteral("shop.json")); }
    // What another program sees: a fresh connection.
    std::shared_ptr<OlapStore> reconnected() { return test::connectTo(QStringLiteral("srv"))->ChildStores().Item(1); }

    TestRepository repository;
    std::shared_ptr<OlapServer> server;
    std::shared_ptr<OlapStore> shop;
};

TEST_F(Processing, ADimensionIsMarkedProcessedInTheRepository)
{
    // The bounds are widened by a second on each side, so a time kept only to the whole second
    // still lies between them.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    dimension("Time")->Process(ProcessFull);
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);

    EXPECT_EQ(dimension("Time")->ProcessState(), 1);
    EXPECT_EQ(dimension("Store")->ProcessState(), 0);
    const auto time = reconnected()->Dimensions().Item(QStringLiteral("Time"));
    EXPECT_EQ(time->ProcessState(), 1);
    EXPECT_GE(time->LastProcessed(), before);
    EXPECT_LE(time->LastProcessed(), after);
    // The value read back is in local time. Comparing it with the UTC bounds still works, because
    // QDateTime compares the moments in time.
    EXPECT_EQ(time->LastProcessed().timeSpec(), Qt::LocalTime);
}

TEST_F(Processing, TheDocumentStaysAsItWasWritten)
{
    dimension("Time")->Process(ProcessDefault);
    EXPECT_EQ(stored(), test::shopDocument());
    const auto again = reconnected();
    // After processing, a fresh connection still reads Store's three custom properties and the two
    // Time levels in a cube's partition.
    EXPECT_EQ(again->Dimensions().Item(QStringLiteral("Store"))->CustomProperties().Count(), 3);
    EXPECT_EQ(again->ChildStores().Item(1)->ChildStores().Item(2)->Dimensions().Item(QStringLiteral("Time"))->Levels().Count(), 2);
}

TEST_F(Processing, ACubeNeedsItsSharedDimensionsProcessedFirst)
{
    const QByteArray before = stored();
    const OlapError error = test::expectError(ErrorCode::ProcessRefused, [&] { cube("Sales")->Process(ProcessFull); });
    EXPECT_EQ(error.description(),
              QStringLiteral("The cube 'Sales' cannot be processed: its shared dimension 'Time' has not been processed."));
    EXPECT_EQ(error.source(), QStringLiteral("OlapStore.Process"));
    // A refused processing leaves the document as it was.
    EXPECT_EQ(stored(), before);

    // Time is named first. Once Time is processed, the refusal names Store.
    dimension("Time")->Process(ProcessFull);
    const OlapError store = test::expectError(ErrorCode::ProcessRefused, [&] { cube("Sales")->Process(ProcessFull); });
    EXPECT_TRUE(store.description().contains(QStringLiteral("'Store'")));
}

TEST_F(Processing, ProcessingACubeProcessesItsPrivateDimensionsAndPartitions)
{
    dimension("Time")->Process(ProcessFull);
    dimension("Store")->Process(ProcessFull);
    cube("Sales")->Process(ProcessFull);

    // The processing connection and a fresh connection must agree.
    for (const auto& database : {shop, reconnected()}) {
        const auto sales = database->ChildStores().Item(QStringLiteral("Sales"));
        EXPECT_EQ(sales->ProcessState(), 1);
        EXPECT_TRUE(sales->LastProcessed().isValid());
        EXPECT_EQ(database->Dimensions().Item(QStringLiteral("Sales^Pay"))->ProcessState(), 1);
        // The private dimension is reached both through the database and through its cube.
        EXPECT_EQ(sales->Dimensions().Item(QStringLiteral("Sales^Pay"))->ProcessState(), 1);
        for (const auto& partition : sales->ChildStores())
            EXPECT_EQ(partition->ProcessState(), 1) << qPrintable(partition->Name());
        // Stock is not processed along with Sales.
        EXPECT_EQ(database->ChildStores().Item(QStringLiteral("Stock"))->ProcessState(), 0);
    }
}

TEST_F(Processing, AVirtualCubeNeedsItsSourceCubesProcessedFirst)
{
    dimension("Time")->Process(ProcessFull);
    dimension("Store")->Process(ProcessFull);
    const OlapError none = test::expectError(ErrorCode::ProcessRefused, [&] { cube("Both")->Process(ProcessDefault); });
    EXPECT_EQ(none.description(),
              QStringLiteral("The virtual cube 'Both' cannot be processed: its source cube 'Sales' has not been processed."));

    cube("Sales")->Process(ProcessFull);
    const OlapError one = test::expectError(ErrorCode::ProcessRefused, [&] { cube("Both")->Process(ProcessDefault); });
    EXPECT_TRUE(one.description().contains(QStringLiteral("source cube 'Stock'")));
    // A refusal leaves the virtual cube unprocessed.
    EXPECT_EQ(cube("Both")->ProcessState(), 0);
}

TEST_F(Processing, AVirtualCubeIsProcessedOnceItsSourcesAre)
{
    // Stock's entry names a processing error; a repository without it processes the virtual cube.
    QByteArray document = test::shopDocument();
    document.replace(R"("processError": "Login failed for user 'olap'.",)", "");
    repository.write(QStringLiteral("srv"), QStringLiteral("shop.json"), document);
    // A new connection is needed to read the document without the error entry.
    shop = test::connectTo(QStringLiteral("srv"))->ChildStores().Item(1);
    for (const char* name : {"Time", "Store"})
        dimension(name)->Process(ProcessFull);
    for (const char* name : {"Sales", "Stock"})
        cube(name)->Process(ProcessFull);
    cube("Both")->Process(ProcessDefault);
    EXPECT_EQ(reconnected()->ChildStores().Item(QStringLiteral("Both"))->ProcessState(), 1);
}

TEST_F(Processing, AnEntryThatNamesAProcessingErrorFails)
{
    const QByteArray before = stored();
    // An entry that names an error fails with ProcessFailed, not a refusal, and records nothing.
    const OlapError dimensionError = test::expectError(ErrorCode::ProcessFailed, [&] { dimension("Broken")->Process(ProcessFull); });
    EXPECT_EQ(dimensionError.description(),
              QStringLiteral("Processing the shared dimension 'Broken' failed: The data source 'DW' cannot be reached."));
    EXPECT_EQ(dimensionError.source(), QStringLiteral("OlapDimension.Process"));
    EXPECT_EQ(stored(), before);

    dimension("Store")->Process(ProcessFull);
    // Taken after Store's processing, so the check below covers only what the failing cube writes.
    const QByteArray withStore = stored();
    const OlapError cubeError = test::expectError(ErrorCode::ProcessFailed, [&] { cube("Stock")->Process(ProcessFull); });
    EXPECT_TRUE(cubeError.description().endsWith(QStringLiteral("Login failed for user 'olap'.")));
    EXPECT_EQ(stored(), withStore);
    EXPECT_EQ(dimension("Broken")->ProcessState(), 0);
    EXPECT_EQ(cube("Stock")->ProcessState(), 0);
}

TEST_F(Processing, OnlySharedDimensionsOfTheDatabaseAreProcessedOnTheirOwn)
{
    const OlapError privateError =
        test::expectError(ErrorCode::ProcessRefused, [&] { dimension("Sales^Pay")->Process(ProcessFull); });
    EXPECT_EQ(privateError.description(),
              QStringLiteral("The private dimension 'Sales^Pay' is processed with its cube 'Sales'."));
    // A shared dimension reached through a cube, or through one of its partitions, is refused as
    // well.
    test::expectError(ErrorCode::ProcessRefused,
                      [&] { cube("Sales")->Dimensions().Item(QStringLiteral("Time"))->Process(ProcessFull); });
    test::expectError(ErrorCode::ProcessRefused, [&] {
        cube("Sales")->ChildStores().Item(1)->Dimensions().Item(QStringLiteral("Time"))->Process(ProcessFull);
    });
    EXPECT_EQ(dimension("Time")->ProcessState(), 0);
}

TEST_F(Processing, UnknownProcessingTypesAreRefused)
{
    // Only ProcessFull and ProcessDefault are used as valid types elsewhere; -1, 2 and 3 give
    // InvalidArgument for dimensions and cubes alike.
    for (int type : {-1, 2, 3}) {
        SCOPED_TRACE(type);
        test::expectError(ErrorCode::InvalidArgument, [&] { dimension("Time")->Process(type); });
        test::expectError(ErrorCode::InvalidArgument, [&] { cube("Sales")->Process(type); });
    }
    EXPECT_EQ(dimension("Time")->ProcessState(), 0);
}

TEST_F(Processing, TemporaryObjectsCanBeProcessed)
{
    dimension("Scratch")->Process(ProcessFull);
    EXPECT_EQ(dimension("Scratch")->ProcessState(), 1);
}

TEST_F(Processing, AnObjectRemovedFromTheDocumentMeanwhileIsReported)
{
    QByteArray document = test::shopDocument();
    // Time is renamed in every place that names it, after shop has connected, so the Time object
    // that shop holds no longer matches any entry.
    document.replace(R"("name": "Time")", R"("name": "Period")");
    document.replace(R"("shared": "Time")", R"("shared": "Period")");
    document.replace(R"("dimension": "Time")", R"("dimension": "Period")");
    repository.write(QStringLiteral("srv"), QStringLiteral("shop.json"), document);
    const OlapError error = test::expectError(ErrorCode::ObjectGone, [&] { dimension("Time")->Process(ProcessFull); });
    EXPECT_TRUE(error.description().contains(QStringLiteral("shared dimension 'Time'")));
}

TEST_F(Processing, ADocumentBrokenMeanwhileIsReportedWhenStatesAreRead)
{
    const auto time = dimension("Time");
    // The document is broken after Time was looked up, so only the later reads meet it.
    repository.write(QStringLiteral("srv"), QStringLiteral("shop.json"), "{ broken");
    // Asking for a state reads the document again and reports the breakage, with the state getter
    // as its source.
    const OlapError error = test::expectError(ErrorCode::DocumentMalformed, [&] { time->ProcessState(); });
    EXPECT_EQ(error.source(), QStringLiteral("OlapDimension.ProcessState"));
    test::expectError(ErrorCode::DocumentMalformed, [&] { time->Process(ProcessFull); });
    // Failed processing leaves the broken document as written.
    EXPECT_EQ(stored(), QByteArray("{ broken"));
}

} // namespace
