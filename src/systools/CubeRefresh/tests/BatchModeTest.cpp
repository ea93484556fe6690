/*
 * Runs unattended refreshes end to end against OLAP documents written into a temporary repository.
 * Each test builds a command line, runs the form's load handler, and checks the exit code, the
 * log's messages with their time stamps cut off, and the process states the server recorded. The
 * fixture writes two databases under one server and fixes the log path; run pins the clock so
 * every line starts with the same stamp, and expects the run to end without showing the window.
 */
#include "CommandLine.h"
#include "CubeRefreshForm.h"
#include "OlapFixture.h"

#include "ScriptedMessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

using namespace cuberefresh;
using namespace cuberefresh::test;

namespace {

// base and state use this server unless a test names another.
const QString server = QStringLiteral("srv");

class BatchMode : public ::testing::Test {
protected:
    void SetUp() override
    {
        // gtest builds a new fixture for each test, so each test starts from these two documents
        // and an absent log.
        repository.write(server, QStringLiteral("1-retail.json"), retailDocument());
        repository.write(server, QStringLiteral("2-shop.json"), shopDocument());
        log = repository.file(QStringLiteral("batch.log"));
    }

    // Runs the program's load handler with these arguments; an unattended run ends in it.
    int run(const QStringList& arguments)
    {
        // A fresh form per call keeps parsed options from leaking between runs, which the loop
        // over fatal cases relies on.
        CubeRefreshForm form;
        form.clock = pinnedClock();
        form.Form_Load(joinArguments(arguments));
        EXPECT_TRUE(form.hasEnded());
        EXPECT_FALSE(form.isVisible());
        return form.exitCode();
    }
    QStringList base(const char* database = "Retail") const
    {
        // The three options an unattended run requires; tests append the options they exercise.
        return {QStringLiteral("-machine"), server, QStringLiteral("-database"), QString::fromLatin1(database),
                QStringLiteral("-logfile"), log};
    }
    QStringList loggedMessages() const
    {
        QStringList messages;
        for (const QString& line : logLines(repository.readFile(QStringLiteral("batch.log"))))
            messages.append(line.startsWith(stampText) ? line.mid(stampText.size()) : line);
        return messages;
    }
    int state(const char* kind, const char* name, const char* database = "Retail") const
    {
        // "cube" reads a cube's state; any other kind reads a dimension's.
        return QByteArray(kind) == "cube"
                   ? cubeState(server, QString::fromLatin1(database), QString::fromUtf8(name))
                   : dimensionState(server, QString::fromLatin1(database), QString::fromUtf8(name));
    }

    TemporaryRepository repository;
    QString log;
};

} // namespace

TEST_F(BatchMode, AllCubesProcessesTheirDimensionsTheCubesAndTheirVirtualCubes)
{
    // The log still shows the stored name 'Retail'; "/ALLCUBES" shows that a slash and upper case
    // are accepted as an option.
    QStringList arguments = base("retail"); // database names are found without regard to case
    arguments << QStringLiteral("/ALLCUBES");
    EXPECT_EQ(run(arguments), exitSuccess);
    // The first logged message is a single blank; shared dimensions come before cubes, and the
    // virtual cube comes last.
    EXPECT_EQ(
        loggedMessages(),
        (QStringList{" ", "Processing database 'Retail'", "Processing shared dimensions",
                     "Processing shared dimension 'Time'", "Processing shared dimension 'Store'", "Processing cubes",
                     "Processing cube 'Sales'", "Processing cube 'Stock'", QString::fromUtf8("Processing cube 'Café'"),
                     "Processing virtual cube 'Both'", "Processing cubes and dimensions finished"}));
    const struct {
        const char* kind;
        const char* name;
        int state;
    } states[] = {{"dimension", "Time", 1}, {"dimension", "Store", 1}, {"dimension", "Unused", 0},
                  {"cube", "Sales", 1},     {"cube", "Stock", 1},      {"cube", "Café", 1},
                  {"cube", "Both", 1},      {"cube", "Draft", 0}};
    for (const auto& s : states)
        EXPECT_EQ(state(s.kind, s.name), s.state) << s.name;
}

