/*
 * Tests a folder picker built from a drive combo box and a folder list box, both found by object
 * name. Each test drives it through setPath, by emitting itemActivated on a list entry, or by
 * changing the combo's current index. It then checks path(), the Change and DriveChange signals,
 * the list entries and their Qt::UserRole data, and any message boxes caught by
 * ScriptedMessageBoxes. WorkArea supplies real folders, and the operation state decides whether a
 * missing folder is reported.
 */
#include "DirCtrl.h"

#include "FolderListBox.h"
#include "FormTestSupport.h"

#include "host/Environment.h"
#include "host/NativeNames.h"

#include "BytesFolder.h"
#include "NameKinds.h"

#include "ScriptedMessageBoxes.h"

#include <QComboBox>
#include <functional>

using host::testsupport::ScriptedMessageBoxes;

namespace {

// Members are built in declaration order, so the work area exists before the picker, and both
// child lookups run on a fully constructed picker.
class DirCtrlTest : public ::testing::Test {
protected:
    formtest::WorkArea work;
    DirCtrl picker;
    // "Drive1" and "dirDir" must match the object names DirCtrl gives its children; if they do
    // not, findChild returns null and every test that uses the pointer crashes.
    QComboBox* drives = picker.findChild<QComboBox*>(QStringLiteral("Drive1"));
    FolderListBox* folders = picker.findChild<FolderListBox*>(QStringLiteral("dirDir"));
};

TEST_F(DirCtrlTest, SelectingAFolderSelectsItsDriveAndListsItsSubFolders)
{
    const QString folder = work.folder(QStringLiteral("a/b"));
    work.folder(QStringLiteral("a/b/child"));
    // The counter is connected before setPath, so it sees the change; EXPECT_GE at 39 allows one
    // call to emit Change more than once.
    formtest::SignalCounter changes(&picker, &DirCtrl::Change);

    // The "/./" segment checks that the picker normalises what it is given: path() must equal
    // QDir::cleanPath of the real folder.
    picker.setPath(work.path() + QStringLiteral("/a/./b"));

    EXPECT_EQ(picker.path(), QDir::cleanPath(folder));
    EXPECT_GE(changes.count(), 1);
    EXPECT_EQ(drives->currentText(), DirCtrl::driveOf(folder));
    // Entries are matched by their ending because their shown text carries a prefix before the
    // name (see 118), while the full path is kept under Qt::UserRole.
    EXPECT_FALSE(folders->findItems(QStringLiteral("child"), Qt::MatchEndsWith).isEmpty());
}

TEST_F(DirCtrlTest, OpeningAListedFolderSelectsIt)
{
    const QString folder = work.folder(QStringLiteral("top"));
    work.folder(QStringLiteral("top/inner"));
    picker.setPath(folder);

    const QList<QListWidgetItem*> entries = folders->findItems(QStringLiteral("inner"), Qt::MatchEndsWith);
    ASSERT_EQ(entries.size(), 1);
    // Emitting the signal does what a double-click or Enter on the entry would do, without real
    // input events.
    emit folders->itemActivated(entries.first());

    EXPECT_EQ(picker.path(), folder + QStringLiteral("/inner"));
}

// Folders whose names begin with "." (the demo keeps its medium in one) are listed like any other.
TEST_F(DirCtrlTest, FoldersWhoseNamesBeginWithADotAreListedAndCanBeOpened)
{
    const QString folder = work.folder(QStringLiteral("demo"));
    work.folder(QStringLiteral("demo/.medium"));
    work.folder(QStringLiteral("demo/plain"));
    picker.setPath(folder);

    const QList<QListWidgetItem*> entries = folders->findItems(QStringLiteral(".medium"), Qt::MatchEndsWith);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(folders->findItems(QStringLiteral("plain"), Qt::MatchEndsWith).size(), 1);
    emit folders->itemActivated(entries.first());
    EXPECT_EQ(picker.path(), folder + QStringLiteral("/.medium"));
}

// Opening the selected folder once more, from the list or by the program, lists it afresh without
// counting as a change of folder.
TEST_F(DirCtrlTest, OpeningTheSelectedFolderAgainShowsFoldersMadeMeanwhile)
{
    const QString folder = work.folder(QStringLiteral("open"));
    picker.setPath(folder);
    // Connected only after the first setPath, so only the two reopenings below could be counted.
    formtest::SignalCounter changes(&picker, &DirCtrl::Change);

    const struct {
        const char* made;
        std::function<void()> openAgain;
    } ways[] = {
        {"from-the-list", [&] { emit folders->itemActivated(folders->currentItem()); }},
        {"by-the-program", [&] { picker.setPath(folder); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.made);
        // The folder is made after the list was filled, so the check at 90 confirms that the list
        // does not refresh by itself.
        work.folder(QStringLiteral("open/") + QLatin1String(way.made));
        EXPECT_TRUE(folders->findItems(QLatin1String(way.made), Qt::MatchEndsWith).isEmpty());
        way.openAgain();
        EXPECT_EQ(folders->findItems(QLatin1String(way.made), Qt::MatchEndsWith).size(), 1);
        EXPECT_EQ(picker.path(), folder);
        // The current entry stays the selected folder itself, identified by the path stored under
        // Qt::UserRole.
        EXPECT_EQ(folders->currentItem()->data(Qt::UserRole).toString(), folder);
    }
    EXPECT_EQ(changes.count(), 0);
}

// A folder whose name holds any bytes is selected, listed with the folders in it and above it, and
// opened from the list of its parent, each time by its own bytes.
TEST_F(DirCtrlTest, AFolderOfAnyNameIsSelectedListedAndOpened)
{
    // Each kind pairs a label with raw name bytes. decodeNativeName gives the QString the picker
    // takes, and encodeNativeName turns its answer back into bytes, so the comparisons check that
    // the round trip loses nothing.
    for (const auto& [kind, bytes] : host::testsupport::nameKinds()) {
        SCOPED_TRACE(kind);
        host::testsupport::BytesFolder files;
        const QString folder = host::decodeNativeName(files.makeFolder(bytes));
        files.makeFolder(bytes + "/inner");
        const QString parent = host::decodeNativeName(files.path(""));
        // Built with no expectation, the scripted boxes fail the test if any box is shown.
        ScriptedMessageBoxes boxes;  // no box is expected

        picker.setPath(folder);
        EXPECT_EQ(host::encodeNativeName(picker.path()), files.path(bytes));
        EXPECT_EQ(drives->currentText(), DirCtrl::driveOf(parent));
        ASSERT_EQ(folders->findItems(QStringLiteral("inner"), Qt::MatchEndsWith).size(), 1);
        emit folders->itemActivated(folders->findItems(QStringLiteral("inner"), Qt::MatchEndsWith).first());
        EXPECT_EQ(host::encodeNativeName(picker.path()), files.path(bytes + "/inner"));
        // the folder's own entry in the chain above, by its name as shown
        const QList<QListWidgetItem*> own = folders->findItems(QLatin1Char(' ') + host::decodeNativeName(bytes), Qt::MatchEndsWith);
        ASSERT_EQ(own.size(), 1);
        EXPECT_EQ(host::encodeNativeName(own.first()->data(Qt::UserRole).toString()), files.path(bytes));

        // From the parent, the same folder appears as a child entry, and opening it must reach the
        // same bytes.
        picker.setPath(parent);
        const QList<QListWidgetItem*> listed = folders->findItems(QLatin1Char(' ') + host::decodeNativeName(bytes), Qt::MatchEndsWith);
        ASSERT_EQ(listed.size(), 1);
        emit folders->itemActivated(listed.first());
        EXPECT_EQ(host::encodeNativeName(picker.path()), files.path(bytes));
    }
}

TEST_F(DirCtrlTest, AMissingFolderKeepsTheSelectionAndIsReportedExceptWhileAWindowLoads)
{
    const QString folder = work.folder(QStringLiteral("kept"));
    picker.setPath(folder);
    const QString missing = work.path() + QStringLiteral("/gone");

    // While a window loads, the missing folder is neither reported nor selected, and the state is
    // left as it was.
    setOperationState(StateLoading);
    picker.setPath(missing); // a scripted box would fail the test if one were shown
    EXPECT_EQ(picker.path(), folder);
    EXPECT_EQ(OperationState(), StateLoading);

    setOperationState(StateIdle);
    {
        ScriptedMessageBoxes boxes;
        // Once idle, exactly one box must appear, and its text must contain the missing path.
        boxes.expectContaining(missing);
        picker.setPath(missing);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().first().title, QStringLiteral("QuorVYX Differ - Error"));
    }
    EXPECT_EQ(picker.path(), folder);
    EXPECT_EQ(OperationState(), StateIdle);
}

TEST_F(DirCtrlTest, ChoosingADriveMovesTheFolderListThereAndTellsTheHost)
{
    picker.setPath(work.folder(QStringLiteral("start")));
    // A volume of its own, as a drive list would show it.
    const QString drive = work.folder(QStringLiteral("volume"));
    // A plain test folder is added to the combo; setting it as current runs the picker's drive
    // handling, which moves the path there and emits DriveChange exactly once.
    drives->addItem(drive);
    formtest::SignalCounter driveChanges(&picker, &DirCtrl::DriveChange);

    drives->setCurrentIndex(drives->findText(drive));

    EXPECT_EQ(picker.path(), drive);
    EXPECT_EQ(driveChanges.count(), 1);
}

TEST_F(DirCtrlTest, ADriveThatCannotBeReadIsReportedAsErrorAndThePickerGoesBack)
{
    const QString folder = work.folder(QStringLiteral("before"));
    picker.setPath(folder);
    const QString previousDrive = drives->currentText();
    // This folder is never created, so choosing it as a drive cannot be read.
    const QString emptyDrive = work.path() + QStringLiteral("/no-medium");
    drives->addItem(emptyDrive);

    ScriptedMessageBoxes boxes;
    boxes.expectContaining(emptyDrive);
    drives->setCurrentIndex(drives->findText(emptyDrive));

    ASSERT_EQ(boxes.shown().size(), 1);
    // The title here is plain "Error", unlike the titled box for a missing folder at 147.
    EXPECT_EQ(boxes.shown().first().title, QStringLiteral("Error"));
    EXPECT_EQ(picker.path(), folder);
    // The combo returns to the drive it showed before, and the folder stays unchanged.
    EXPECT_EQ(drives->currentText(), previousDrive);
    EXPECT_EQ(OperationState(), StateIdle);
}

TEST_F(DirCtrlTest, TheDriveListStaysAtTheBottomButNeverClimbsAboveThreeOfItsHeights)
{
    struct Case {
        int heightTwips;
        int expectedDriveTopTwips;
    };
    // Worked cases: at 3480 twips, the drive list's top is 3480 − 315 − 30 = 3135. At 600 and at
    // 0, that formula would go too high, so the top stays at 3 × 315 = 945, below the picker's own
    // bottom.
    const int driveHeight = 315;
    // The picker is shown so that resizing lays out its children.
    picker.show();
    for (const Case& c : {Case{3480, 3480 - driveHeight - 30}, Case{600, 3 * driveHeight}, Case{0, 3 * driveHeight}}) {
        picker.resize(host::twipsToPixels(4560), host::twipsToPixels(c.heightTwips));
        // A tolerance of one pixel allows for rounding in the twips-to-pixels conversion.
        EXPECT_NEAR(drives->y(), host::twipsToPixels(c.expectedDriveTopTwips), 1) << c.heightTwips;
        EXPECT_GE(drives->y(), folders->height()) << c.heightTwips;
        EXPECT_EQ(folders->width(), picker.width());
        EXPECT_EQ(drives->width(), picker.width());
    }
}

TEST_F(DirCtrlTest, ToolTipOfTheDriveListOnlyWhenOneIsGiven)
{
    // The second call, given one text only, replaces the folder list's tip and leaves the drive
    // list's tip as "drives".
    picker.SetToolTip(QStringLiteral("folders"), QStringLiteral("drives"));
    picker.SetToolTip(QStringLiteral("folders again"));
    EXPECT_EQ(folders->toolTip(), QStringLiteral("folders again"));
    EXPECT_EQ(drives->toolTip(), QStringLiteral("drives"));
}

} // namespace
