#include "StBar.h"

#include "FileFunctions.h"
#include "FolderSizeWatch.h"
#include "FormTestSupport.h"

#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTimer>

namespace {

TEST(StBarTest, ShowsTheWorkFolderAndItsSizeAndRefreshesEveryThreeSeconds)
{
    formtest::WorkArea work;
    formtest::writeFile(WorkFolder() + QStringLiteral("/Schemas/big.sql"), QByteArray(1000000, 'x'));
    formtest::writeFile(WorkFolder() + QStringLiteral("/Prepared/also.sql"), QByteArray(1000000, 'y'));

    StBar bar;
    auto* folder = bar.findChild<QLabel*>(QStringLiteral("one"));
    auto* size = bar.findChild<QLabel*>(QStringLiteral("two"));
    ASSERT_NE(folder, nullptr);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(folder->text(), WorkFolder());
    EXPECT_EQ(size->text(), QStringLiteral("2 Mb"));

    auto* timer = bar.findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 3000);

    // A folder that is gone shows no size, and no message.
    RemoveWorkFolder();
    bar.Update();
    EXPECT_EQ(size->text(), QString());
    EXPECT_EQ(folder->text(), WorkFolder());
}

// Runs a shell command in the work folder, in a process of its own, as idba, diff or the user would
// change it while the program waits.
void changeFromOutside(const QString& command)
{
    QProcess shell;
    shell.setWorkingDirectory(WorkFolder());
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    ASSERT_TRUE(shell.waitForFinished(30000)) << command.toStdString();
    ASSERT_EQ(shell.exitCode(), 0) << command.toStdString() << shell.readAllStandardError().toStdString();
}

// After a large comparison the work folder holds tens of thousands of files. The refresh walks them
// only after something in the folder changed; at rest it looks at the system's change queue alone.
TEST(StBarTest, TheRefreshMeasuresTheFolderAgainOnlyAfterSomethingInItChanged)
{
    formtest::WorkArea work;
    for (const char* schema : {"WHSSAL12", "WHSFIN12"})
        formtest::writeFile(WorkFolder() + QStringLiteral("/Prepared/Original/%1/TABLE/ORDERS.sql").arg(QLatin1String(schema)),
                            QByteArray(1500, 'x'));
    StBar bar;
    auto* size = bar.findChild<QLabel*>(QStringLiteral("two"));
    auto* watch = bar.findChild<FolderSizeWatch*>();
    ASSERT_NE(size, nullptr);
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(size->text(), QStringLiteral("3 Kb"));

    const auto refreshesAtRest = [&] {
        const int walks = watch->measurements();
        for (int tick = 0; tick < 3; ++tick)
            bar.Update();
        EXPECT_EQ(watch->measurements(), walks);
    };
    refreshesAtRest();

    const struct {
        const char* change;
        const char* command;
    } changes[] = {
        {"a file grows deep down", "printf '%1000s' >> Prepared/Original/WHSSAL12/TABLE/ORDERS.sql"},
        {"new folders with a file", "mkdir -p Prepared/SIDE/WHSSAL12/VIEW && head -c 2000000 /dev/zero > Prepared/SIDE/WHSSAL12/VIEW/V.sql"},
        {"a file in a new folder grows", "head -c 500000 /dev/zero >> Prepared/SIDE/WHSSAL12/VIEW/V.sql"},
        {"a file is cut short", "truncate -s 10 Prepared/SIDE/WHSSAL12/VIEW/V.sql"},
        {"a folder is moved in", "mkdir -p ../moved/in && head -c 3000 /dev/zero > ../moved/in/f && mv ../moved Prepared/Original/WHSFIN12/"},
        {"a file in a moved folder grows", "printf '%3000s' >> Prepared/Original/WHSFIN12/moved/in/f"},
        {"a folder is moved out", "mv Prepared/Original/WHSFIN12 .. "},
        {"a folder is removed", "rm -r Prepared/SIDE"},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        const int walks = watch->measurements();
        changeFromOutside(QString::fromLatin1(c.command));
        bar.Update();
        EXPECT_EQ(watch->measurements(), walks + 1);
        EXPECT_EQ(size->text(), FolderSizeText(WorkFolder()));
        refreshesAtRest();
    }

    // The program's own writes count alike.
    formtest::writeFile(WorkFolder() + QStringLiteral("/OverallDiffReport.txt"), QByteArray(2000000, 'r'));
    bar.Update();
    EXPECT_EQ(size->text(), QStringLiteral("2 Mb"));
    refreshesAtRest();

    // A work folder that is gone shows no size; made anew, it is measured and watched again.
    RemoveWorkFolder();
    bar.Update();
    EXPECT_EQ(size->text(), QString());
    CreateWorkFolder();
    formtest::writeFile(WorkFolder() + QStringLiteral("/BBTaskResult.txt"), QByteArray(1200, 'b'));
    bar.Update();
    EXPECT_EQ(size->text(), SizeText(1200));
    refreshesAtRest();
    changeFromOutside(QStringLiteral("head -c 5000 /dev/zero >> BBTaskResult.txt"));
    bar.Update();
    EXPECT_EQ(size->text(), SizeText(6200));
}

} // namespace

namespace {

// A work folder below a long temporary path: its panel keeps its width and shows the path shortened
// in the middle, where a plain label would cut its end off; the tool tip holds the whole path.
TEST(StBarTest, AWorkFolderLongerThanItsPanelIsShortenedInTheMiddle)
{
    formtest::WorkArea work;
    StBar bar;
    bar.show();
    auto* folder = bar.findChild<QLabel*>(QStringLiteral("one"));
    ASSERT_NE(folder, nullptr);
    const int width = folder->width();
    EXPECT_EQ(folder->toolTip(), WorkFolder());

    const QString longPath = WorkFolder() + QStringLiteral("/a very long folder name").repeated(6);
    folder->setText(longPath);
    EXPECT_EQ(folder->width(), width);
    QLabel plain(longPath);
    plain.setFont(folder->font());
    plain.resize(folder->size());
    const auto picture = [](QWidget& widget) {
        QImage image(widget.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        widget.render(&image);
        return image;
    };
    EXPECT_NE(picture(*folder), picture(plain));
}

} // namespace
