// The pattern rewrite over the finished document.
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tqdtest;

namespace {

// Each test below connects to this server name, which installTrade fills in SetUp.
const QString server = QStringLiteral("OLAPSRV");
// The name holds an ampersand and an accented letter, and the Café rewrite cases match that letter
// in the document's bytes.
const QString trade = QStringLiteral("Trade & Café");

class RewriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copies the trade fixture under the root that OlapRepository set, so openDatabase(server,
        // trade) can find it.
        repository.installTrade(server);
        // The cube and dimension names hold an apostrophe and an ampersand, so those characters
        // reach the written document.
        request.cubes = {QStringLiteral("Sales"), QStringLiteral("Stock's")};
        request.dimensions = {QStringLiteral("Time"), QStringLiteral("Store & Region"), QStringLiteral("Store Kind")};
        // Sales is exported as Sales812, so the pattern "812" also appears where the export name
        // is used.
        request.exportNames = {{QStringLiteral("Sales"), QStringLiteral("Sales812")}};
    }

    // Every call gives the same path, so each export in a test overwrites the one before it.
    QString file() const { return QDir(folder.path()).filePath(QStringLiteral("out.tqd")); }

    // The document without a rewrite.
    QByteArray plain()
    {
        // The copy differs from request only in having no from-pattern, so the baseline shows
        // exactly what the rewrite should change.
        ExportRequest unchanged = request;
        unchanged.fromPattern.clear();
        // The baseline goes to its own file, so a later export to file() cannot overwrite it
        // before it is read.
        const QString path = QDir(folder.path()).filePath(QStringLiteral("plain.tqd"));
        EXPECT_TRUE(runExport(openDatabase(server, trade), unchanged, path));
        return readFile(path);
    }

    // Hidden entries are listed too, so a dot-prefixed file left behind by the rewrite still
    // counts.
    QStringList temporaryFiles() const { return QDir(temp.path()).entryList(QDir::Files | QDir::Hidden); }

    OlapRepository repository;
    QTemporaryDir folder;
    QTemporaryDir temp;
    // Points TEMP at temp while the fixture lives; temp is declared just before this member, so
    // its path already exists when this member reads it.
    ScopedEnvironment tempVariable{"TEMP", QFile::encodeName(temp.path())};
    ExportRequest request;
};

} // namespace

TEST_F(RewriteTest, EveryOccurrenceOnEveryLineIsReplaced)
{
    const QByteArray before = plain();
    // Makes sure the baseline really contains the pattern, so the equality below proves a rewrite
    // and is not a trivial match.
    ASSERT_GE(before.count("812"), 6) << "names, clauses, connection strings and statements hold it";
    request.fromPattern = QStringLiteral("812");
    request.toPattern = QStringLiteral("%XXX%");
    tqd::EXPORT_DSO_DB_TO_TQD_DOC writer;
    RecordingProgress progress;
    ASSERT_TRUE(runExport(openDatabase(server, trade), request, file(), &progress, &writer));
    // The expected document is the baseline with every occurrence replaced, whatever the line.
    EXPECT_EQ(readFile(file()), QByteArray(before).replace("812", "%XXX%"));
    EXPECT_TRUE(writer.last_error().isEmpty());
    EXPECT_EQ(progress.lines.last(), QStringLiteral("Done"));
    // The rewrite must leave nothing in TEMP; the joined list names any leftovers when the check
    // fails.
    EXPECT_TRUE(temporaryFiles().isEmpty()) << qPrintable(temporaryFiles().join(u' '));
}

// A rewritten document is byte for byte the one checked by hand.
TEST_F(RewriteTest, ARewrittenDocumentIsTheGoldenOne)
{
    const struct {
        QString from;
        QString to;
        QString golden;
    } cases[] = {
        {QStringLiteral("812"), QStringLiteral("%XXX%"), QStringLiteral("trade-812-rewritten.tqd")},
        {QStringLiteral("Café"), QStringLiteral("Käfer"), QStringLiteral("trade-cafe-rewritten.tqd")},
    };
    // The same request and output file serve both cases; only the patterns and the golden name
    // change.
    for (const auto& c : cases) {
        request.fromPattern = c.from;
        request.toPattern = c.to;
        ASSERT_TRUE(runExport(openDatabase(server, trade), request, file()));
        expectGolden(readFile(file()), c.golden);
    }
}

TEST_F(RewriteTest, ReplacementFollowsThePlainTextRules)
{
    const QByteArray before = plain();
    // "sales812" differs only in letter case from the exported "Sales812", so the expected
    // document is unchanged; the Café case expects the one-byte escape for the accented letter, so
    // the match is made on the document's own encoding.
    const struct {
        QString from;
        QString to;
        QByteArray expected;
    } cases[] = {
        // An empty replacement deletes; the pattern is exact in letter case.
        {QStringLiteral("812"), QString(), QByteArray(before).replace("812", "")},
        {QStringLiteral("sales812"), QStringLiteral("x"), before},
        // Tags and the document type line are text like any other; a replacement is not scanned again.
        {QStringLiteral("<"), QStringLiteral("<<"), QByteArray(before).replace("<", "<<")},
        {QStringLiteral("Café"), QStringLiteral("Cafe"), QByteArray(before).replace("Caf\xE9", "Cafe")},
    };
    for (const auto& c : cases) {
        request.fromPattern = c.from;
        request.toPattern = c.to;
        ASSERT_TRUE(runExport(openDatabase(server, trade), request, file()));
        EXPECT_EQ(readFile(file()), c.expected) << qPrintable(c.from);
    }
}

