/*
 * A dialog that edits two directories for its caller: the read directory that must hold .bcp load
 * files, and a file pool directory. The caller sets the public members before showing the dialog
 * and reads them back once it hides. On the first show, Form_Load copies the members into the
 * boxes. OK trims both texts, checks the read directory through the hidden File1 list, and writes
 * the members back only when a box differs from them, which sets DirChanged. Cancel and a refused
 * check leave the members untouched.
 */
#include "frmDirectories.h"

#include "SysManDialogs.h"
#include "SysManModule.h"
#include "frmSelectDir.h"

#include "host/Guard.h"
#include "host/MessageBox.h"
#include "host/NativeNames.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmDirectories::frmDirectories(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDirectories"));
    setWindowTitle(QStringLiteral("Change directories"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lblVYXReadDir = new QLabel(QStringLiteral("VYX Read Directory"), this);
    lblVYXReadDir->setObjectName(QStringLiteral("lblVYXReadDir"));
    txtVYXReadDir = new QLineEdit(this);
    txtVYXReadDir->setObjectName(QStringLiteral("txtVYXReadDir"));
    lblFilePool = new QLabel(QStringLiteral("FilePool Directory"), this);
    lblFilePool->setObjectName(QStringLiteral("lblFilePool"));
    txtFilePoolDir = new QLineEdit(this);
    txtFilePoolDir->setObjectName(QStringLiteral("txtFilePoolDir"));

    cmdOk = new QPushButton(QStringLiteral("&OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // Enter triggers OK. Cancel and Browse have autoDefault off, so giving them focus does not
    // move Enter to them.
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdBrowse = new QPushButton(QStringLiteral("&Browse..."), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setAutoDefault(false);

    // Only used to look for load files; never shown.
    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->hide();

    auto* grid = new QGridLayout;
    grid->addWidget(lblVYXReadDir, 0, 0);
    grid->addWidget(txtVYXReadDir, 0, 1);
    grid->addWidget(cmdBrowse, 0, 2);
    grid->addWidget(lblFilePool, 1, 0);
    grid->addWidget(txtFilePoolDir, 1, 1);
    grid->setColumnMinimumWidth(1, 300);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The window's size follows the layout, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // OK and Browse run inside host::guarded. Cancel calls its handler directly.
    connect(cmdOk, &QPushButton::clicked, this, [this] { host::guarded([this] { cmdOk_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { host::guarded([this] { cmdBrowse_Click(); }); });
}

void frmDirectories::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // loaded_ lets Form_Load run on the first show only. Members set after that are not reloaded,
    // and a dialog shown again keeps whatever its boxes held.
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
}

void frmDirectories::Form_Load()
{
    // Without FTP there is no file pool to fetch from: the box keeps its value but cannot be edited.
    txtFilePoolDir->setEnabled(m_bUseFTP);
    lblFilePool->setEnabled(m_bUseFTP);
    // Cleared on each load, so a result from an earlier use of the dialog is not read as this
    // one's.
    DirChanged = false;
    txtVYXReadDir->setText(m_sVYXReadDir);
    txtFilePoolDir->setText(m_sFilePoolDir);
}

void frmDirectories::cmdOk_Click()
{
    // Both texts are trimmed before the check and the comparison, so the stored values and the
    // test below use the trimmed form.
    txtFilePoolDir->setText(SysMan::TrimFolderText(txtFilePoolDir->text()));
    txtVYXReadDir->setText(SysMan::TrimFolderText(txtVYXReadDir->text()));
    // A refused check returns with the dialog still open and the members unchanged.
    if (!CheckReadDirectory())
        return;
    // For example, with members "C:\a" and "C:\p" and only the pool box changed to "C:\q",
    // DirChanged becomes true and both members are written.
    if (txtVYXReadDir->text() != m_sVYXReadDir || txtFilePoolDir->text() != m_sFilePoolDir) {
        DirChanged = true;
        m_sVYXReadDir = txtVYXReadDir->text();
        m_sFilePoolDir = txtFilePoolDir->text();
    } else {
        DirChanged = false;
    }
    // The dialog hides without setting a result code, so callers learn the outcome from DirChanged
    // and the members.
    hide();
}

void frmDirectories::cmdCancel_Click()
{
    DirChanged = false;
    hide();
}

bool frmDirectories::CheckReadDirectory()
{
    const QString folder = txtVYXReadDir->text();
    // An empty path counts as missing without asking the host.
    const bool exists = !folder.isEmpty() && host::isNativeFolder(folder);
    // The list is cleared on each check, so its count reflects only this folder.
    File1->clear();
    if (exists) {
        // Load file names compare without regard to case, as on the server; hidden files are left out.
        for (const QString& name : host::folderNames(folder).value_or(QStringList())) {
            // "DATA.BCP" matches as well. A folder named "x.bcp" does not, because the entry must
            // be a file.
            if (!name.startsWith(u'.') && name.endsWith(QLatin1String(".bcp"), Qt::CaseInsensitive)
                && host::isNativeFile(host::nativeChildName(folder, name)))
                File1->addItem(name);
        }
        if (File1->count() > 0)
            return true;
    }
    const QString crlf = QStringLiteral("\r\n");
    // There are two reasons: the folder exists but holds no .bcp file, or the path is empty or
    // missing.
    const QString reason = exists
        ? QStringLiteral("The VYX Read Directory does not contain any .bcp files. ") + crlf +
              QStringLiteral("Broadbase needs .bcp files for uploading data.") + crlf +
              QStringLiteral("TIP: For the standard templates you can copy the .bcp files from the installation CD.")
        : QStringLiteral("VYX Read Directory does not exist.");
    const int answer = host::msgBox(reason + crlf + crlf + QStringLiteral("Do you want to keep this path?"),
                                    host::mb::YesNo | host::mb::Exclamation);
    // Yes keeps the path and lets OK go on. No keeps the dialog open for another path.
    return answer == host::mb::Yes;
}

void frmDirectories::cmdBrowse_Click()
{
    QString start = txtVYXReadDir->text();
    // With the box empty, GetModelerFolder may supply a starting folder. When it fails, anything
    // it wrote is cleared, so the picker starts with no folder.
    if (start.isEmpty() && !SysMan::GetModelerFolder(start))
        start.clear();
    frmSelectDir picker(this);
    picker.setDirName(start);
    picker.exec();
    // An empty DirName leaves the box as it was. Only the read directory has a picker; the pool
    // directory is typed.
    if (!picker.DirName().isEmpty())
        txtVYXReadDir->setText(picker.DirName());
}
