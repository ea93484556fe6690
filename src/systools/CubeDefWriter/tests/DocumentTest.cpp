// The TQD document as the writer produces it, compared byte for byte with documents checked by
// hand, and the writer's progress lines and failures.
#include "TestSupport.h"

#include "ScriptedMessageBoxes.h"
#include "cubedefwriter/DocumentFile.h"
#include "host/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tqdtest;

namespace {

const QString server = QStringLiteral("OLAPSRV");
const QString trade = QStringLiteral("Trade & Café");

ExportRequest everything()
{
    ExportRequest request;
    request.cubes = {QStringLiteral("Sales"), QStringLiteral("Stock's")};
    request.dimensions = {QStringLiteral("Time"), QStringLiteral("Store & Region"), QStringLiteral("Store Kind"),
                          QStringLiteral("Scratch")};
    request.exportNames = {{QStringLiteral("Sales"), QStringLiteral("Sales812")}};
    return request;
}

ExportRequest salesWithTimeOnly()
{
    ExportRequest request;
    request.cubes = {QStringLiteral("Sales")};
    request.dimensions = {QStringLiteral("Time")};
    request.users = false;
    request.partitions = false;
    return request;
}

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override { repository.installTrade(server); }

    QString file(const QString& name = QStringLiteral("out.tqd")) const { return QDir(folder.path()).filePath(name); }

    OlapRepository repository;
    QTemporaryDir folder;
};

} // namespace

TEST_F(DocumentTest, WholeSelectionWithPartitionsUsersAndAnExportName)
{
    ASSERT_TRUE(runExport(openDatabase(server, trade), everything(), file()));
    expectGolden(readFile(file()), QStringLiteral("trade-all.tqd"));
}

TEST_F(DocumentTest, PartOfTheSelectionWithoutPartitionsAndUsers)
{
    ASSERT_TRUE(runExport(openDatabase(server, trade), salesWithTimeOnly(), file()));
    expectGolden(readFile(file()), QStringLiteral("trade-part.tqd"));
}

TEST_F(DocumentTest, EveryLineIsOneTagIndentedByItsDepthEndingInCrLf)
{
    ASSERT_TRUE(runExport(openDatabase(server, trade), everything(), file()));
    const QByteArray document = readFile(file());
    ASSERT_TRUE(document.endsWith("</database>\r\n"));
    int depth = 0;
    const QList<QByteArray> lines = linesOf(document);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        qsizetype tabs = 0;
        while (tabs < line.size() && line[tabs] == '\t')
            ++tabs;
        const QByteArray tag = line.mid(tabs);
        const bool end = tag.startsWith("</");
        if (end)
            --depth;
        EXPECT_EQ(tabs, depth) << "line " << i + 1 << ": " << line.constData();
        EXPECT_TRUE(tag.startsWith('<') && tag.endsWith('>')) << line.constData();
        if (!end && !tag.endsWith("/>"))
            ++depth;
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(document.count("\r\n"), document.count('\n'));
}

