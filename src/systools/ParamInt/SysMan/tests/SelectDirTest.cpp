/*
 * Tests the folder picker: a combo of mounted volumes, a list of folders and Select and Cancel
 * buttons. The fixture creates data/Sub and data/other in a temporary folder, and open() sets the
 * start folder before showing the picker. The folder list shows the chain of folders from the root
 * down to the opened folder, then its subfolders, each row indented by its depth. Select hands
 * back the highlighted folder through DirName(), while Cancel and closing the window leave it
 * empty. Folder names made of any bytes are compared through the native-name encoding, because
 * that is how they reach the disk.
 */
#include "frmSelectDir.h"

#include "BytesFolder.h"
#include "NameKinds.h"
#include "ScriptedMessageBoxes.h"

#include "host/NativeNames.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using host::testsupport::ScriptedMessageBoxes;

namespace {

class SelectDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two subfolders whose names differ in case order; the listing puts "other" before "Sub",
        // so it sorts without regard to case.
        QDir(folder.path()).mkpath("data/Sub");
        QDir(folder.path()).mkpath("data/other");
    }

    std::unique_ptr<frmSelectDir> open(const QString& start)
    {
        auto picker = std::make_unique<frmSelectDir>();
        // Must be called before show(), because the picker opens the folder when it is shown.
        picker->setDirName(start);
        picker->show();
        return picker;
    }

    QTemporaryDir folder;
};

TEST_F(SelectDirTest, ShowsTheWarningAndTheMountedVolumes)
{
    // An empty start folder leaves the picker at its default folder.
    auto picker = open({});
    EXPECT_EQ(picker->windowTitle(), "Select Directory");
    EXPECT_EQ(picker->findChild<QGroupBox*>("frmWarning")->title(), "Warning:");
    EXPECT_EQ(picker->findChild<QLabel*>("lblWarning")->text(),
              "This selection tool should only be used on the BroadBase server or a machine that has the same "
              "directory structure!");
    auto* drives = picker->findChild<QComboBox*>("Drive1");
    QStringList roots;
    // The expected list is every mounted volume whose root is an existing directory, in the order
    // QStorageInfo reports them.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (QFileInfo(volume.rootPath()).isDir())
            roots << volume.rootPath();
    }
    ASSERT_EQ(drives->count(), roots.size());
    for (int i = 0; i < drives->count(); ++i)
        EXPECT_EQ(drives->itemText(i), roots[i]);
    EXPECT_NE(drives->findText("/"), -1);
}

TEST_F(SelectDirTest, StartsInDirNameAndListsItsPathAndSubFolders)
{
    auto picker = open(folder.filePath("data"));
    EXPECT_EQ(picker->OpenedFolder(), folder.filePath("data"));
    auto* dirs = picker->findChild<QListWidget*>("Dir1");
    QStringList shown;
    for (int i = 0; i < dirs->count(); ++i)
        shown << dirs->item(i)->text().trimmed();
    // The chain starts at the file system root.
    EXPECT_EQ(shown.first(), "/");
    // The last three rows are the opened folder and its two subfolders, sorted without regard to
    // case.
    EXPECT_TRUE(shown.mid(shown.size() - 3) == QStringList({"data", "other", "Sub"})) << shown.join('|').toStdString();
}

TEST_F(SelectDirTest, AMissingStartFolderKeepsTheDefault)
{
    // The default folder is read from a picker that is never shown.
    const QString before = frmSelectDir().OpenedFolder();
    auto picker = open(folder.filePath("missing"));
    EXPECT_EQ(picker->OpenedFolder(), before);
}

TEST_F(SelectDirTest, SelectHandsBackTheHighlightedFolderAndCancelNothing)
{
    {
        auto picker = open(folder.filePath("data"));
        auto* dirs = picker->findChild<QListWidget*>("Dir1");
        // The last row is Sub, the last subfolder of data after sorting.
        dirs->setCurrentRow(dirs->count() - 1);  // Sub, highlighted but not opened
        picker->findChild<QPushButton*>("cmdSelect")->click();
        // Select hides the picker.
        EXPECT_FALSE(picker->isVisible());
        EXPECT_EQ(picker->DirName(), folder.filePath("data/Sub"));  // no drive letter: case kept
    }
    {
        auto picker = open(folder.filePath("data"));
        picker->findChild<QPushButton*>("cmdCancel")->click();
        // Cancel clears DirName() even though a folder was open.
        EXPECT_EQ(picker->DirName(), "");
    }
    {
        auto picker = open(folder.filePath("data"));
        picker->close();  // the window frame is a cancel too
        EXPECT_EQ(picker->DirName(), "");
    }
}

