#include "StBar.h"

#include "FormTestSupport.h"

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