TEST_F(DocumentTest, TheSmallestDocumentHasFortyOneLines)
{
    repository.write(server, QStringLiteral("small.json"), R"({
  "name": "Small",
  "dataSources": [ { "name": "DW" } ],
  "dimensions": [ { "name": "Time", "dataSource": "DW", "levels": [ { "name": "Year" } ] } ],
  "cubes": [ { "name": "Sales", "dataSource": "DW", "dimensions": [ { "shared": "Time" } ] } ]
})");
    ExportRequest request;
    request.cubes = {QStringLiteral("Sales")};
    request.dimensions = {QStringLiteral("Time")};
    request.partitions = false;
    RecordingProgress progress;
    ASSERT_TRUE(runExport(openDatabase(server, QStringLiteral("Small")), request, file(), &progress));

    const QList<QByteArray> lines = linesOf(readFile(file()));
    ASSERT_EQ(lines.size(), 41);
    EXPECT_EQ(lines[0], QByteArray("<!DOCTYPE database SYSTEM \"./tqd.dtd\">"));
    EXPECT_EQ(lines[1], QByteArray("<database version=\"1.0.1073\" name=\"Small\" description=\"\">"));
    EXPECT_EQ(lines[24], QByteArray("\t\t\t\t\t\t<cube_level_reference name=\"Year\" member_key_column=\"\" "
                                    "member_name_column=\"\" disabled=\"false\"/>"));
    EXPECT_EQ(lines[32], QByteArray("\t\t\t<cube_partitions>"));
    EXPECT_EQ(lines[33], QByteArray("\t\t\t</cube_partitions>"));
    EXPECT_EQ(lines[40], QByteArray("</database>"));

    const QStringList expected = {
        QStringLiteral("Opening tqd document file '") + file() + QLatin1Char('\''),
        QStringLiteral("Exporting database 'Small'"),
        QStringLiteral("Exporting library"),
        QStringLiteral("Exporting data sources"),
        QStringLiteral("Exporting data source 'DW'"),
        QStringLiteral("Exporting shared dimensions"),
        QStringLiteral("Exporting shared dimension 'Time'"),
        QStringLiteral("Exporting shared dimension levels"),
        QStringLiteral("Exporting shared dimension level 'Year'"),
        QStringLiteral("Exporting virtual dimensions"),
        QStringLiteral("Exporting roles"),
        QStringLiteral("Exporting cubes"),
        QStringLiteral("Exporting cube 'Sales'"),
        QStringLiteral("Exporting cube dimensions"),
        QStringLiteral("Exporting cube dimension 'Time'"),
        QStringLiteral("Exporting cube dimension levels"),
        QStringLiteral("Exporting cube dimension level 'Year'"),
        QStringLiteral("Exporting cube measures"),
        QStringLiteral("Exporting cube calculated members"),
        QStringLiteral("Exporting cube partitions"),
        QStringLiteral("Exporting cube roles"),
        QStringLiteral("Exporting virtual cubes"),
        QStringLiteral("Done"),
    };
    EXPECT_EQ(progress.lines, expected);
    EXPECT_TRUE(progress.otherCalls.isEmpty());
}

TEST_F(DocumentTest, ProgressNamesObjectsByTheirServerNamesAndSkipsWhatIsNotWritten)
{
    RecordingProgress progress;
    ASSERT_TRUE(runExport(openDatabase(server, trade), everything(), file(), &progress));
    EXPECT_TRUE(progress.lines.contains(QStringLiteral("Exporting cube 'Sales'")));
    EXPECT_TRUE(progress.lines.contains(QStringLiteral("Exporting cube dimension 'Sales^Währung'")));
    EXPECT_TRUE(progress.lines.contains(QStringLiteral("Exporting cube partition 'Sales'")));
    EXPECT_TRUE(progress.lines.contains(QStringLiteral("Exporting virtual cube 'Sales & Stock'")));
    EXPECT_TRUE(progress.lines.contains(QStringLiteral("Exporting Member properties")));
    EXPECT_FALSE(progress.lines.contains(QStringLiteral("Exporting cube partition 'Draft'")));
    EXPECT_FALSE(progress.lines.contains(QStringLiteral("Exporting cube calculated member 'Top Stores'")));
    EXPECT_FALSE(progress.lines.contains(QStringLiteral("Exporting cube 'Sales812'")));
    EXPECT_EQ(progress.lines.last(), QStringLiteral("Done"));
}

TEST_F(DocumentTest, WithoutAProgressWindowTheDocumentIsTheSame)
{
    ASSERT_TRUE(runExport(openDatabase(server, trade), everything(), file()));
    RecordingProgress progress;
    ASSERT_TRUE(runExport(openDatabase(server, trade), everything(), file(QStringLiteral("second.tqd")), &progress));
    EXPECT_EQ(readFile(file()), readFile(file(QStringLiteral("second.tqd"))));
}

