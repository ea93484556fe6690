/*
 * Tests the directories dialog. Each test presets its read directory, file pool directory and FTP
 * flag, shows it, edits its line edits and clicks its buttons. It then checks the dialog's fields,
 * its visibility, DirChanged and any message box raised. ScriptedMessageBoxes answers the
 * questions OK asks, whenModal drives the folder picker that Browse opens, and TemporaryRegistry
 * supplies the installation's folder when the read box is empty. Files are made in each test's own
 * QTemporaryDir.
 */
#include "DialogsTestSupport.h"
#include "frmDirectories.h"
#include "frmSelectDir.h"

#include "BytesFolder.h"
#include "NameKinds.h"
#include "ScriptedMessageBoxes.h"
#include "TemporaryRegistry.h"

#include "host/NativeNames.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using host::testsupport::ScriptedMessageBoxes;
using host::testsupport::TemporaryRegistry;
namespace mb = host::mb;

namespace {

// The expected box text is the reason followed by this suffix, e.g. missingReason + two CRLF pairs
// + the question.
const QString keepQuestion = "\r\n\r\nDo you want to keep this path?";
const QString missingReason = "VYX Read Directory does not exist.";
const QString noFilesReason = "The VYX Read Directory does not contain any .bcp files. \r\n"
                              "Broadbase needs .bcp files for uploading data.\r\n"
                              "TIP: For the standard templates you can copy the .bcp files from the installation CD.";

// Creates an empty file; a failed ASSERT_TRUE only returns from this helper, and the calling test
// goes on.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

class DirectoriesTest : public ::testing::Test {
protected:
    // The fields are set before show(), and the tests expect the boxes to show them (the pool box
    // reads "/pool/kept" in the FTP test).
    std::unique_ptr<frmDirectories> open(const QString& readDir, const QString& poolDir = "/pool", bool useFtp = true)
    {
        auto dialog = std::make_unique<frmDirectories>();
        dialog->m_sVYXReadDir = readDir;
        dialog->m_sFilePoolDir = poolDir;
        dialog->m_bUseFTP = useFtp;
        dialog->show();
        // The box pointers are looked up again on each open, so they always belong to the latest
        // dialog.
        readBox = dialog->findChild<QLineEdit*>("txtVYXReadDir");
        poolBox = dialog->findChild<QLineEdit*>("txtFilePoolDir");
        return dialog;
    }

    static void click(QWidget& d, const char* name) { d.findChild<QPushButton*>(name)->click(); }

    QTemporaryDir folder;
    QLineEdit* readBox = nullptr;
    QLineEdit* poolBox = nullptr;
};

TEST_F(DirectoriesTest, ControlsCarryTheirCaptions)
{
    auto d = open(folder.path());
    EXPECT_EQ(d->windowTitle(), "Change directories");
    EXPECT_EQ(d->findChild<QLabel*>("lblVYXReadDir")->text(), "VYX Read Directory");
    EXPECT_EQ(d->findChild<QLabel*>("lblFilePool")->text(), "FilePool Directory");
    EXPECT_EQ(d->findChild<QPushButton*>("cmdOk")->text(), "&OK");
    EXPECT_TRUE(d->findChild<QPushButton*>("cmdOk")->isDefault());
    EXPECT_EQ(d->findChild<QPushButton*>("cmdCancel")->text(), "&Cancel");
    EXPECT_EQ(d->findChild<QPushButton*>("cmdBrowse")->text(), "&Browse...");
}

TEST_F(DirectoriesTest, ReadDirectoryCheckAcceptsLoadFilesAndAsksOtherwise)
{
    // Three folders: one with a lowercase .bcp, one with only an uppercase .BCP, and one with no
    // .bcp at all.
    QDir(folder.path()).mkdir("withfiles");
    touch(folder.filePath("withfiles/orders.bcp"));
    QDir(folder.path()).mkdir("upper");
    touch(folder.filePath("upper/ORDERS.BCP"));
    QDir(folder.path()).mkdir("nofiles");
    touch(folder.filePath("nofiles/orders.txt"));

    // When reason is empty, no box is expected and answer is not used.
    struct Case {
        QString readDir;
        QString reason;  // empty: no question
        int answer;
        bool closes;
    } cases[] = {
        {folder.filePath("withfiles"), "", 0, true},
        {folder.filePath("upper"), "", 0, true},
        {folder.filePath("nofiles"), noFilesReason, mb::No, false},
        {folder.filePath("nofiles"), noFilesReason, mb::Yes, true},
        {folder.filePath("missing"), missingReason, mb::No, false},
        {folder.filePath("missing"), missingReason, mb::Yes, true},
        {"", missingReason, mb::Yes, true},
    };
    // For example, "nofiles" answered No: the box appears, the dialog stays open, DirChanged stays
    // false and the read directory is still "/before".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readDir.toStdString() + " " + std::to_string(c.answer));
        auto d = open("/before");
        readBox->setText(c.readDir);
        // A new script for each case, so one case's expectation cannot answer another case's box.
        ScriptedMessageBoxes boxes;
        if (!c.reason.isEmpty())
            boxes.expect(c.reason + keepQuestion, c.answer);
        click(*d, "cmdOk");
        if (!c.reason.isEmpty()) {
            // value(0) gives a default entry when no box was shown, so the comparison fails rather
            // than reading past the list.
            EXPECT_EQ(boxes.shown().value(0).style, mb::YesNo | mb::Exclamation);
        }
        EXPECT_EQ(d->isVisible(), !c.closes);
        EXPECT_EQ(d->DirChanged, c.closes);
        EXPECT_EQ(d->m_sVYXReadDir, c.closes ? c.readDir : QString("/before"));
    }
}

