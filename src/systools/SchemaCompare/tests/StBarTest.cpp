#include "StBar.h"

#include "FormTestSupport.h"

#include <QImage>
#include <QLabel>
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