TEST_F(DocumentTest, ADocumentThatCannotBeOpenedIsReportedAndNothingIsWritten)
{
    const QString missingFolder = QDir(folder.path()).filePath(QStringLiteral("missing folder/out.tqd"));
    for (const QString& path : {missingFolder, folder.path(), QString()}) {
        host::testsupport::ScriptedMessageBoxes boxes;
        boxes.expect(QStringLiteral("Unable to open file '") + path + QLatin1Char('\''));
        RecordingProgress progress;
        EXPECT_FALSE(runExport(openDatabase(server, trade), everything(), path, &progress)) << qPrintable(path);
        EXPECT_EQ(progress.lines, QStringList{QStringLiteral("Opening tqd document file '") + path + QLatin1Char('\'')});
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().first().style, 0);
    }
    EXPECT_FALSE(QFile::exists(missingFolder));
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(DocumentTest, APipeAsTheTargetReceivesTheDocumentWhereItIs)
{
    const QString expected = file(QStringLiteral("expected.tqd"));
    ASSERT_TRUE(runExport(openDatabase(server, trade), everything(), expected));

    const QString pipe = file(QStringLiteral("pipe"));
    bool written = false;
    const QByteArray received =
        readThroughPipe(pipe, [&] { written = runExport(openDatabase(server, trade), everything(), pipe); });
    EXPECT_TRUE(written);
    EXPECT_EQ(received, readFile(expected));
    // Nothing was left beside the pipe, and the pipe is still a pipe.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::System),
              (QStringList{QStringLiteral("expected.tqd"), QStringLiteral("pipe")}));
    EXPECT_TRUE(tqd::DocumentFile::isDevice(pipe));
}

TEST_F(DocumentTest, AFailingExportKeepsTheDocumentThatWasThere)
{
    // A shared dimension without a data source fails when the writer asks for it.
    repository.write(server, QStringLiteral("broken.json"), R"({
  "name": "Broken",
  "dataSources": [ { "name": "DW" } ],
  "dimensions": [ { "name": "Time", "dataSource": "DW", "levels": [ { "name": "Year" } ] },
                  { "name": "Orphan", "levels": [ { "name": "Any" } ] } ],
  "cubes": [ { "name": "Sales", "dimensions": [ { "shared": "Time" } ] } ]
})");
    writeFile(file(), "the previous document\r\n");
    ExportRequest request;
    request.cubes = {QStringLiteral("Sales")};
    request.dimensions = {QStringLiteral("Time"), QStringLiteral("Orphan")};
    RecordingProgress progress;
    try {
        runExport(openDatabase(server, QStringLiteral("Broken")), request, file(), &progress);
        ADD_FAILURE() << "the export did not fail";
    } catch (const olap::OlapError& error) {
        EXPECT_EQ(error.code(), olap::ErrorCode::NoObject);
    }
    EXPECT_EQ(readFile(file()), QByteArray("the previous document\r\n"));
    EXPECT_EQ(progress.lines.last(), QStringLiteral("Exporting shared dimension 'Orphan'"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.tqd")});
}

TEST_F(DocumentTest, ACubeWithoutAnExportNameStopsTheExport)
{
    tqd::EXPORT_DSO_DB_TO_TQD_DOC writer;
    writer.set_tqd_document_file_name(file());
    auto database = openDatabase(server, trade);
    // Export names for another database: Sales has none.
    writer.altCubeNames = std::make_shared<tqd::ExportNames>();
    writer.altCubeNames->Add(QStringLiteral("Stock's"), QStringLiteral("Stock's"));
    EXPECT_THROW(writer.export_cube_selection(database, cubesNamed(*database, {QStringLiteral("Sales")}), {}),
                 host::Error);
    EXPECT_FALSE(QFile::exists(file()));

    tqd::EXPORT_DSO_DB_TO_TQD_DOC without;
    without.set_tqd_document_file_name(file());
    EXPECT_THROW(without.export_cube_selection(database, cubesNamed(*database, {QStringLiteral("Stock's")}), {}),
                 host::Error);
}
