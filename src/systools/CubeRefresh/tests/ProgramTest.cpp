/*
 * Runs the built CubeRefresh program as a child process with no display, against a temporary OLAP
 * repository or a folder named by raw bytes, and judges each run by its exit status, its standard
 * error, the lines of its log and the states a fresh connection reads back. The runs show three
 * statuses: 0 when processing finishes, 2 when a cube's processing fails, and 1 when the command
 * line or the database is refused. runProgram is the usual way in; the byte-named tests call the
 * run helpers directly to control the argument bytes and the environment.
 */
#include "OlapFixture.h"

#include "ProgramRun.h"
#include "BytesFolder.h"

#include "host/NativeNames.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace cuberefresh::test;

namespace {

// What a run leaves the caller: its exit status and everything it wrote to standard error.
struct Outcome {
    int exitCode = -1;
    QString standardError;
};

// Runs the program as a scheduler would: no display, no window system chosen.
Outcome runProgram(const QStringList& arguments)
{
    // CUBEREFRESH_PROGRAM must expand to a string literal, since QStringLiteral accepts nothing
    // else; it gives the path of the program under test.
    const host::testsupport::ProgramRun run =
        host::testsupport::runWithoutDisplay(QStringLiteral(CUBEREFRESH_PROGRAM), arguments);
    // EXPECT rather than ASSERT, so a crashed or killed run is recorded as a failure and the
    // caller still gets the status to compare.
    EXPECT_TRUE(run.normalExit);
    return {run.exitStatus, run.standardError};
}

} // namespace

TEST(Program, RunsUnattendedWithoutADisplayAndTellsTheOutcomeByItsStatus)
{
    TemporaryRepository repository;
    // Both documents sit in the folder of server srv, so only the -database option decides whether
    // Retail or Shop is opened.
    repository.write(QStringLiteral("srv"), QStringLiteral("1-retail.json"), retailDocument());
    repository.write(QStringLiteral("srv"), QStringLiteral("2-shop.json"), shopDocument());
    const QString log = repository.file(QStringLiteral("unattended log.txt"));

    // Every cube of Retail processes, so status 0 is expected and the log's last stamped line
    // reports that processing finished.
    const Outcome done = runProgram({"-machine", "srv", "-database", "Retail", "-logfile", log, "-allcubes"});
    EXPECT_EQ(done.exitCode, 0) << qPrintable(done.standardError);
    QStringList lines = logLines(repository.readFile(QStringLiteral("unattended log.txt")));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral(" Processing cubes and dimensions finished")));
    // Read through a new connection, so the state of the virtual cube Both must have been stored
    // by the child process, not merely held in its memory.
    EXPECT_EQ(cubeState(QStringLiteral("srv"), QStringLiteral("Retail"), QStringLiteral("Both")), 1);

    // Shop's cube Stock fails to process, which gives status 2; the same log file is named again
    // for this run.
    const Outcome failed = runProgram({"-machine", "srv", "-database", "Shop", "-logfile", log, "-cube", "Stock"});
    EXPECT_EQ(failed.exitCode, 2);

    // An unknown database is refused with status 1, and the reason becomes the log's last line,
    // with no stamp in front of it.
    const Outcome refused = runProgram({"-machine", "srv", "-database", "Nope", "-logfile", log});
    EXPECT_EQ(refused.exitCode, 1);
    lines = logLines(repository.readFile(QStringLiteral("unattended log.txt")));
    EXPECT_EQ(lines.last(), QStringLiteral("Database Nope does not exist !"));

    // With no log named, the reason goes to standard error.
    const Outcome unnamed = runProgram({"-machine", "srv", "-database", "Retail", "-allcubes"});
    // The message is compared as a substring, including the double space before the quoted option.
    EXPECT_EQ(unnamed.exitCode, 1);
    EXPECT_TRUE(unnamed.standardError.contains(QStringLiteral(
        "CubeRefresh: Please specify outputfile name for log information, option  '-logfile <logfile>'")))
        << qPrintable(unnamed.standardError);
}