TEST_F(BatchMode, NamesFromOptionsAndFilesAreProcessedInTheirOrderAndOnce)
{
    // Lines end at CR, LF or CR LF; empty lines are skipped; the files are in the ANSI code page.
    repository.writeFile(QStringLiteral("cubes.txt"), "Sales\rCaf\xe9\n\r\nStock\r\nSales");
    repository.writeFile(QStringLiteral("dims.txt"), "Store\r\n\r\nTime\r\n");
    // Stock comes from the option, then Sales, Café, Stock, Sales from the file: each cube is
    // processed once in first-seen order. The dimensions follow the file's order, Store before
    // Time, unlike the default order.
    QStringList arguments = base();
    arguments << QStringLiteral("-cube") << QStringLiteral("Stock") << QStringLiteral("-icube")
              << repository.file(QStringLiteral("cubes.txt")) << QStringLiteral("-idim")
              << repository.file(QStringLiteral("dims.txt"));
    EXPECT_EQ(run(arguments), exitSuccess);
    EXPECT_EQ(
        loggedMessages(),
        (QStringList{" ", "Processing database 'Retail'", "Processing shared dimensions",
                     "Processing shared dimension 'Store'", "Processing shared dimension 'Time'", "Processing cubes",
                     "Processing cube 'Stock'", "Processing cube 'Sales'", QString::fromUtf8("Processing cube 'Café'"),
                     "Processing virtual cube 'Both'", "Processing cubes and dimensions finished"}));
}

TEST_F(BatchMode, AllDimsProcessesEverySharedDimensionAndReadsNoDimensionFile)
{
    QStringList arguments = base();
    // The -idim file does not exist, yet the run succeeds because alldims skips reading it.
    arguments << QStringLiteral("-alldims") << QStringLiteral("-cube") << QStringLiteral("Stock")
              << QStringLiteral("-cube") << QStringLiteral("Sales") << QStringLiteral("-idim")
              << repository.file(QStringLiteral("missing.txt"));
    EXPECT_EQ(run(arguments), exitSuccess);
    const QStringList messages = loggedMessages();
    // mid(2, 4) skips the blank line and the database line.
    EXPECT_EQ(messages.mid(2, 4),
              (QStringList{"Processing shared dimensions", "Processing shared dimension 'Time'",
                           "Processing shared dimension 'Store'", "Processing shared dimension 'Unused'"}));
    EXPECT_EQ(state("dimension", "Unused"), 1);
    EXPECT_EQ(state("dimension", "Scratch"), 0);
}

TEST_F(BatchMode, NoDimProcessesNoDimensionAndEndsWithFailureWhenAStepFails)
{
    QStringList arguments = base();
    // With nodim no dimension step runs; the run completes but logs a failed step, hence
    // exitStepsFailed, and the virtual cube is still attempted.
    arguments << QStringLiteral("-cube") << QStringLiteral("Stock") << QStringLiteral("-nodim");
    // Its shared dimension was never processed, so the server refuses the cube.
    EXPECT_EQ(run(arguments), exitStepsFailed);
    const QStringList messages = loggedMessages();
    EXPECT_FALSE(messages.contains(QStringLiteral("Processing shared dimensions")));
    EXPECT_EQ(messages.mid(2, 3),
              (QStringList{"Processing cubes", "Processing cube 'Stock'", "Error during processing cube 'Stock'"}));
    EXPECT_TRUE(messages.contains(QStringLiteral("Processing virtual cube 'Both'")));
    EXPECT_EQ(state("dimension", "Store"), 0);
}

namespace {

// exact false compares only the start of the line, for messages whose rest comes from the server.
struct FatalCase {
    QStringList arguments; // "LOG" stands for the log file's path
    QString message;
    bool exact;
};

} // namespace