// A folder whose name holds any bytes is opened, listed in its parent and handed back by its bytes.
TEST_F(SelectDirTest, AFolderOfAnyNameIsOpenedListedAndHandedBack)
{
    // Each entry pairs a label with the raw bytes of a folder name. BytesFolder creates folders
    // from those bytes, and decodeNativeName and encodeNativeName convert between bytes and
    // QString.
    for (const auto& [kind, bytes] : host::testsupport::nameKinds()) {
        SCOPED_TRACE(kind);
        host::testsupport::BytesFolder files;
        files.makeFolder(bytes);
        files.makeFolder(bytes + "/Sub");
        auto picker = open(host::decodeNativeName(files.path(bytes)));
        // The opened folder, encoded again, must be the very bytes on disk.
        EXPECT_EQ(host::encodeNativeName(picker->OpenedFolder()), files.path(bytes));
        auto* dirs = picker->findChild<QListWidget*>("Dir1");
        ASSERT_EQ(dirs->item(dirs->count() - 1)->text().trimmed(), "Sub");
        dirs->setCurrentRow(dirs->count() - 1);
        picker->findChild<QPushButton*>("cmdSelect")->click();
        EXPECT_EQ(host::encodeNativeName(picker->DirName()), files.path(bytes + "/Sub"));

        // Reopening at the BytesFolder root, whose only subfolder is the one just made.
        picker = open(host::decodeNativeName(files.path("")));
        dirs = picker->findChild<QListWidget*>("Dir1");
        // Each row is one level deeper than the one above, two spaces per level, so the last row
        // has 2*(count-1) spaces. For example, with five rows the byte-named folder is shown after
        // eight spaces.
        ASSERT_EQ(dirs->item(dirs->count() - 1)->text(), QString(dirs->count() * 2 - 2, u' ') + host::decodeNativeName(bytes));
        // itemActivated is what a double click emits; the handler opens the activated folder.
        emit dirs->itemActivated(dirs->item(dirs->count() - 1));
        EXPECT_EQ(host::encodeNativeName(picker->OpenedFolder()), files.path(bytes));
    }
}

TEST_F(SelectDirTest, DoubleClickOpensAFolder)
{
    auto picker = open(folder.filePath("data"));
    auto* dirs = picker->findChild<QListWidget*>("Dir1");
    QListWidgetItem* sub = dirs->item(dirs->count() - 1);
    emit dirs->itemActivated(sub);
    EXPECT_EQ(picker->OpenedFolder(), folder.filePath("data/Sub"));
}

TEST_F(SelectDirTest, AVolumeThatIsNotReadyIsReportedAndChangesNothing)
{
    auto picker = open(folder.filePath("data"));
    auto* drives = picker->findChild<QComboBox*>("Drive1");
    const int before = drives->currentIndex();
    // An entry whose path does not exist, added at the end of the combo with the same text and
    // data.
    drives->addItem("/no/such/volume", "/no/such/volume");
    ScriptedMessageBoxes boxes;
    boxes.expect("Device unavailable");
    // Choosing it reports "Device unavailable" and keeps the folder that was open.
    drives->setCurrentIndex(drives->count() - 1);
    EXPECT_EQ(picker->OpenedFolder(), folder.filePath("data"));
    // The combo is put back on the volume that was chosen before.
    EXPECT_EQ(drives->currentIndex(), before);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // the busy pointer is gone again
}

TEST_F(SelectDirTest, ChoosingADriveOpensItsRoot)
{
    auto picker = open(folder.filePath("data"));
    auto* drives = picker->findChild<QComboBox*>("Drive1");
    int other = -1;
    // Looks for a ready volume other than the current one; the test is skipped if there is none.
    for (int i = 0; i < drives->count() && other < 0; ++i) {
        if (i != drives->currentIndex() && QStorageInfo(drives->itemText(i)).isReady())
            other = i;
    }
    if (other < 0)
        GTEST_SKIP() << "this machine has one volume only";
    ScriptedMessageBoxes boxes;
    drives->setCurrentIndex(other);
    // The root is compared after QDir::cleanPath, which drops a trailing separator other than the
    // root's own, so "/mnt/x/" becomes "/mnt/x".
    EXPECT_EQ(picker->OpenedFolder(), QDir::cleanPath(drives->itemText(other)));
}

} // namespace