// A repository, a server folder and a database document named in Latin-1 are reached and processed:
// the journal of states is written beside the document, by the bytes of its name.
TEST(Program, ARepositoryServerAndDocumentNamedInLatin1AreProcessed)
{
    // BytesFolder creates and reads files by the raw bytes of their names, so no Unicode
    // conversion can change which file is meant.
    host::testsupport::BytesFolder files;
    const QByteArray root = files.makeFolder("olap\xE9");
    files.makeFolder("olap\xE9/SRV\xE9");
    files.write("olap\xE9/SRV\xE9/caf\xE9.json", retailDocument());
    QProcessEnvironment environment;
    // The root travels in the environment, so it is decoded with the native rules; the child then
    // encodes it back to the same bytes.
    environment.insert(QStringLiteral("QUORVYX_OLAP_ROOT"), host::decodeNativeName(root));
    // The arguments are passed as byte strings, so the server folder name and the log path reach
    // the program exactly as the folder holds them.
    const host::testsupport::ProgramRun run = host::testsupport::runWithArgumentBytes(
        QStringLiteral(CUBEREFRESH_PROGRAM),
        {"-machine", "SRV\xE9", "-database", "Retail", "-logfile", files.path("log\xE9.txt"), "-allcubes"}, environment);
    EXPECT_EQ(run.exitStatus, 0) << run.standardError.toStdString();
    const QStringList lines = logLines(files.read("log\xE9.txt"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral(" Processing cubes and dimensions finished")))
        << lines.join(u'\n').toStdString();
    // The journal of states is named from the document's bytes plus ".states", so it can only be
    // found by those bytes.
    EXPECT_TRUE(files.exists("olap\xE9/SRV\xE9/caf\xE9.json.states"));
}

TEST(Program, WithoutADisplayTheWindowSaysHowToRunUnattendedAndEnds)
{
    // No command line, a single token, and options that leave the window open (alldims and a stray token).
    host::testsupport::expectItNeedsADisplay(
        QStringLiteral(CUBEREFRESH_PROGRAM), {{}, {"-allcubes"}, {"-alldims", "stray"}},
        QStringLiteral("CubeRefresh: needs a display for its window, and none is set (DISPLAY, WAYLAND_DISPLAY); to run it "
                       "unattended: CubeRefresh -machine <server> -database <database> -logfile <log> -allcubes\n"));
}

TEST(Program, TheLogIsTheFileNamedWhateverItsNameHoldsOrTheNameIsRefused)
{
    TemporaryRepository repository;
    repository.write(QStringLiteral("srv"), QStringLiteral("1-retail.json"), retailDocument());
    // Each case gives a log name and either an empty refusal, meaning the run must succeed, or the
    // reason the command line must state.
    const struct {
        QString name;
        QString refusal; // empty: the run goes ahead
    } cases[] = {
        {QStringLiteral("log x=y.txt"), {}},
        {QStringLiteral("-journal\tCaf\u00e9 \u03a9.log"), {}},
        {QStringLiteral("q\"x.log"), QStringLiteral("it holds a double quote")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Each log is a file in the test's own folder, outside the repository, so runs cannot
        // disturb the documents.
        const QString log = repository.file(c.name);
        const Outcome outcome = runProgram({"-machine", "srv", "-database", "Retail", "-logfile", log, "-allcubes"});
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(outcome.exitCode, 0) << qPrintable(outcome.standardError);
            const QStringList lines = logLines(repository.readFile(c.name));
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_TRUE(lines.last().endsWith(QStringLiteral(" Processing cubes and dimensions finished")));
        } else {
            EXPECT_EQ(outcome.exitCode, 1);
            // The refusal quotes the whole path as given, then the reason, then a full stop and a
            // newline.
            EXPECT_EQ(outcome.standardError, QStringLiteral("CubeRefresh: The command line cannot carry the argument '")
                                                 + log + QStringLiteral("': ") + c.refusal + QStringLiteral(".\n"));
            // Nothing is written: neither the file named nor one the quote's removal would name.
            EXPECT_FALSE(QFileInfo::exists(log));
            // repository.file(QString()) is the test folder with a trailing slash; the "qx*"
            // filter would catch a file named with the quote dropped.
            EXPECT_TRUE(QDir(repository.file(QString())).entryList({QStringLiteral("qx*")}, QDir::Files).isEmpty());
        }
    }
    // An empty -logfile value is refused before anything runs, and the message names the option it
    // followed instead of the empty value.
    const Outcome empty = runProgram({"-machine", "srv", "-database", "Retail", "-logfile", "", "-allcubes"});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.standardError,
              QStringLiteral("CubeRefresh: The command line cannot carry an empty argument (the one after '-logfile').\n"));
}