TEST_F(BatchMode, EachCheckEndsTheRunWithItsMessageInTheLog)
{
    // The third line holds three blanks and is kept as a cube name.
    repository.writeFile(QStringLiteral("blank.txt"), "Sales\r\n\r\n   \r\n");
    const QString missing = repository.file(QStringLiteral("missing dims.txt"));
    const QString blank = repository.file(QStringLiteral("blank.txt"));
    // "LOG" is replaced per case with the fixture's log path.
    const QStringList full{"-machine", "srv", "-database", "Retail", "-logfile", "LOG"};
    // Several cases pin the order of the checks: a missing server is reported before an unknown
    // argument, an unknown argument before a stray parameter, and a missing cube before the nodim
    // clash.
    const FatalCase cases[] = {
        {{"-database", "Retail", "-logfile", "LOG"},
         "Please specify Olap server name, option  '-machine <servername>'",
         true},
        {{"-Bogus", "-logfile", "LOG"}, "Please specify Olap server name, option  '-machine <servername>'", true},
        {{"-machine", "srv", "-logfile", "LOG"},
         "Please specify Olap database name, option  '-database <database>'",
         true},
        {full + QStringList{"-Bogus", "-x"}, "Unknown argument 'x'", true},
        {full + QStringList{"-Bogus", "one", "two"}, "Unknown argument 'bogus'", true},
        {full + QStringList{"one", "two"}, "Unknown parameter 'two'", true},
        {{"-machine", "nosuch", "-database", "Retail", "-logfile", "LOG"},
         "There is no OLAP server named 'nosuch'",
         false},
        {{"-machine", "srv", "-database", "Nope", "-logfile", "LOG"}, "Database Nope does not exist !", true},
        {full + QStringList{"-cube", "sales"}, "Cube sales does not exist.", true},
        {full + QStringList{"-cube", "Draft"}, "Cube Draft does not exist.", true},
        {full + QStringList{"-cube", "Both"}, "Cube Both does not exist.", true},
        {full + QStringList{"-cube", "Sales", "-nodim", "-dim", "Time"},
         "Option 'nodim' not allowed with 'dim', 'alldims' or 'idim'", true},
        {full + QStringList{"-cube", "Nope", "-nodim", "-dim", "Time"}, "Cube Nope does not exist.", true},
        {full + QStringList{"-nodim", "-alldims"}, "Option 'nodim' not allowed with 'dim', 'alldims' or 'idim'", true},
        {full + QStringList{"-nodim", "-idim", missing}, "Option 'nodim' not allowed with 'dim', 'alldims' or 'idim'",
         true},
        {full + QStringList{"-cube", "Sales", "-dim", "time"}, "Dimension time does not exist.", true},
        {full + QStringList{"-dim", "Sales^Pay"}, "Dimension Sales^Pay does not exist.", true},
        {full + QStringList{"-idim", missing}, "Can not open inputfile " + missing, true},
        {full + QStringList{"-icube", repository.file(QString())},
         "Can not open inputfile " + repository.file(QString()), true},
        {full + QStringList{"-icube", blank}, "Cube     does not exist.", true},
    };
    for (const FatalCase& c : cases) {
        // The log is removed first so each case must leave exactly one line.
        QFile::remove(log);
        QStringList arguments = c.arguments;
        for (QString& argument : arguments) {
            if (argument == QLatin1String("LOG"))
                argument = log;
        }
        SCOPED_TRACE(qPrintable(arguments.join(QLatin1Char(' '))));
        EXPECT_EQ(run(arguments), exitAborted);
        const QStringList lines = logLines(repository.readFile(QStringLiteral("batch.log")));
        ASSERT_EQ(lines.size(), 1);
        if (c.exact)
            EXPECT_EQ(lines.first(), c.message);
        else
            EXPECT_TRUE(lines.first().startsWith(c.message)) << qPrintable(lines.first());
    }
    // Every case aborts before any processing, so all states stay 0.
    for (const char* dimension : {"Time", "Store"})
        EXPECT_EQ(state("dimension", dimension), 0);
    for (const char* cube : {"Sales", "Stock"})
        EXPECT_EQ(state("cube", cube), 0);
}

TEST_F(BatchMode, WithoutALogTheReasonIsShown)
{
    // Without -logfile the reason goes to a message box titled with the program name.
    host::testsupport::ScriptedMessageBoxes boxes;
    boxes.expect(QStringLiteral("Please specify outputfile name for log information, option  '-logfile <logfile>'"));
    EXPECT_EQ(run({"-machine", "srv", "-database", "Retail", "-allcubes"}), exitAborted);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("CubeRefresh"));
}

TEST_F(BatchMode, AnUnwritableLogShowsTheReasonInstead)
{
    // The folder does not exist, so every append to this log fails.
    const QString unwritable = repository.file(QStringLiteral("no/folder/run.log"));
    host::testsupport::ScriptedMessageBoxes boxes;
    boxes.expect(QStringLiteral("Unable to write to file '") + unwritable + QLatin1Char('\''))
        .expect(QStringLiteral("Database Nope does not exist !"));
    EXPECT_EQ(run({"-machine", "srv", "-database", "Nope", "-logfile", unwritable}), exitAborted);

    // Past the checks, the engine cannot open the log either: nothing is processed.
    boxes.expect(QStringLiteral("Unable to write to file '") + unwritable + QLatin1Char('\''))
        .expectContaining(QString());
    EXPECT_EQ(run({"-machine", "srv", "-database", "Retail", "-logfile", unwritable, "-allcubes"}), exitAborted);
    EXPECT_EQ(state("dimension", "Time"), 0);
}