TEST_F(RewriteTest, NoPatternNoRewrite)
{
    const QByteArray before = plain();
    request.fromPattern.clear();
    // A to-pattern with no from-pattern must change nothing and create no temporary file.
    request.toPattern = QStringLiteral("%XXX%");
    ASSERT_TRUE(runExport(openDatabase(server, trade), request, file()));
    EXPECT_EQ(readFile(file()), before);
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

TEST_F(RewriteTest, LineBreaksInsideValuesStayAsTheyAre)
{
    // The JSON escapes put a real line feed and a real carriage return inside the description
    // value, next to the pattern.
    repository.write(server, QStringLiteral("breaks.json"), R"({
  "name": "Breaks", "description": "one\ntwo\rthree 812",
  "cubes": []
})");
    // A default request has no cubes, dimensions or pattern, so the first export is the baseline
    // for the Breaks database.
    request = ExportRequest();
    const QString path = QDir(folder.path()).filePath(QStringLiteral("breaks.tqd"));
    ASSERT_TRUE(runExport(openDatabase(server, QStringLiteral("Breaks")), request, path));
    const QByteArray before = readFile(path);
    // The baseline keeps both breaks as they are, so a byte-for-byte comparison after the rewrite
    // shows whether they were changed.
    ASSERT_TRUE(before.contains("one\ntwo\rthree 812"));
    request.fromPattern = QStringLiteral("812");
    request.toPattern = QStringLiteral("%XXX%");
    ASSERT_TRUE(runExport(openDatabase(server, QStringLiteral("Breaks")), request, file()));
    EXPECT_EQ(readFile(file()), QByteArray(before).replace("812", "%XXX%"));
}

// A rewrite that cannot be made fails the export: the user asked for the pattern to be gone.
TEST_F(RewriteTest, AFailedRewriteFailsTheExportAndTheDocumentKeepsWhatItHeld)
{
    // The folder does not exist, so the rewrite's temporary file cannot be created.
    const QString missing = QDir(temp.path()).filePath(QStringLiteral("gone"));
    // Overrides the fixture's TEMP for this test only, and restores it when the test scope ends.
    ScopedEnvironment missingTemp("TEMP", QFile::encodeName(missing));
    request.fromPattern = QStringLiteral("812");
    request.toPattern = QStringLiteral("%XXX%");
    // The writer's last error and the last progress line must both carry this exact text.
    const QString failure = QStringLiteral("Error in creating temporary file 5 : No such file or directory");
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "over a document" : "no document yet");
        // Clears the output left by the previous pass, so the "no document yet" pass really starts
        // without a file.
        QFile::remove(file());
        if (existing)
            writeFile(file(), "the previous document\r\n");
        tqd::EXPORT_DSO_DB_TO_TQD_DOC writer;
        RecordingProgress progress;
        EXPECT_FALSE(runExport(openDatabase(server, trade), request, file(), &progress, &writer));
        EXPECT_FALSE(writer.succeeded());
        EXPECT_EQ(writer.last_error(), failure);
        EXPECT_EQ(progress.lines.last(), failure);
        EXPECT_FALSE(progress.lines.contains(QStringLiteral("Done")));
        // A failed export leaves an existing document in place and creates none when there was
        // none.
        EXPECT_EQ(QFile::exists(file()), existing);
        if (existing) {
            EXPECT_EQ(readFile(file()), QByteArray("the previous document\r\n"));
        }
        const QStringList left = existing ? QStringList{QStringLiteral("out.tqd")} : QStringList{};
        // The output folder holds nothing else, so no partial or temporary document is left beside
        // the target.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), left);
    }
}

// A pipe is written where it is: it receives the rewritten document, never the one before it.
TEST_F(RewriteTest, APipeTargetReceivesTheRewrittenDocument)
{
    // The baseline is read before the FIFO exists, and plain() writes to its own file in the same
    // folder.
    const QByteArray expected = QByteArray(plain()).replace("812", "%XXX%");
    const QString pipe = QDir(folder.path()).filePath(QStringLiteral("pipe"));
    request.fromPattern = QStringLiteral("812");
    request.toPattern = QStringLiteral("%XXX%");
    tqd::EXPORT_DSO_DB_TO_TQD_DOC writer;
    bool written = false;
    const QByteArray received =
        readThroughPipe(pipe, [&] { written = runExport(openDatabase(server, trade), request, pipe, nullptr, &writer); });
    EXPECT_TRUE(written);
    EXPECT_EQ(received, expected);
    EXPECT_TRUE(writer.last_error().isEmpty()) << qPrintable(writer.last_error());
    EXPECT_TRUE(temporaryFiles().isEmpty());
}