TEST(Program, AnUnattendedRunPrintsOnlyItsOwnMessages)
{
    TemporaryRepository repository;
    repository.write(QStringLiteral("srv"), QStringLiteral("1-retail.json"), retailDocument());
    const QString program = QStringLiteral(CUBEREFRESH_PROGRAM);
    const QString log = repository.file(QStringLiteral("log.txt"));
    // Each case gives a description, variables to set and variables to unset, so both runs are
    // repeated under every environment it lists.
    for (const auto& c : host::testsupport::withAndWithoutRuntimeFolder(repository.file(QStringLiteral("start")))) {
        SCOPED_TRACE(c.what);
        const host::testsupport::ProgramRun done = host::testsupport::runWithoutDisplay(
            program, {"-machine", "srv", "-database", "Retail", "-logfile", log, "-allcubes"}, c.environment, c.unset);
        EXPECT_EQ(done.exitStatus, 0);
        // Compared as a std::string, so any stray text a successful run prints shows up in the
        // failure message.
        EXPECT_EQ(done.standardError.toStdString(), "");

        const host::testsupport::ProgramRun unnamed = host::testsupport::runWithoutDisplay(
            program, {"-machine", "srv", "-database", "Retail", "-allcubes"}, c.environment, c.unset);
        EXPECT_EQ(unnamed.exitStatus, 1);
        EXPECT_EQ(unnamed.standardError.toStdString(),
                  "CubeRefresh: Please specify outputfile name for log information, option  '-logfile <logfile>'\n");
    }
}

// A log and a list of cubes named by bytes that are not UTF-8 (a Latin-1 name on a UTF-8 system) are
// the files written and read, and no file of another name is made.
TEST(Program, ALogAndANameListNamedByBytesThatAreNotUtf8AreTheFilesUsed)
{
    TemporaryRepository repository;
    repository.write(QStringLiteral("srv"), QStringLiteral("1-retail.json"), retailDocument());
    host::testsupport::BytesFolder files;
    // The name list uses CR LF line ends; the two cube names have plain ASCII bytes even though
    // the file name does not.
    files.write("cubes \xE9.txt", "Sales\r\nStock\r\n");
    const host::testsupport::ProgramRun run = host::testsupport::runWithArgumentBytes(
        QStringLiteral(CUBEREFRESH_PROGRAM), {"-machine", "srv", "-database", "Retail", "-logfile",
                                              files.path("journal \xE9.log"), "-icube", files.path("cubes \xE9.txt")});
    EXPECT_TRUE(run.normalExit);
    EXPECT_EQ(run.exitStatus, 0) << run.standardError.toStdString();
    // Exactly the list and the log remain, so the log was written under the bytes given and no
    // name decoded some other way was created.
    EXPECT_EQ(files.names(), (QList<QByteArray>{"cubes \xE9.txt", "journal \xE9.log"}));
    const QStringList lines = logLines(files.read("journal \xE9.log"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral(" Processing cubes and dimensions finished")));
    // Both, the virtual cube over the two listed cubes, is reported in state 1 after a run driven
    // only by the name list.
    EXPECT_EQ(cubeState(QStringLiteral("srv"), QStringLiteral("Retail"), QStringLiteral("Both")), 1);
}