// A read directory whose name holds any bytes is looked into by its bytes: its load files count.
TEST_F(DirectoriesTest, AReadDirectoryOfAnyNameIsLookedIntoByItsBytes)
{
    // Each name kind gives raw bytes: the folder is made from them, the box gets their decoded
    // form, and encoding the accepted path must give back the same bytes.
    for (const auto& [kind, bytes] : host::testsupport::nameKinds()) {
        SCOPED_TRACE(kind);
        host::testsupport::BytesFolder files;
        files.makeFolder(bytes);
        files.write(bytes + "/orders.bcp", "");
        const QString readDir = host::decodeNativeName(files.path(bytes));
        auto d = open("/before");
        readBox->setText(readDir);
        ScriptedMessageBoxes boxes;  // no question is expected
        click(*d, "cmdOk");
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(host::encodeNativeName(d->m_sVYXReadDir), files.path(bytes));
    }
}

TEST_F(DirectoriesTest, OkTrimsBlanksAndOneTrailingSeparator)
{
    touch(folder.filePath("a.bcp"));
    auto d = open(folder.path());
    // Blanks are trimmed first, then one separator: "  <folder>/ " becomes "<folder>", and
    // "C:\pool\\" loses just one backslash.
    readBox->setText("  " + folder.path() + "/ ");
    poolBox->setText("C:\\pool\\\\");
    ScriptedMessageBoxes boxes;
    click(*d, "cmdOk");
    EXPECT_TRUE(d->DirChanged);
    EXPECT_EQ(d->m_sVYXReadDir, folder.path());
    EXPECT_EQ(d->m_sFilePoolDir, "C:\\pool\\");
}

TEST_F(DirectoriesTest, OkWithoutChangesLeavesDirChangedFalse)
{
    // The values equal those the dialog opened with, so OK closes it without setting DirChanged.
    touch(folder.filePath("a.bcp"));
    auto d = open(folder.path(), "/pool");
    ScriptedMessageBoxes boxes;
    click(*d, "cmdOk");
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->DirChanged);
}

TEST_F(DirectoriesTest, CancelChangesNothing)
{
    auto d = open(folder.path());
    // Text typed before Cancel is dropped and the field keeps its opening value.
    readBox->setText("/elsewhere");
    click(*d, "cmdCancel");
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->DirChanged);
    EXPECT_EQ(d->m_sVYXReadDir, folder.path());
}

TEST_F(DirectoriesTest, WithoutFtpTheFilePoolCannotBeEditedButKeepsItsValue)
{
    touch(folder.filePath("a.bcp"));
    auto d = open(folder.path(), "/pool/kept", false);
    EXPECT_FALSE(poolBox->isEnabled());
    EXPECT_FALSE(d->findChild<QLabel*>("lblFilePool")->isEnabled());
    EXPECT_EQ(poolBox->text(), "/pool/kept");
    // The read path has a trailing separator, while the disabled pool box must come back
    // unchanged.
    readBox->setText(folder.path() + "/");
    ScriptedMessageBoxes boxes;
    click(*d, "cmdOk");
    EXPECT_EQ(d->m_sFilePoolDir, "/pool/kept");
}

TEST_F(DirectoriesTest, BrowseStartsInTheReadDirectoryOrTheModelerFolder)
{
    QDir(folder.path()).mkdir("chosen");
    {   // the read box names the start folder; the pick replaces it
        auto d = open(folder.path());
        // The handler is registered before Browse is clicked, because the picker is modal and the
        // click returns only after it closes.
        dialogs_test::whenModal<frmSelectDir>([&](frmSelectDir& picker) {
            EXPECT_EQ(picker.DirName(), folder.path());
            EXPECT_EQ(picker.OpenedFolder(), folder.path());
            EXPECT_TRUE(picker.OpenFolder(folder.filePath("chosen")));
            picker.findChild<QPushButton*>("cmdSelect")->click();
        });
        click(*d, "cmdBrowse");
        EXPECT_EQ(readBox->text(), folder.filePath("chosen"));
    }
    {   // an empty box starts in the modeler folder; a cancelled pick leaves the box
        // The installation's folder is "chosen"; the picker's DirName then carries a trailing "/"
        // while OpenedFolder does not.
        TemporaryRegistry registry(TemporaryRegistry::installation("1.0", {}, folder.filePath("chosen")));
        auto d = open("");
        dialogs_test::whenModal<frmSelectDir>([&](frmSelectDir& picker) {
            EXPECT_EQ(picker.DirName(), folder.filePath("chosen") + "/");
            EXPECT_EQ(picker.OpenedFolder(), folder.filePath("chosen"));
            picker.findChild<QPushButton*>("cmdCancel")->click();
        });
        click(*d, "cmdBrowse");
        EXPECT_EQ(readBox->text(), "");
    }
}

} // namespace