TEST_F(BatchMode, AFailingStepIsLoggedAndTheRunGoesOn)
{
    // In the Shop database Stock fails, yet Sales is still processed and the finishing line still
    // ends the log.
    QStringList arguments = base("Shop");
    arguments << QStringLiteral("-cube") << QStringLiteral("Stock") << QStringLiteral("-cube")
              << QStringLiteral("Sales");
    EXPECT_EQ(run(arguments), exitStepsFailed);
    const QStringList messages = loggedMessages();
    EXPECT_TRUE(messages.contains(QStringLiteral("Error during processing cube 'Stock'")));
    EXPECT_EQ(messages.last(), QStringLiteral("Processing cubes and dimensions finished"));
    EXPECT_EQ(state("cube", "Sales", "Shop"), 1);
}

TEST_F(BatchMode, AJournalThatCannotBeCompactedIsToldOnceAndTheStepsStandDone)
{
    // A server folder that takes no new file, and a journal of states due to be written anew: every
    // step's line is added to the journal there, the compaction fails. For a process that may write
    // anywhere, the folder is a small file system of its own whose files are all used up.
    const QString longServer = QStringLiteral("long");
    const QString name = QStringLiteral("retail.json");
    const QString folder = QDir(repository.root()).filePath(longServer);
    QDir().mkpath(folder);
    const QByteArray folderBytes = QFile::encodeName(folder);
    // Four files: the folder itself, the document, its lock and its journal.
    if (::geteuid() == 0 && ::mount("tmpfs", folderBytes.constData(), "tmpfs", 0, "nr_inodes=4") != 0)
        GTEST_SKIP() << "no small file system of its own: " << std::strerror(errno);
    // The guard undoes the mount or restores write permission so the repository can be removed
    // afterwards.
    const auto unmount = qScopeGuard([&] {
        if (::geteuid() == 0)
            ::umount2(folderBytes.constData(), MNT_DETACH);
        else
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    repository.write(longServer, name, retailDocument());
    QByteArray journal;
    for (int i = 0; i < 70; ++i)
        journal += R"({"processState":1,"lastProcessed":"2024-01-01T00:00:00Z","objects":[["dimension","Time"]]})" "\n";
    repository.write(longServer, name + QStringLiteral(".states"), journal);
    // The lock file is created beforehand because the folder will take no new file once
    // restricted.
    repository.write(longServer, name + QStringLiteral(".lock"), QByteArray());
    if (::geteuid() != 0)
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    const QString reason = QString::fromLocal8Bit(std::strerror(::geteuid() == 0 ? ENOSPC : EACCES));

    EXPECT_EQ(run({QStringLiteral("-machine"), longServer, QStringLiteral("-database"), QStringLiteral("Retail"),
                   QStringLiteral("-logfile"), log, QStringLiteral("-allcubes")}),
              exitSuccess);
    const QStringList messages = loggedMessages();
    // The compaction failure is told once, right after the first dimension step, ending with the
    // system reason and the call name; no step counts as failed and the run exits with success.
    const QStringList told = messages.filter(QStringLiteral("could not be compacted"));
    ASSERT_EQ(told.size(), 1) << qPrintable(messages.join(QLatin1Char('\n')));
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("The processing was recorded, but its journal could not be compacted")))
        << qPrintable(told[0]);
    EXPECT_TRUE(told[0].endsWith(reason + QStringLiteral(". OlapDimension.Process"))) << qPrintable(told[0]);
    EXPECT_EQ(messages.indexOf(told[0]), messages.indexOf(QStringLiteral("Processing shared dimension 'Time'")) + 1);
    EXPECT_TRUE(messages.filter(QStringLiteral("Error during processing")).isEmpty());
    EXPECT_EQ(messages.last(), QStringLiteral("Processing cubes and dimensions finished"));
    for (const char* cube : {"Sales", "Stock", "Café", "Both"})
        EXPECT_EQ(cubeState(longServer, QStringLiteral("Retail"), QString::fromUtf8(cube)), 1) << cube;
}

TEST_F(BatchMode, ALoneOptionOrAnAllDimsWithAStrayTokenOpensTheWindow)
{
    // None of these lines starts an unattended run, so the window would open and no log is
    // written.
    for (const QStringList& arguments : {QStringList{}, QStringList{"-allcubes"}, QStringList{"-alldims", "stray"}}) {
        CubeRefreshForm form;
        form.Form_Load(joinArguments(arguments));
        EXPECT_FALSE(form.hasEnded()) << qPrintable(arguments.join(QLatin1Char(' ')));
        EXPECT_FALSE(form.batchMode);
    }
    EXPECT_FALSE(QFile::exists(log));
}
