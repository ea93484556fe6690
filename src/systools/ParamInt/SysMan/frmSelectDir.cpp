/*
 * Picks a directory by browsing the mounted volumes and their folders. fillDrives lists the
 * volumes whose root is a folder. OpenFolder rebuilds Dir1 as the chain from the volume's root
 * down to the open folder, each level indented, followed by that folder's sub-folders, and keeps
 * Drive1 on the volume that holds the folder. Choosing a drive opens its root, and activating an
 * entry opens that entry's folder. fillingDrives_ stops Drive1's changes made by the program from
 * reaching Drive1_Change. On closing, done turns the highlighted entry into dirName_, but only
 * after Select.
 */
#include "frmSelectDir.h"

#include "SysManDialogs.h"
#include "SysManModule.h"

#include "host/BusyCursor.h"
#include "host/Environment.h"
#include "host/Error.h"
#include "host/FormFit.h"
#include "host/Guard.h"
#include "host/NativeNames.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>
#include <optional>

namespace {

// Each Dir1 item keeps its full path under this role, while its text is the indented short name.
constexpr int PathRole = Qt::UserRole;
// The number the folder list's error carries when a volume cannot be read.
constexpr std::uint32_t DeviceUnavailable = 68;

} // namespace

frmSelectDir::frmSelectDir(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectDir"));
    setWindowTitle(QStringLiteral("Select Directory"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Dir1 = new QListWidget(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setMinimumHeight(200);
    // Folder names can be long; the list shows them whole and scrolls sideways.
    host::scrollSideways(Dir1);

    cmdSelect = new QPushButton(QStringLiteral("&Select"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdSelect->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    frmWarning = new QGroupBox(QStringLiteral("Warning:"), this);
    frmWarning->setObjectName(QStringLiteral("frmWarning"));
    lblWarning = new QLabel(
        QStringLiteral("This selection tool should only be used on the BroadBase server or a machine that has the same "
                       "directory structure!"),
        frmWarning);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    lblWarning->setWordWrap(true);
    lblWarning->setTextFormat(Qt::PlainText);
    auto* warningLayout = new QVBoxLayout(frmWarning);
    warningLayout->addWidget(lblWarning);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Drive1);
    // The stretch factor gives Dir1 all of the extra height.
    layout->addWidget(Dir1, 1);
    layout->addLayout(buttons);
    layout->addWidget(frmWarning);

    // selected_ is set before closing because done reads it to decide between the chosen folder
    // and the empty text.
    connect(cmdSelect, &QPushButton::clicked, this, [this] {
        selected_ = true;
        close();
    });
    // Cancel is the dialog's cancel button: Esc does the same.
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        selected_ = false;
        close();
    });
    // Clearing or filling Drive1, or selecting its entry from code, also fires this signal, so
    // those changes are skipped.
    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] {
        if (!fillingDrives_)
            host::guarded([this] { Drive1_Change(); });
    });
    // Activating a chain entry opens that ancestor, and activating a sub-folder entry opens the
    // sub-folder.
    connect(Dir1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        host::guarded([&] { OpenFolder(item->data(PathRole).toString()); });
    });

    // The drives must be listed before the first OpenFolder, because selectDriveOf searches
    // Drive1's entries.
    fillDrives();
    OpenFolder(host::currentNativeFolder());
    setFixedWidth(host::twipsToPixels(5400));
}

void frmSelectDir::fillDrives()
{
    // clear and addItem move the current index, which without the flag would open a volume's root.
    fillingDrives_ = true;
    Drive1->clear();
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // A single file mounted on its own (as containers do) is no drive to browse.
        if (host::isNativeFolder(volume.rootPath()))
            Drive1->addItem(volume.rootPath(), volume.rootPath());
    }
    fillingDrives_ = false;
}

