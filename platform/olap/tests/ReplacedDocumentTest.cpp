// A document replaced while a program processes its database: from then on the document as it now
// is decides what is there, and it is read once for the change, not once for every step.
#include "TestRepository.h"

#include <QFile>

#include <cstdio>

using namespace olap;
using olap::test::TestRepository;

namespace {

// A database of one shared dimension D and `count` cubes over it, each with a long description,
// so that reading the document costs far more than anything else a step reads. The cubes are named
// `prefix` and their number, C001, C002, ...
QByteArray databaseOfCubes(int count, const QString& prefix = QStringLiteral("C"))
{
    const QString description(1000, QLatin1Char('d'));
    QByteArray cubes;
    for (int i = 1; i <= count; ++i)
        cubes += QStringLiteral(R"(%1{ "name": "%2%3", "description": "%4", "dimensions": [ { "shared": "D" } ],
      "measures": [ { "name": "M" } ], "partitions": [ { "name": "P" } ] })")
                     .arg(i > 1 ? QStringLiteral(",\n    ") : QString(), prefix)
                     .arg(i, 3, 10, QLatin1Char('0'))
                     .arg(description)
                     .toUtf8();
    return R"({ "name": "Big", "dimensions": [ { "name": "D" } ],
  "cubes": [ )" + cubes + " ] }\n";
}

QString cubeName(int number)
{
    return QStringLiteral("C%1").arg(number, 3, 10, QLatin1Char('0'));
}

class ReplacedDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        repository.write(QStringLiteral("srv"), QStringLiteral("big.json"), databaseOfCubes(40));
        big = test::connectTo(QStringLiteral("srv"))->ChildStores().Item(1);
        big->Dimensions().Item(QStringLiteral("D"))->Process(ProcessFull);
        for (const auto& cube : big->ChildStores())
            cubes.push_back(cube);
    }
    // Puts a new document in place of the old one, as an editor or a copy does: a new file renamed
    // over it.
    void replace(const QByteArray& document)
    {
        repository.write(QStringLiteral("srv"), QStringLiteral("big.json.new"), document);
        const QString path = repository.documentPath(QStringLiteral("srv"), QStringLiteral("big.json"));
        ASSERT_EQ(::rename(QFile::encodeName(path + QLatin1String(".new")).constData(), QFile::encodeName(path).constData()),
                  0);
    }
    QByteArray journal() const { return repository.read(QStringLiteral("srv"), QStringLiteral("big.json.states")); }

    TestRepository repository;
    std::shared_ptr<OlapStore> big;
    std::vector<std::shared_ptr<OlapStore>> cubes; // as read at Connect
};

TEST_F(ReplacedDocument, CubesTheNewDocumentNoLongerHoldsAreGoneAndNotRecorded)
{
    for (int i = 1; i <= 20; ++i)
        cubes[i - 1]->Process(ProcessFull);
    // The new document keeps the first 30 cubes.
    replace(databaseOfCubes(30));

    for (int i = 21; i <= 40; ++i) {
        SCOPED_TRACE(i);
        if (i <= 30) {
            cubes[i - 1]->Process(ProcessFull);
            continue;
        }
        const OlapError error = test::expectError(ErrorCode::ObjectGone, [&] { cubes[i - 1]->Process(ProcessFull); });
        EXPECT_TRUE(error.description().contains(QStringLiteral("cube '%1'").arg(cubeName(i))));
    }
    const QByteArray lines = journal();
    for (int i = 1; i <= 40; ++i)
        EXPECT_EQ(lines.contains(QStringLiteral(R"(["cube","%1"])").arg(cubeName(i)).toUtf8()), i <= 30) << i;
    const auto again = test::connectTo(QStringLiteral("srv"))->ChildStores().Item(1);
    EXPECT_EQ(again->ChildStores().Count(), 30);
    for (const auto& cube : again->ChildStores())
        EXPECT_EQ(cube->ProcessState(), 1) << qPrintable(cube->Name());
}

TEST_F(ReplacedDocument, AChangedDocumentIsReadOncePerChangeEvenWhenEveryStepFails)
{
    if (test::processIoCount("rchar") < 0)
        GTEST_SKIP() << "the system does not count the bytes a process reads";
    // The same cubes under other names: every cube read at Connect is gone, the document as large.
    const QByteArray renamed = databaseOfCubes(40, QStringLiteral("X"));
    replace(renamed);
    const qint64 before = test::processIoCount("rchar");
    for (int i = 1; i <= 20; ++i)
        test::expectError(ErrorCode::ObjectGone, [&] { cubes[i - 1]->Process(ProcessFull); });
    // Back to the first document: its cubes are there again.
    replace(databaseOfCubes(40));
    for (int i = 21; i <= 40; ++i)
        cubes[i - 1]->Process(ProcessFull);
    const qint64 read = test::processIoCount("rchar") - before;

    ASSERT_GT(renamed.size(), 40000);
    EXPECT_GE(read, 2 * renamed.size()) << "both new documents are read";
    EXPECT_LT(read, 3 * renamed.size()) << "each once";
    EXPECT_EQ(big->ChildStores().Item(QStringLiteral("C040"))->ProcessState(), 1);
    EXPECT_EQ(big->ChildStores().Item(QStringLiteral("C001"))->ProcessState(), 0);
}

TEST_F(ReplacedDocument, ABrokenNewDocumentIsReadOnceAndReportedAtEveryStep)
{
    if (test::processIoCount("rchar") < 0)
        GTEST_SKIP() << "the system does not count the bytes a process reads";
    QByteArray broken = databaseOfCubes(40);
    broken.chop(3); // the closing brackets
    replace(broken);
    const qint64 before = test::processIoCount("rchar");
    for (const auto& cube : cubes) {
        const OlapError error = test::expectError(ErrorCode::DocumentMalformed, [&] { cube->Process(ProcessFull); });
        EXPECT_EQ(error.source(), QStringLiteral("OlapStore.Process"));
    }
    const qint64 read = test::processIoCount("rchar") - before;
    EXPECT_LT(read, 2 * broken.size());

    replace(databaseOfCubes(40));
    cubes.back()->Process(ProcessFull);
    EXPECT_EQ(cubes.back()->ProcessState(), 1);
}

} // namespace