void frmSelectDir::selectDriveOf(const QString& folder)
{
    // The volume that holds the folder is the one with the longest root that starts its path.
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < Drive1->count(); ++i) {
        const QString root = Drive1->itemData(i).toString();
        // The trailing slash stops a root from matching a sibling that shares its prefix. Example:
        // with roots "/" and "/srv", folder "/srv/data" matches both and the longer "/srv" wins,
        // while "/srvx" matches only "/".
        const bool holds = folder == root || folder.startsWith(root.endsWith(u'/') ? root : root + u'/');
        if (holds && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    fillingDrives_ = true;
    // No matching root gives -1, which leaves Drive1 with no entry selected.
    Drive1->setCurrentIndex(best);
    fillingDrives_ = false;
}

void frmSelectDir::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // loaded_ makes Form_Load run only on the first show, not each time the window is shown again.
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
}

void frmSelectDir::Form_Load()
{
    // Errors while loading are of no concern: the picker simply starts where it is.
    try {
        SysMan::CenterOnMainWindow(this);
        selected_ = false;
        // dirName_ comes from setDirName before showing. A folder that does not exist leaves the
        // one opened by the constructor.
        if (!dirName_.isEmpty())
            OpenFolder(dirName_);
    } catch (...) {
    }
}

bool frmSelectDir::OpenFolder(const QString& folder)
{
    // Returns before Dir1->clear, so a folder that is rejected leaves the list as it was.
    if (folder.isEmpty() || !host::isNativeFolder(folder))
        return false;
    const QString path = host::absoluteNativeName(folder);

    Dir1->clear();
    // The path from the root down to the open folder, each level indented, then its sub-folders.
    const QStringList chain = host::folderChain(path);
    QListWidgetItem* open = nullptr;
    for (qsizetype level = 0; level < chain.size(); ++level) {
        const QString& entry = chain[level];
        // Level 0 shows the root whole, and each deeper level shows its last segment. Example:
        // chain "/", "/srv", "/srv/data" shows "/", "  srv" and "    data".
        const QString name = level == 0 ? entry : entry.mid(entry.lastIndexOf(u'/') + 1);
        auto* item = new QListWidgetItem(QString(int(level) * 2, u' ') + name, Dir1);
        item->setData(PathRole, entry);
        open = item;
    }
    for (const QString& child : host::subFolderNames(path)) {
        // Sub-folders are indented one level deeper than the open folder, which is the last chain
        // entry.
        auto* item = new QListWidgetItem(QString(int(chain.size()) * 2, u' ') + child, Dir1);
        item->setData(PathRole, host::nativeChildName(path, child));
    }
    Dir1->setCurrentItem(open);
    openedFolder_ = path;
    selectDriveOf(path);
    return true;
}

QString frmSelectDir::CurrentEntry() const
{
    const QListWidgetItem* item = Dir1->currentItem();
    // With no highlighted entry, the open folder stands for the choice.
    return item ? item->data(PathRole).toString() : openedFolder_;
}

void frmSelectDir::Drive1_Change()
{
    const QString root = Drive1->currentData().toString();
    // The busy cursor is optional so it can be ended before the error is rethrown, and not only
    // when this scope ends.
    std::optional<host::BusyCursor> busy(std::in_place);
    try {
        const QStorageInfo volume(root);
        if (root.isEmpty() || !volume.isValid() || !volume.isReady() || !OpenFolder(root))
            throw host::Error(DeviceUnavailable, QStringLiteral("Device unavailable"), QStringLiteral("frmSelectDir"));
    } catch (const host::Error&) {
        busy.reset();
        // Returns Drive1 to the volume of the folder that is still open, without opening anything.
        selectDriveOf(openedFolder_);
        throw;
    }
}

void frmSelectDir::done(int result)
{
    // Cancel, Esc or the window frame leave selected_ false, so dirName_ becomes empty.
    dirName_ = selected_ ? SysMan::PickedFolderText(QDir::toNativeSeparators(CurrentEntry())) : QString();
    QDialog::done(result);
}
